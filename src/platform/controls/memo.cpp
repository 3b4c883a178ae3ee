// SPDX-License-Identifier: MIT
#include "memo.h"

#include <QApplication>

TMemo::TMemo(QWidget *parent)
    : TextArea(parent)
    , Lines(new TMemoLines(this))
{
    // Long lines wrap at the edge; no scroll bars, the caret reaches what is hidden. Tab moves
    // the focus on, Enter breaks the line.
    setWordWrap(true);
    setTabChangesFocus(true);
    setAcceptsReturns(true);
    setAccessibleName(QStringLiteral("Текст"));
}

void TMemo::SetColor(TColor color)
{
    m_color = color;
    QPalette p = palette();
    const QPalette standard = QApplication::palette(this);
    const QColor background = ColorToQColor(color, standard);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base,
                   background.isValid() ? background : standard.color(group, QPalette::Base));
    }
    setPalette(p);
}

void TMemo::SetFont(const TFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    ApplyFont(this, m_font);
}
