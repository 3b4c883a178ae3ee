// SPDX-License-Identifier: MIT
#pragma once

#include "graphics/color.h"

#include <QObject>
#include <QStringList>

// The colour dialog component: the chosen colour and the custom colour list ("ColorA=BBGGRR"...).
class TColorDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(QStringList CustomColors MEMBER CustomColors)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    explicit TColorDialog(QObject *owner = nullptr);

    // Runs the colour dialog with `Color` preselected and the sixteen custom colour boxes filled
    // from `CustomColors`. True when the user confirms: `Color` then holds the chosen colour as a
    // plain colour. Cancel or close change nothing.
    bool Execute();

    TColor Color = clBlack;
    QStringList CustomColors;
    // Kept for the description; the dialog shows its own caption.
    QString Title = QStringLiteral("Select color");
};
