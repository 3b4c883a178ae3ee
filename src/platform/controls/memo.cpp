// SPDX-License-Identifier: MIT
#include "memo.h"

#include "text/accessibility/textaccessible.h"

#include <QApplication>

namespace {

// Screen readers ask for a widget's interface as soon as it is named, and keep the answer: the
// text area's own must be there before the first text area is built.
QWidget *withAccessibility(QWidget *parent)
{
    installTextAreaAccessibility();
    return parent;
}

} // namespace

TMemo::TMemo(QWidget *parent)
    : TextArea(withAccessibility(parent))
    , Lines(new TMemoLines(this))
{
    // Long lines wrap at the edge; no scroll bars, the caret reaches what is hidden. Tab moves
    // the focus on, Enter breaks the line.
    setWordWrap(true);
    setTabChangesFocus(true);
    setAcceptsReturns(true);
    setAccessibleName(tr("Text"));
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
