// SPDX-License-Identifier: MIT
#pragma once

#include "graphics/font.h"

#include <QObject>

// The font dialog component: the font confirmed last, and the size limits it does not enforce.
class TFontDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TFont Font MEMBER Font)
    Q_PROPERTY(int MinFontSize MEMBER MinFontSize)
    Q_PROPERTY(int MaxFontSize MEMBER MaxFontSize)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    explicit TFontDialog(QObject *owner = nullptr);

    // Runs the font dialog, started from `Font`. True when the user confirms: `Font` then holds
    // the chosen face, height, style, pitch, character set and colour. Cancel or close change
    // nothing.
    bool Execute();

    TFont Font;
    int MinFontSize = 0;
    int MaxFontSize = 0;
    // Kept for the description; the dialog shows its own caption.
    QString Title = QStringLiteral("Select a font");
};
