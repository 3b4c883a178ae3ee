// SPDX-License-Identifier: MIT
// The keyboard and input methods of the text area: caret moves, selection by Shift, editing keys.
#include "textarea.h"

#include "text/layout/textboundaries.h"
#include "text/store/textcodec.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace {

using Move = TextCaret::Move;

// What a key does in the text area.
enum class Action {
    MoveCaret,
    MovePage, // down or up as the move says
    SelectAll,
    Copy,
    Undo,
    Redo,
    Cut,
    Paste,
    DeleteNext,
    DeletePrevious,
    DeleteWordBefore,
    DeleteWordAfter,
    BreakLine,
    Tab,
    Type
};

// What holds for a key beside its action.
enum KeyFlag : unsigned {
    // It changes the text, so a read-only text area leaves it to the window.
    EditsText = 1,
    // With a selection, it deletes the selection instead.
    DeletesSelection = 2,
};

struct KeyRow
{
    // The key: a standard one, or, where there is none, the one `matches` tells.
    QKeySequence::StandardKey key;
    bool (*matches)(const QKeyEvent *);
    Action action;
    unsigned flags = 0;
    Move move = Move::NextCharacter;
    bool select = false;

    constexpr KeyRow(QKeySequence::StandardKey standard, Action what, unsigned keyFlags = 0)
        : key(standard)
        , matches(nullptr)
        , action(what)
        , flags(keyFlags)
    {}
    constexpr KeyRow(bool (*match)(const QKeyEvent *), Action what, unsigned keyFlags)
        : key(QKeySequence::UnknownKey)
        , matches(match)
        , action(what)
        , flags(keyFlags)
    {}
    // A caret move, or a page one (`MovePage`, down or up).
    constexpr KeyRow(QKeySequence::StandardKey standard, Action what, Move caretMove,
                     bool selecting)
        : key(standard)
        , matches(nullptr)
        , action(what)
        , move(caretMove)
        , select(selecting)
    {}
};

// Text a key types, as Qt's editors take it. Ctrl and Ctrl+Shift are the shortcuts' (Ctrl+letter
// never types its letter), but Ctrl+Alt is AltGr on Windows, which types the characters of German,
// Polish and other layouts ("@", "{", "ł"); and a formatting character (a zero-width joiner or
// non-joiner, a direction mark) is text whatever is held, as Windows types some with Ctrl+Shift.
// Shift+Tab is never text, it moves the focus back.
bool isTyped(const QKeyEvent *e)
{
    const QString text = e->text();
    if (text.isEmpty() || e->key() == Qt::Key_Backtab)
        return false;
    // Control characters come with Ctrl+letter and the like; they are never text.
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            return false;
    }
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse || first == u'\t'
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// Backspace, with Shift too.
bool isBackspace(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier);
}

// Shift+Enter and the others break the line too: the text has no other kind of break.
bool isReturn(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool isTab(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Tab && isTyped(e);
}

// Every key the text area takes, before the window's shortcuts can; the first row that matches
// a key stands for it.
constexpr KeyRow keyTable[] = {
    {QKeySequence::SelectAll, Action::SelectAll},
    {QKeySequence::Copy, Action::Copy},
    {QKeySequence::MoveToNextChar, Action::MoveCaret, Move::Right, false},
    {QKeySequence::SelectNextChar, Action::MoveCaret, Move::Right, true},
    {QKeySequence::MoveToPreviousChar, Action::MoveCaret, Move::Left, false},
    {QKeySequence::SelectPreviousChar, Action::MoveCaret, Move::Left, true},
    {QKeySequence::MoveToNextWord, Action::MoveCaret, Move::WordRight, false},
    {QKeySequence::SelectNextWord, Action::MoveCaret, Move::WordRight, true},
    {QKeySequence::MoveToPreviousWord, Action::MoveCaret, Move::WordLeft, false},
    {QKeySequence::SelectPreviousWord, Action::MoveCaret, Move::WordLeft, true},
    {QKeySequence::MoveToNextLine, Action::MoveCaret, Move::Down, false},
    {QKeySequence::SelectNextLine, Action::MoveCaret, Move::Down, true},
    {QKeySequence::MoveToPreviousLine, Action::MoveCaret, Move::Up, false},
    {QKeySequence::SelectPreviousLine, Action::MoveCaret, Move::Up, true},
    {QKeySequence::MoveToStartOfLine, Action::MoveCaret, Move::RowStart, false},
    {QKeySequence::SelectStartOfLine, Action::MoveCaret, Move::RowStart, true},
    {QKeySequence::MoveToEndOfLine, Action::MoveCaret, Move::RowEnd, false},
    {QKeySequence::SelectEndOfLine, Action::MoveCaret, Move::RowEnd, true},
    {QKeySequence::MoveToStartOfDocument, Action::MoveCaret, Move::TextStart, false},
    {QKeySequence::SelectStartOfDocument, Action::MoveCaret, Move::TextStart, true},
    {QKeySequence::MoveToEndOfDocument, Action::MoveCaret, Move::TextEnd, false},
    {QKeySequence::SelectEndOfDocument, Action::MoveCaret, Move::TextEnd, true},
    {QKeySequence::MoveToNextPage, Action::MovePage, Move::Down, false},
    {QKeySequence::SelectNextPage, Action::MovePage, Move::Down, true},
    {QKeySequence::MoveToPreviousPage, Action::MovePage, Move::Up, false},
    {QKeySequence::SelectPreviousPage, Action::MovePage, Move::Up, true},
    {QKeySequence::Undo, Action::Undo, EditsText},
    {QKeySequence::Redo, Action::Redo, EditsText},
    {QKeySequence::Cut, Action::Cut, EditsText},
    {QKeySequence::Paste, Action::Paste, EditsText},
    {QKeySequence::Delete, Action::DeleteNext, EditsText | DeletesSelection},
    {QKeySequence::DeleteStartOfWord, Action::DeleteWordBefore, EditsText | DeletesSelection},
    {QKeySequence::DeleteEndOfWord, Action::DeleteWordAfter, EditsText | DeletesSelection},
    {isBackspace, Action::DeletePrevious, EditsText | DeletesSelection},
    {isReturn, Action::BreakLine, EditsText},
    {isTab, Action::Tab, EditsText},
    {isTyped, Action::Type, EditsText},
};

const KeyRow *rowOf(const QKeyEvent *e)
{
    for (const KeyRow &row : keyTable) {
        if (row.matches ? row.matches(e) : e->matches(row.key))
            return &row;
    }
    return nullptr;
}

} // namespace

bool TextArea::focusNextPrevChild(bool next)
{
    // Tab is typed into the text unless it moves the focus.
    if (!m_tabChangesFocus && !m_readOnly)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TextArea::event(QEvent *e)
{
    // Keys the text area handles itself are not taken as the window's shortcuts.
    if (e->type() == QEvent::ShortcutOverride && rowOf(static_cast<QKeyEvent *>(e))) {
        e->accept();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void TextArea::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e))
        e->accept();
    else
        QAbstractScrollArea::keyPressEvent(e);
}

bool TextArea::handleKey(QKeyEvent *e)
{
    using Kind = TextUndoStack::Kind;
    const KeyRow *row = rowOf(e);
    if (!row || ((row->flags & EditsText) && m_readOnly))
        return false;
    if ((row->flags & DeletesSelection) && hasSelection()) {
        deleteSelection();
        return true;
    }
    const qsizetype position = m_caret.position();
    switch (row->action) {
    case Action::MoveCaret:
        moveCaret(row->move, row->select);
        break;
    case Action::MovePage:
        movePage(row->move == Move::Down, row->select);
        break;
    case Action::SelectAll:
        selectAll();
        break;
    case Action::Copy:
        copy();
        break;
    case Action::Undo:
        undo();
        break;
    case Action::Redo:
        redo();
        break;
    case Action::Cut:
        cut();
        break;
    case Action::Paste:
        paste();
        break;
    case Action::DeleteNext:
        edit(position, nextCharacter(m_store, position), {}, Kind::Delete);
        break;
    case Action::DeletePrevious: {
        // One character back, both halves of a surrogate pair at once, as Qt's editor does.
        qsizetype from = std::max<qsizetype>(position - 1, 0);
        if (from > 0 && m_store.at(from).isLowSurrogate() && m_store.at(from - 1).isHighSurrogate())
            --from;
        edit(from, position, {}, Kind::Backspace);
        break;
    }
    case Action::DeleteWordBefore:
        edit(previousWord(m_store, position), position, {}, Kind::Other);
        break;
    case Action::DeleteWordAfter:
        edit(position, nextWord(m_store, position), {}, Kind::Other);
        break;
    case Action::BreakLine:
        if (!m_acceptsReturns)
            return false;
        edit(selectionStart(), selectionEnd(), u"\n", Kind::Other);
        break;
    case Action::Tab:
        // Typed unless it moves the focus.
        if (m_tabChangesFocus)
            return false;
        insertTyped(e->text());
        break;
    case Action::Type:
        insertTyped(e->text());
        break;
    }
    return true;
}

void TextArea::insertTyped(const QString &text)
{
    if (m_readOnly)
        return;
    edit(selectionStart(), selectionEnd(), normalizeText(text), TextUndoStack::Kind::Typing);
}

void TextArea::inputMethodEvent(QInputMethodEvent *e)
{
    if (m_readOnly) {
        e->ignore();
        return;
    }
    // As in Qt's editor, text coming in takes the selection's place.
    const bool gettingInput = !e->commitString().isEmpty() || e->preeditString() != m_preedit
        || e->replacementLength() > 0;
    // The composed text is laid out again once the text is changed.
    m_preedit.clear();
    if (gettingInput)
        commitInput(normalizeText(e->commitString()), e->replacementStart(),
                    e->replacementLength());
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        // A selection the input method asks for counts in its surrounding text.
        if (a.type == QInputMethodEvent::Selection && e->preeditString().isEmpty()) {
            const qsizetype start = surroundingTextStart() + a.start;
            setSelection(start, start + a.length);
        }
    }
    setPreedit(e);
    e->accept();
}

void TextArea::commitInput(const QString &text, qsizetype replaceFrom, qsizetype replaceLength)
{
    using Kind = TextUndoStack::Kind;
    // The selection goes first; what is replaced counts from the caret left in its place.
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    const qsizetype left = m_store.size() - (end - start);
    const qsizetype from = std::clamp<qsizetype>(start + replaceFrom, 0, left);
    const qsizetype to = std::clamp<qsizetype>(from + replaceLength, from, left);
    if (end == start && to == from && text.isEmpty())
        return;
    // The caret moves as a text cursor does: with the text before it, and after text put in
    // where it stands.
    qsizetype caret = start < from ? start : start < to ? from : start - (to - from);
    if (caret >= from)
        caret += text.size();
    const qsizetype caretBefore = m_caret.position();
    if (end > start && from != start) {
        // Apart from the selection's place, or reaching into it from before: two changes, one
        // step, as in Qt's editor, so that an undo leaves the caret where it does.
        edit(start, end, {}, Kind::Commit);
        edit(from, to, text, Kind::Commit, Record::WithLast, caret);
    } else {
        edit(from, to + (end - start), text, Kind::Commit, Record::Step, caret);
    }
    // As in Qt's editor, undoing the commit puts the caret back where it stood, unless the
    // change began there (then it goes after the text put back).
    if ((end > start ? start : from) != caretBefore)
        m_undo.recordCaret(caretBefore);
}

void TextArea::setPreedit(const QInputMethodEvent *e)
{
    m_preedit = e->preeditString();
    const int length = int(m_preedit.size());
    m_preeditFormats.clear();
    m_preeditCursor = length;
    m_preeditCursorShown = true;
    bool formatted = false;
    for (const QInputMethodEvent::Attribute &a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = std::clamp(a.start, 0, length);
            m_preeditCursorShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            formatted = true;
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            const int start = std::clamp(a.start, 0, length);
            const int end = int(std::clamp<qint64>(qint64(a.start) + a.length, start, length));
            if (format.isValid() && end > start)
                m_preeditFormats.append({start, end - start, format});
        }
    }
    if (!formatted && length > 0) {
        // Composed text the input method leaves plain is underlined, to tell it from the text.
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        m_preeditFormats.append({0, length, underline});
    }
    showPreedit();
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
}

void TextArea::showPreedit()
{
    m_layouts.setPreedit(m_caret.position(), m_preedit, m_preeditFormats);
}

void TextArea::commitPreedit()
{
    if (m_preedit.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (m_preedit.isEmpty())
        return;
    m_preedit.clear();
    showPreedit();
    viewport()->update();
}

qsizetype TextArea::surroundingTextStart() const
{
    const qsizetype position = m_caret.position();
    return std::max(m_store.lineStart(m_store.lineAt(position)), position - surroundingReach);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = m_store.lineAt(m_caret.position());
    const qsizetype lineEnd = m_store.lineStart(line) + m_store.lineLength(line);
    const qsizetype from = surroundingTextStart();
    const qsizetype to = std::min(lineEnd, m_caret.position() + surroundingReach);
    auto local = [&](qsizetype position) {
        return int(std::clamp(position, from, to) - from);
    };
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImCursorRectangle:
        return cursorRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return local(m_caret.position());
    case Qt::ImAnchorPosition:
        return local(m_caret.anchor());
    case Qt::ImSurroundingText:
        return m_store.text(from, to);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImAbsolutePosition:
        return qlonglong(m_caret.position());
    case Qt::ImTextBeforeCursor:
        return m_store.text(from, m_caret.position());
    case Qt::ImTextAfterCursor:
        return m_store.text(m_caret.position(), to);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
