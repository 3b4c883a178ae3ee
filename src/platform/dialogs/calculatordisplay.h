// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// The calculator's display line. Screen readers find it by its name, read the number it shows as
// its value and text, and are told each time that number changes (as new text: it is a label,
// with no value to set).
class CalculatorDisplay : public QLabel
{
    Q_OBJECT

public:
    explicit CalculatorDisplay(QWidget *parent = nullptr);

    // Shows `text` and tells assistive technologies about the change.
    void setValueText(const QString &text);
};
