// SPDX-License-Identifier: MIT
#include "textcaret.h"

#include "text/textstore.h"

#include <cmath>

// Keeps the caret and its selection, and moves them by key or by mouse. Every change here ends in
// place, which holds both ends within the text and forgets the column. Keys go through move, which
// picks a target and calls moveTo; the mouse uses set, selectUnit and extendTo, the last relying
// on the unit and first span that selectUnit stored. The row-end flag tells which of two rows
// shows the caret when a line wraps at its position.
void TextCaret::place(qsizetype anchor, qsizetype position, bool atRowEnd)
{
    const qsizetype size = m_store.size();
    m_anchor = std::clamp<qsizetype>(anchor, 0, size);
    m_position = std::clamp<qsizetype>(position, 0, size);
    m_atRowEnd = atRowEnd;
    // A negative value means no column is remembered. moveByRows puts its own back after moving.
    m_goalX = -1;
}

// Also drops the word or line unit, so a later extendTo goes by characters again.
void TextCaret::set(qsizetype anchor, qsizetype position, bool atRowEnd)
{
    place(anchor, position, atRowEnd);
    m_unit = Unit::Character;
}

TextSpan TextCaret::spanOf(Unit unit, qsizetype position) const
{
    if (unit == Unit::Word)
        return WordAt(m_store, position);
    const qsizetype line = m_store.lineAt(position);
    const qsizetype start = m_store.lineStart(line);
    // The break belongs to the line: one that starts at 10 with 5 characters spans 10 to 16. The
    // last line has no break, and the text's size holds its end at 15.
    return {start, std::min(m_store.size(), start + m_store.lineLength(line) + 1)};
}

void TextCaret::selectUnit(Unit unit, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, m_store.size());
    if (unit == Unit::Character) {
        set(position, position);
        return;
    }
    // Remembered so that extendTo never selects less than the unit first clicked.
    m_first = spanOf(unit, position);
    m_unit = unit;
    place(m_first.start, m_first.end, false);
}

// Extends from the anchor by characters, or from the first unit by whole words or lines. x is the
// pointer's place in the row and matters for words only.
void TextCaret::extendTo(qsizetype position, qreal x, bool atRowEnd)
{
    position = std::clamp<qsizetype>(position, 0, m_store.size());
    if (m_unit == Unit::Character) {
        set(m_anchor, position, atRowEnd);
        return;
    }
    // Back over the first unit, the selection shrinks to just that unit.
    if (position >= m_first.start && position <= m_first.end) {
        place(m_first.start, m_first.end, false);
        return;
    }
    const bool before = position < m_first.start;
    const TextSpan span = spanOf(m_unit, position);
    qsizetype caret = before ? span.start : span.end;
    if (m_unit == Unit::Word) {
        // As Qt's editor does: a word that wraps over two rows, or the pointer beside the word
        // rather than over it, leaves the selection as it is.
        const TextRow row = m_layouts.rowAt(span.start);
        if (span.start == span.end || !(m_layouts.rowAt(span.end) == row))
            return;
        const qreal start = row.xOf(span.start);
        const qreal end = row.xOf(span.end);
        // min and max are needed because in right-to-left text a word's start lies to the right of
        // its end.
        if (x < std::min(start, end) || x > std::max(start, end))
            return;
        // The nearer edge wins: for a word from x 20 to 60, x 30 takes the start and x 50 the end.
        caret = std::abs(x - start) < std::abs(end - x) ? span.start : span.end;
    }
    // Going backwards, the anchor moves to the far end of the first unit so that it stays
    // selected. With 10 to 14 first and the caret sent to 2, the selection is 2 to 14.
    place(before ? m_first.end : m_first.start, caret, false);
}

void TextCaret::moveTo(qsizetype position, bool select, bool atRowEnd)
{
    set(select ? m_anchor : position, position, atRowEnd);
}

// Lets move turn left and right into previous and next. A direction set on the layout wins over
// the one found in the text.
bool TextCaret::inRightToLeftLine() const
{
    const QTextLayout *layout = row().layout;
    const Qt::LayoutDirection direction = layout->textOption().textDirection();
    if (direction != Qt::LayoutDirectionAuto)
        return direction == Qt::RightToLeft;
    // A line takes the direction of its first letter of a strong direction; an empty one or one
    // without such letters reads from left to right.
    return layout->text().isRightToLeft();
}

// Returns how many rows a page move went, negative for up, and 0 for other moves. Left and right
// are first turned into a logical move by the line's direction, then handled by a second call.
int TextCaret::move(Move move, bool select, int pageRows)
{
    switch (move) {
    case Move::Left:
        return this->move(inRightToLeftLine() ? Move::NextCharacter : Move::PreviousCharacter,
                          select, pageRows);
    case Move::Right:
        return this->move(inRightToLeftLine() ? Move::PreviousCharacter : Move::NextCharacter,
                          select, pageRows);
    case Move::WordLeft:
        return this->move(inRightToLeftLine() ? Move::NextWord : Move::PreviousWord, select,
                          pageRows);
    case Move::WordRight:
        return this->move(inRightToLeftLine() ? Move::PreviousWord : Move::NextWord, select,
                          pageRows);
    case Move::NextCharacter:
    case Move::PreviousCharacter:
        // A selection collapses to its edge before the caret moves on.
        if (!select && hasSelection())
            moveTo(move == Move::NextCharacter ? selectionEnd() : selectionStart(), false);
        else if (move == Move::NextCharacter)
            moveTo(NextCharacter(m_store, m_position), select);
        else
            moveTo(PreviousCharacter(m_store, m_position), select);
        return 0;
    case Move::NextWord:
        // Unlike a move by character, this starts from the caret even when a selection is being
        // dropped.
        moveTo(NextWord(m_store, m_position), select);
        return 0;
    case Move::PreviousWord:
        moveTo(PreviousWord(m_store, m_position), select);
        return 0;
    case Move::RowStart:
        moveTo(row().start, select);
        return 0;
    case Move::RowEnd: {
        const TextRow r = row();
        const qsizetype lineEnd = r.lineStart + m_store.lineLength(r.line);
        // In a line of 20 characters whose first row ends at 8, End goes to 7 if a space stands
        // there, and otherwise to 8 with the flag set. On the last row it goes to 20.
        if (r.end >= lineEnd)
            moveTo(lineEnd, select);
        else if (r.end > r.start && m_store.at(r.end - 1).isSpace())
            // Before the space the row was broken at, as Qt's editor does.
            moveTo(r.end - 1, select);
        else
            // A row broken inside a word ends where the next begins: the caret stays on this one.
            moveTo(r.end, select, true);
        return 0;
    }
    case Move::TextStart:
        moveTo(0, select);
        return 0;
    case Move::TextEnd:
        moveTo(m_store.size(), select);
        return 0;
    case Move::Up:
    case Move::Down:
    case Move::PageUp:
    case Move::PageDown:
        return moveByRows(move, select, pageRows);
    }
    return 0;
}

int TextCaret::moveByRows(Move move, bool select, int pageRows)
{
    const TextRow from = row();
    // The column is taken at the first of a series of vertical moves, so passing through a short
    // row does not lose it. At a row's end it is measured on the row that shows the caret.
    if (m_goalX < 0)
        m_goalX = from.xOf(m_atRowEnd ? from.end : m_position);
    const bool down = move == Move::Down || move == Move::PageDown;
    const bool page = move == Move::PageUp || move == Move::PageDown;
    const int steps = page ? std::max(pageRows, 1) : 1;
    TextRow target = from;
    int moved = 0;
    // Stops early at the first or last row, so a page move near an end goes as far as it can.
    for (; moved < steps; ++moved) {
        const TextRow next = down ? m_layouts.nextRow(target) : m_layouts.previousRow(target);
        if (!next.isValid())
            break;
        target = next;
    }
    if (moved == 0) {
        // Paging, or selecting, past either end goes to that end, as in Qt's editor.
        if (page || select)
            moveTo(down ? m_store.size() : 0, select);
        return 0;
    }
    // Saved because moveTo resets m_goalX.
    const qreal goal = m_goalX;
    const qsizetype position = target.positionAt(goal);
    const qsizetype lineEnd = target.lineStart + m_store.lineLength(target.line);
    // Reaching the end of a row inside a wrapped line sets the flag; without it the caret would
    // show on the row below.
    moveTo(position, select, position == target.end && target.end < lineEnd);
    m_goalX = goal;
    return page ? (down ? moved : -moved) : 0;
}
