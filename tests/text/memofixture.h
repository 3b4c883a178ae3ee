// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;
class TMemo;

// Text with its caret and selection written in: '|' is the caret, '^' the anchor of a
// selection ("a^bc|d": "bc" selected from left to right). Line breaks are '\n'.
struct MarkedText
{
    QString text;
    qsizetype caret = 0;
    qsizetype anchor = 0;
};
MarkedText parseMarked(const QString &marked);
// A text with its caret and anchor written in, and the text area's in the same notation.
QString markedText(QString text, qsizetype anchor, qsizetype caret);
QString markedText(const TMemo *memo);
// Replaces the text area's whole text and puts its caret and selection as `marked` says.
void setMarked(TMemo *memo, const QString &marked);
// Presses keys as a user would: each item is a key sequence ("Ctrl+Shift+Left", "Return"), or
// text to type after a ':' (":hello").
void press(QWidget *widget, const QStringList &keys);
// Gives an editor Memo1's size and shows it; whether its window came to be shown.
[[nodiscard]] bool showAsMemo1(QWidget *editor);
// The row starts of `text` laid out whole, as one QTextLayout `width` wide.
QList<qsizetype> layoutRows(const QString &text, const QFont &font, qreal width,
                            Qt::LayoutDirection direction = Qt::LeftToRight);
// Whether the font's letters advance by whole pixels, as hinted fonts do (Windows' font
// engines): their ligatures are laid out by QTextLayout, not measured by the row breaker.
bool advancesInWholePixels(const QFont &font);
