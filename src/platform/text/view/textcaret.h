// SPDX-License-Identifier: MIT
#pragma once

#include "text/layout/textboundaries.h"
#include "text/layout/textlayoutcache.h"

#include <algorithm>

class TextStore;

// The caret and the selection of a text area, and where the caret's keys take them: the rules
// alone, over a store and its layouts, without a widget. The anchor is the selection's fixed end,
// the position the caret's; both are positions of the store.
class TextCaret
{
public:
    enum class Move {
        NextCharacter,
        PreviousCharacter,
        NextWord,
        PreviousWord,
        // As the keys name them: in a right-to-left line Left goes on to the next character and
        // Right back to the previous one, as in Qt's editor; the same for words.
        Left,
        Right,
        WordLeft,
        WordRight,
        Up,
        Down,
        RowStart,
        RowEnd,
        TextStart,
        TextEnd
    };

    TextCaret(const TextStore &store, TextLayoutCache &layouts)
        : m_store(store)
        , m_layouts(layouts)
    {}

    qsizetype position() const { return m_position; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_position); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }
    // The caret is shown at the end of the row before its position, where a row broken inside a
    // word ends at the position that starts the next.
    bool atRowEnd() const { return m_atRowEnd; }
    // The row the caret shows in.
    TextRow row() const { return m_layouts.rowAt(m_position, m_atRowEnd); }

    // Puts the anchor and the caret, each within the text, and ends a run of Up and Down and a
    // selection by words or lines.
    void set(qsizetype anchor, qsizetype position, bool atRowEnd = false);

    // What a double click (a word) or a triple click (a line with its break) selects; dragging
    // and Shift+clicks then grow the selection by the same unit, until the caret is next set.
    enum class Unit { Character, Word, Line };
    Unit unit() const { return m_unit; }
    void selectUnit(Unit unit, qsizetype position);
    // Takes the caret to `position`, keeping the anchor, or by the unit selected: the unit first
    // selected stays so, and a word is taken to its edge nearer to `x`, the pointer's place in
    // the rows' layouts, as in Qt's editor. `atRowEnd` as for set().
    void extendTo(qsizetype position, qreal x, bool atRowEnd = false);
    // Moves the caret; `select` keeps the anchor, otherwise the selection goes.
    void move(Move move, bool select);

    // The view a page move scrolls: the start of the row at its top, its height, the margin it
    // shows above the text's first row, and the lowest top it may take.
    struct View
    {
        qsizetype top = 0;
        qreal height = 0;
        qreal margin = 0;
        qsizetype lowestTop = 0;
    };
    // Moves the view a page down or up and the caret with it, as Qt's editor does: the view goes
    // on to the first row it did not show whole, or back by as many rows as it holds whole; the
    // caret keeps its column and its height in the view, the one a run of page moves began at,
    // and goes to the last row when the view shows the text's end, or to the first when it
    // showed its start. Returns the view's new top.
    qsizetype movePage(bool down, bool select, const View &view);

private:
    // Whether the caret's line reads from right to left, as its layout shows it.
    bool inRightToLeftLine() const;
    void place(qsizetype anchor, qsizetype position, bool atRowEnd);
    void moveTo(qsizetype position, bool select, bool atRowEnd = false);
    TextSpan spanOf(Unit unit, qsizetype position) const;
    // One row down or up at the column of a run of such moves; false, and no move, past the end.
    bool moveRow(bool down, bool select);
    // The top of `row` in a view whose top row starts at `top`, with `margin` above the first.
    qreal rowY(const TextRow &row, qsizetype top, qreal margin) const;

    const TextStore &m_store;
    TextLayoutCache &m_layouts;
    qsizetype m_position = 0;
    qsizetype m_anchor = 0;
    bool m_atRowEnd = false;
    qreal m_goalX = -1; // where Up and Down aim, kept through a run of them
    qreal m_pageY = -1; // the caret's height in the view, kept through a run of page moves
    Unit m_unit = Unit::Character;
    TextSpan m_first{0, 0}; // the word or line first selected
};
