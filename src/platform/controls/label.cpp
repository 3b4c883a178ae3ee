// SPDX-License-Identifier: MIT
#include "label.h"

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    fitText();
}

void TLabel::SetFont(const TFont &font)
{
    m_font = font;
    ParentFont = false;
    ApplyFont(this, m_font);
    fitText();
}

void TLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    fitText();
}

void TLabel::Loaded()
{
    // A stored size gives way to the size of the text.
    fitText();
}

void TLabel::fitText()
{
    // Left and Top stay; only the size follows the text.
    if (m_autoSize)
        resize(sizeHint());
}
