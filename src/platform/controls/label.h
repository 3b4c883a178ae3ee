// SPDX-License-Identifier: MIT
#pragma once

#include "graphics/font.h"

#include <QLabel>

// A one-line transparent heading that takes the size of its text in its own font. Screen readers
// read it as a heading.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool ParentFont MEMBER ParentFont)
    Q_PROPERTY(bool ParentColor MEMBER ParentColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TLabel(QWidget *parent = nullptr);

    // Whether the label follows its form's font instead of its own; setting a font clears it.
    bool ParentFont = true;
    // Kept as the description gives it; never read: the label draws no background of its own,
    // so the form's colour always shows through.
    bool ParentColor = true;

    void SetCaption(const QString &caption);
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    // Called by the form reader once every stored setting is applied.
    Q_INVOKABLE void Loaded();

private:
    void fitText();

    TFont m_font;
    bool m_autoSize = true;
};
