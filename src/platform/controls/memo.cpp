// SPDX-License-Identifier: MIT
#include "memo.h"

#include <QApplication>
#include <QMimeData>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , Lines(new TMemoLines(this))
{
    // Long lines wrap at the edge; no scroll bars, the caret reaches what is hidden.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the width is broken where it meets the edge.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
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

bool TMemo::WordWrap() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TMemo::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *mime = new QMimeData;
    mime->setText(Lines->textBetween(cursor.selectionStart(), cursor.selectionEnd(), u"\n"));
    return mime;
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    Lines->insertText(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}
