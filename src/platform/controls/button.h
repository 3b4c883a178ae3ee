// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

// A command button. Its click is bound to a form handler through the description's OnClick.
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    explicit TButton(QWidget *parent = nullptr);
};
