// SPDX-License-Identifier: MIT
#include "textcaret.h"

#include "text/store/textstore.h"

#include <cmath>
#include <limits>

void TextCaret::place(qsizetype anchor, qsizetype position, bool atRowEnd)
{
    const qsizetype size = m_store.size();
    m_anchor = std::clamp<qsizetype>(anchor, 0, size);
    m_position = std::clamp<qsizetype>(position, 0, size);
    m_atRowEnd = atRowEnd;
    m_goalX = -1;
    m_pageY = -1;
}

void TextCaret::set(qsizetype anchor, qsizetype position, bool atRowEnd)
{
    place(anchor, position, atRowEnd);
    m_unit = Unit::Character;
}

TextSpan TextCaret::spanOf(Unit unit, qsizetype position) const
{
    if (unit == Unit::Word)
        return wordAt(m_store, position);
    const qsizetype line = m_store.lineAt(position);
    const qsizetype start = m_store.lineStart(line);
    return {start, std::min(m_store.size(), start + m_store.lineLength(line) + 1)};
}

void TextCaret::selectUnit(Unit unit, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, m_store.size());
    if (unit == Unit::Character) {
        set(position, position);
        return;
    }
    m_first = spanOf(unit, position);
    m_unit = unit;
    place(m_first.start, m_first.end, false);
}

void TextCaret::extendTo(qsizetype position, qreal x, bool atRowEnd)
{
    position = std::clamp<qsizetype>(position, 0, m_store.size());
    if (m_unit == Unit::Character) {
        set(m_anchor, position, atRowEnd);
        return;
    }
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
        if (x < std::min(start, end) || x > std::max(start, end))
            return;
        caret = std::abs(x - start) < std::abs(end - x) ? span.start : span.end;
    }
    place(before ? m_first.end : m_first.start, caret, false);
}

void TextCaret::moveTo(qsizetype position, bool select, bool atRowEnd)
{
    set(select ? m_anchor : position, position, atRowEnd);
}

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

void TextCaret::move(Move move, bool select)
{
    switch (move) {
    case Move::Left:
        return this->move(inRightToLeftLine() ? Move::NextCharacter : Move::PreviousCharacter,
                          select);
    case Move::Right:
        return this->move(inRightToLeftLine() ? Move::PreviousCharacter : Move::NextCharacter,
                          select);
    case Move::WordLeft:
        return this->move(inRightToLeftLine() ? Move::NextWord : Move::PreviousWord, select);
    case Move::WordRight:
        return this->move(inRightToLeftLine() ? Move::PreviousWord : Move::NextWord, select);
    case Move::NextCharacter:
    case Move::PreviousCharacter:
        // A selection collapses to its edge before the caret moves on.
        if (!select && hasSelection())
            moveTo(move == Move::NextCharacter ? selectionEnd() : selectionStart(), false);
        else if (move == Move::NextCharacter)
            moveTo(nextCharacter(m_store, m_position), select);
        else
            moveTo(previousCharacter(m_store, m_position), select);
        return;
    case Move::NextWord:
        moveTo(nextWord(m_store, m_position), select);
        return;
    case Move::PreviousWord:
        moveTo(previousWord(m_store, m_position), select);
        return;
    case Move::RowStart:
        moveTo(row().start, select);
        return;
    case Move::RowEnd: {
        const TextRow r = row();
        const qsizetype lineEnd = r.lineStart + m_store.lineLength(r.line);
        if (r.end >= lineEnd)
            moveTo(lineEnd, select);
        else if (r.end > r.start && m_store.at(r.end - 1).isSpace())
            // Before the space the row was broken at, as Qt's editor does.
            moveTo(r.end - 1, select);
        else
            // A row broken inside a word ends where the next begins: the caret stays on this one.
            moveTo(r.end, select, true);
        return;
    }
    case Move::TextStart:
        moveTo(0, select);
        return;
    case Move::TextEnd:
        moveTo(m_store.size(), select);
        return;
    case Move::Up:
    case Move::Down:
        // Past either end, selecting goes on to that end, as in Qt's editor.
        if (!moveRow(move == Move::Down, select) && select)
            moveTo(move == Move::Down ? m_store.size() : 0, select);
        return;
    }
}

bool TextCaret::moveRow(bool down, bool select)
{
    const TextRow from = row();
    // Measured before the next row is found, which may lay out what holds this one anew.
    const qreal goal = m_goalX >= 0 ? m_goalX : from.xOf(m_atRowEnd ? from.end : m_position);
    const TextRow target = down ? m_layouts.nextRow(from) : m_layouts.previousRow(from);
    if (!target.isValid())
        return false;
    const qsizetype position = target.positionAt(goal);
    const qsizetype lineEnd = target.lineStart + m_store.lineLength(target.line);
    moveTo(position, select, position == target.end && target.end < lineEnd);
    m_goalX = goal;
    return true;
}

qreal TextCaret::rowY(const TextRow &row, qsizetype top, qreal margin) const
{
    TextRow at = m_layouts.rowAt(top);
    qreal y = top == 0 ? margin : 0;
    if (row.start < at.start) {
        while (!(at == row)) {
            at = m_layouts.previousRow(at);
            if (!at.isValid())
                break;
            y -= at.height();
        }
    } else {
        for (; !(at == row) && at.isValid(); at = m_layouts.nextRow(at))
            y += at.height();
    }
    return y;
}

qsizetype TextCaret::movePage(bool down, bool select, const View &view)
{
    const TextRow top = m_layouts.rowAt(view.top);
    if (m_pageY < 0)
        m_pageY = rowY(row(), view.top, view.margin);
    qsizetype newTop = view.top;
    qreal goal = m_pageY;
    if (down) {
        // On to the first row not shown whole, unless the view shows the end.
        qreal y = view.top == 0 ? view.margin : 0;
        TextRow r = top;
        for (;;) {
            if (y + r.height() > view.height) {
                newTop = std::max(view.top, std::min(r.start, view.lowestTop));
                break;
            }
            const TextRow next = m_layouts.nextRow(r);
            if (!next.isValid()) {
                goal = std::numeric_limits<qreal>::max();
                break;
            }
            y += r.height();
            r = next;
        }
    } else {
        // Back by the rows that fit in the view whole, and by one at least.
        TextRow r = top;
        qreal above = 0;
        for (;;) {
            const TextRow previous = m_layouts.previousRow(r);
            if (!previous.isValid() || (above + previous.height() > view.height && !(r == top)))
                break;
            above += previous.height();
            r = previous;
        }
        newTop = r.start;
        // From the view of the text's start, the caret goes to the first row.
        if (view.top == 0)
            goal = 0;
    }
    qreal y = rowY(row(), newTop, view.margin);
    const qreal pageY = m_pageY;
    // A row at least, as far as the caret's height in the view.
    for (;;) {
        const qreal height = row().height();
        if (!moveRow(down, select))
            break;
        y += down ? height : -row().height();
        if (down ? y >= goal : y <= goal)
            break;
    }
    m_pageY = pageY;
    return newTop;
}
