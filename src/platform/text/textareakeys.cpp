// SPDX-License-Identifier: MIT
// The keyboard and input methods of the text area: caret moves, selection by Shift, editing keys.
#include "textarea.h"

#include "text/textboundaries.h"
#include "text/textcodec.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace {

// Pairs the plain and the selecting form of a key with one move, so that handleKey() serves both
// from a single table and the two cannot drift apart.
struct MoveKey
{
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    int what; // TextArea::Move
};

// Looks at the characters alone, not at the modifiers, which callers test for themselves. A line
// break is a control character and fails here, so Return needs its own branch in handleKey(); a
// tab passes. One control character rejects the whole text.
bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c == u'\t')
            continue;
        // Control characters come with Ctrl+letter and the like; they are never text.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

// QWidget asks this before it hands a Tab press to keyPressEvent(). Returning false lets the key
// through, where handleKey() types it; a read-only area has no use for a tab and passes the focus
// on.
bool TextArea::focusNextPrevChild(bool next)
{
    // Tab is typed into the text unless it moves the focus.
    if (!m_tabChangesFocus && !m_readOnly)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Qt sends ShortcutOverride before it tries a key as a shortcut. Accepting it makes the key come
// back as an ordinary press, which then reaches handleKey().
bool TextArea::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the text area handles itself are not taken as the window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(e);
        if (isHandledShortcut(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// This has to follow the keys handleKey() acts on: a key added only there could still be taken by
// a shortcut of the window.
bool TextArea::isHandledShortcut(QKeyEvent *e) const
{
    static constexpr QKeySequence::StandardKey keys[] = {QKeySequence::Undo,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::SelectAll,
                                                         QKeySequence::Delete,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::MoveToNextChar,
                                                         QKeySequence::MoveToPreviousChar,
                                                         QKeySequence::MoveToNextWord,
                                                         QKeySequence::MoveToPreviousWord,
                                                         QKeySequence::MoveToNextLine,
                                                         QKeySequence::MoveToPreviousLine,
                                                         QKeySequence::MoveToStartOfLine,
                                                         QKeySequence::MoveToEndOfLine,
                                                         QKeySequence::MoveToStartOfDocument,
                                                         QKeySequence::MoveToEndOfDocument,
                                                         QKeySequence::MoveToNextPage,
                                                         QKeySequence::MoveToPreviousPage,
                                                         QKeySequence::SelectNextChar,
                                                         QKeySequence::SelectPreviousChar,
                                                         QKeySequence::SelectNextWord,
                                                         QKeySequence::SelectPreviousWord,
                                                         QKeySequence::SelectNextLine,
                                                         QKeySequence::SelectPreviousLine,
                                                         QKeySequence::SelectStartOfLine,
                                                         QKeySequence::SelectEndOfLine,
                                                         QKeySequence::SelectStartOfDocument,
                                                         QKeySequence::SelectEndOfDocument,
                                                         QKeySequence::SelectNextPage,
                                                         QKeySequence::SelectPreviousPage};
    for (QKeySequence::StandardKey key : keys) {
        if (e->matches(key))
            return true;
    }
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return true;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // With Ctrl or Meta held the key stays free for a shortcut, even when it carries printable
    // text.
    return isTypedText(e->text()) && !(mods & Qt::ControlModifier) && !(mods & Qt::MetaModifier);
}

// A false from handleKey() means the key was not used, and the base class then decides what
// becomes of it.
void TextArea::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e))
        e->accept();
    else
        QAbstractScrollArea::keyPressEvent(e);
}

// The order of the tests matters. Selecting all, copying and caret moves come before the read-only
// check because they leave the text alone; everything after it may edit. Typed text is tried last,
// once the keys with a meaning of their own are ruled out.
bool TextArea::handleKey(QKeyEvent *e)
{
    static constexpr MoveKey moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, int(Move::NextCharacter)},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         int(Move::PreviousCharacter)},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, int(Move::NextWord)},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         int(Move::PreviousWord)},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, int(Move::Down)},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, int(Move::Up)},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, int(Move::RowStart)},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, int(Move::RowEnd)},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         int(Move::TextStart)},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, int(Move::TextEnd)},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, int(Move::PageDown)},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, int(Move::PageUp)},
    };

    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    for (const MoveKey &key : moves) {
        // The selecting form is tested first, and its result is also what tells moveCaret() to
        // keep the anchor.
        const bool select = e->matches(key.select);
        if (select || e->matches(key.move)) {
            moveCaret(Move(key.what), select);
            return true;
        }
    }
    if (m_readOnly)
        return false;

    using Kind = TextUndoStack::Kind;
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo)) {
        redo();
    } else if (e->matches(QKeySequence::Cut)) {
        cut();
    } else if (e->matches(QKeySequence::Paste)) {
        // Only Shift may accompany Backspace here; with Ctrl it falls through to the word
        // deletions below.
        paste();
    } else if (e->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) {
        // One character back, both halves of a surrogate pair at once, as Qt's editor does.
        qsizetype from = m_position - 1;
        // With a surrogate pair at 4 and 5 and the caret at 6, `from` goes from 5 to 4 and the
        // edit covers [4, 6). At the start of the text `from` is -1: the test on it keeps at()
        // within range, and the one on m_position prevents the edit.
        if (from > 0 && m_store.at(from).isLowSurrogate() && m_store.at(from - 1).isHighSurrogate())
            --from;
        if (hasSelection())
            deleteSelection();
        else if (m_position > 0)
            edit(from, m_position, {}, Kind::Backspace);
    } else if (e->matches(QKeySequence::Delete)) {
        // A selection is deleted as a whole; otherwise Delete takes what the NextCharacter move
        // would step over. Its own kind lets a run of Deletes be undone together.
        if (hasSelection())
            deleteSelection();
        else if (m_position < m_store.size())
            edit(m_position, NextCharacter(m_store, m_position), {}, Kind::Delete);
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        // Word deletions are recorded as Other, so each one is undone by itself.
        if (hasSelection())
            deleteSelection();
        else
            edit(PreviousWord(m_store, m_position), m_position, {}, Kind::Other);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelection())
            deleteSelection();
        else
            edit(m_position, NextWord(m_store, m_position), {}, Kind::Other);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An area that takes no line breaks leaves the key unused, so that it goes to the base
        // class.
        if (!m_acceptsReturns)
            return false;
        // Shift+Enter breaks the line too: the text has no other kind of break.
        edit(selectionStart(), selectionEnd(), u"\n", Kind::Other);
    } else if (e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && m_tabChangesFocus)) {
        return false;
    } else if (isTypedText(e->text()) && !(mods & Qt::ControlModifier)) {
        insertTyped(e->text());
    } else {
        return false;
    }
    return true;
}

// Replaces the selection, or inserts at the caret when there is none. Kind::Typing is what allows
// consecutive characters to join one undo step.
void TextArea::insertTyped(const QString &text)
{
    if (m_readOnly)
        return;
    edit(selectionStart(), selectionEnd(), NormalizeText(text), TextUndoStack::Kind::Typing);
}

// Covers the moves that a position alone describes. RowEnd and the vertical moves also need to say
// which row the caret is shown on or which x it aims for, so moveCaret() works them out, and here
// they fall to the default and stay put.
qsizetype TextArea::targetOf(Move move)
{
    switch (move) {
    case Move::NextCharacter:
        return NextCharacter(m_store, m_position);
    case Move::PreviousCharacter:
        return PreviousCharacter(m_store, m_position);
    case Move::NextWord:
        return NextWord(m_store, m_position);
    case Move::PreviousWord:
        return PreviousWord(m_store, m_position);
    case Move::RowStart:
        return caretRow().start;
    case Move::TextStart:
        return 0;
    case Move::TextEnd:
        return m_store.size();
    default:
        return m_position;
    }
}

void TextArea::moveCaret(Move move, bool select)
{
    const TextRow row = caretRow();
    // -1 stands for no anchor to keep: finish() then puts the anchor at the new caret, which drops
    // the selection.
    const qsizetype anchor = select ? m_anchor : -1;
    // The goal x is read before setCaret() and written back only for vertical moves, so that a run
    // of them keeps aiming at the same column.
    auto finish = [&](qsizetype position, bool atRowEnd, bool keepGoalX) {
        const qreal goal = m_goalX;
        setCaret(anchor >= 0 ? anchor : position, position, atRowEnd);
        if (keepGoalX)
            m_goalX = goal;
        if (select)
            setPrimarySelection();
    };

    switch (move) {
    case Move::NextCharacter:
    case Move::PreviousCharacter:
        // A selection collapses to its edge before the caret moves on.
        if (!select && hasSelection()) {
            // Only the selection collapses: with [3, 8) selected, NextCharacter puts the caret at
            // 8, not 9, and PreviousCharacter at 3.
            finish(move == Move::NextCharacter ? selectionEnd() : selectionStart(), false, false);
            return;
        }
        finish(targetOf(move), false, false);
        return;
    case Move::RowEnd: {
        // Take a line from 10 to 30 shown as rows [10, 22) and [22, 30). From the second row the
        // caret goes to 30. From the first it goes to 21 if a space stands there; otherwise to 22,
        // which is also where the second row starts, so the flag is needed to show it on the
        // first.
        const qsizetype lineEnd = row.lineStart + m_store.lineLength(row.line);
        if (row.end >= lineEnd) {
            finish(lineEnd, false, false);
        } else if (row.end > row.start && m_store.at(row.end - 1).isSpace()) {
            // Before the space the row was broken at, as Qt's editor does.
            finish(row.end - 1, false, false);
        } else {
            // A row broken inside a word ends where the next begins: the caret stays on this one.
            finish(row.end, true, false);
        }
        return;
    }
    case Move::Up:
    case Move::Down:
    case Move::PageUp:
    case Move::PageDown: {
        // A negative goal means none is set. The first vertical move takes it from the caret and
        // later ones reuse it, so crossing a short row does not lose the column.
        if (m_goalX < 0)
            m_goalX = m_atRowEnd ? row.xOf(row.end) : row.xOf(m_position);
        const bool down = move == Move::Down || move == Move::PageDown;
        const int steps = (move == Move::Up || move == Move::Down) ? 1 : rowsPerPage();
        TextRow target = row;
        int moved = 0;
        // Stops at the last row there is, with `moved` counting the rows really crossed: a page of
        // 20 rows with 7 left gives 7, and the view is scrolled by 7 too.
        for (; moved < steps; ++moved) {
            const TextRow next = down ? m_layouts.nextRow(target) : m_layouts.previousRow(target);
            if (!next.isValid())
                break;
            target = next;
        }
        // Up on the first row and Down on the last leave the caret and the selection as they are.
        if (moved == 0) {
            // Paging past either end goes to that end, as in Qt's editor.
            if (move == Move::PageDown || move == Move::PageUp)
                finish(down ? m_store.size() : 0, false, false);
            return;
        }
        if (steps > 1)
            scrollRows(down ? moved : -moved);
        const qsizetype position = target.positionAt(m_goalX);
        const qsizetype lineEnd = target.lineStart + m_store.lineLength(target.line);
        // Inside a wrapped line, the end of a row is the same position as the start of the next,
        // so the flag keeps the caret on the row it was moved to. At the end of the line there is
        // no such doubt.
        finish(position, position == target.end && target.end < lineEnd, true);
        return;
    }
    default:
        finish(targetOf(move), false, false);
        return;
    }
}

// The committed text goes into the store first; the preedit is only kept in m_preedit, outside the
// store and the undo history, until it is committed.
void TextArea::inputMethodEvent(QInputMethodEvent *e)
{
    if (m_readOnly) {
        e->ignore();
        return;
    }
    qsizetype from = selectionStart();
    qsizetype to = selectionEnd();
    // A replacement range counts from the caret and takes the place of the selection: with the
    // caret at 5, start -2 and length 2 give [3, 5). Clamping keeps both ends within the text.
    if (e->replacementLength() > 0 || e->replacementStart() != 0) {
        from = std::clamp<qsizetype>(m_position + e->replacementStart(), 0, m_store.size());
        to = std::clamp<qsizetype>(from + e->replacementLength(), from, m_store.size());
    }
    // An empty commit over an empty range makes no edit, so a change of the preedit alone leaves
    // text and history untouched.
    if (!e->commitString().isEmpty() || from != to)
        edit(from, to, NormalizeText(e->commitString()), TextUndoStack::Kind::Typing);
    m_preedit = e->preeditString();
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        // A selection the input method asks for counts in its surrounding text.
        if (a.type == QInputMethodEvent::Selection && e->preeditString().isEmpty()) {
            // Worked out after the edit, from the caret as it now stands. If the surrounding text
            // starts at 100, start 3 and length 2 select [103, 105).
            const qsizetype start = surroundingTextStart() + a.start;
            setSelection(start, start + a.length);
        }
    }
    viewport()->update();
    e->accept();
}

// The later of the line's start and surroundingReach units before the caret, so a very long line
// is not handed over whole. It is never past the caret, and inputMethodQuery() and
// inputMethodEvent() must both count from it for their offsets to agree.
qsizetype TextArea::surroundingTextStart() const
{
    return std::max(m_store.lineStart(m_store.lineAt(m_position)), m_position - surroundingReach);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = m_store.lineAt(m_position);
    const qsizetype lineEnd = m_store.lineStart(line) + m_store.lineLength(line);
    const qsizetype from = surroundingTextStart();
    const qsizetype to = std::min(lineEnd, m_position + surroundingReach);
    // Turns a position in the text into an offset in the surrounding text. The anchor may lie
    // outside that window and is then moved to its edge: for a window of [100, 300), an anchor at
    // 40 becomes 0 and a caret at 250 becomes 150.
    auto local = [&](qsizetype position) {
        return int(std::clamp(position, from, to) - from);
    };
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImCursorRectangle:
        // The viewport's place is added to turn its coordinates into those of the widget.
        return cursorRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return local(m_position);
    case Qt::ImAnchorPosition:
        return local(m_anchor);
    case Qt::ImSurroundingText:
        return m_store.text(from, to);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        // An invalid value tells the input method that there is no limit.
        return QVariant();
    case Qt::ImAbsolutePosition:
        // Counts from the start of the whole text, unlike ImCursorPosition, and so needs the wider
        // type.
        return qlonglong(m_position);
    case Qt::ImTextBeforeCursor:
        return m_store.text(from, m_position);
    case Qt::ImTextAfterCursor:
        return m_store.text(m_position, to);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
