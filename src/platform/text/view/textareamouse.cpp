// SPDX-License-Identifier: MIT
// The mouse, the clipboard, drag and drop and the context menu of the text area.
#include "textarea.h"

#include "text/store/textcodec.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Turns mouse, clipboard, menu and drag events into caret changes and edits. A point of the
// viewport becomes a text position through positionAt, and the text changes only by way of edit,
// or of deleteSelection for cut. Text pasted or dropped must pass canInsertFromMimeData and goes
// through normalizeText first. A left press sets m_mousePressed and decides in m_mayStartDrag
// whether moves will drag the selection or extend it; the moves and the release then act on those
// flags. Composed text is tested for first, since clicks on it go to the input method.
QString menuText(const char *text, QKeySequence::StandardKey key)
{
    // Qt's own wording, so that its translations apply.
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    const QKeySequence shortcut(key);
    // The tab sets the shortcut apart in the menu's own column. An entry with UnknownKey, such as
    // Delete, has an empty sequence and keeps its bare label.
    if (!shortcut.isEmpty())
        label += u'\t' + shortcut.toString(QKeySequence::NativeText);
    return label;
}

} // namespace

// The clipboard.

QMimeData *TextArea::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}

bool TextArea::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData *source)
{
    // A null source is refused by canInsertFromMimeData, so callers may pass on what the clipboard
    // gives them.
    if (m_readOnly || !canInsertFromMimeData(source))
        return;
    edit(selectionStart(), selectionEnd(), normalizeText(source->text()),
         TextUndoStack::Kind::Other);
}

void TextArea::copy() const
{
    // Without a selection the clipboard keeps what it holds. Otherwise it takes ownership of the
    // new mime data.
    if (hasSelection())
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TextArea::cut()
{
    if (m_readOnly || !hasSelection())
        return;
    // The copy has to come first, as it reads the selection that the deletion removes.
    copy();
    deleteSelection();
}

void TextArea::paste()
{
    pasteFrom(false);
}

void TextArea::pasteFrom(bool primarySelection)
{
    const QClipboard::Mode mode = primarySelection ? QClipboard::Selection : QClipboard::Clipboard;
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(mode));
}

void TextArea::setPrimarySelection()
{
    // Offered without a copy: Ctrl+A on a big text or Shift+arrows held over it copy nothing.
    if (hasSelection())
        m_primarySelection.offer(selectionStart(), selectionEnd());
}

// The context menu.

QMenu *TextArea::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    auto add = [&](const char *text, QKeySequence::StandardKey key, const char *name, bool enabled,
                   auto slot) {
        QAction *action = menu->addAction(menuText(text, key));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = hasSelection();
    if (!m_readOnly) {
        add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &TextArea::undo);
        add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &TextArea::redo);
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, "edit-cut", selected, &TextArea::cut);
    }
    add("&Copy", QKeySequence::Copy, "edit-copy", selected, &TextArea::copy);
    if (!m_readOnly) {
        // Whether Paste is enabled is settled here, as the menu is built; a later change of the
        // clipboard doesn't update it.
        const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
        add("&Paste", QKeySequence::Paste, "edit-paste", canInsertFromMimeData(clipboard),
            &TextArea::paste);
        add("Delete", QKeySequence::UnknownKey, "edit-delete", selected,
            &TextArea::deleteSelection);
    }
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, "select-all", m_store.size() > 0,
        &TextArea::selectAll);
    return menu;
}

void TextArea::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    // popup returns at once, so the menu can't be deleted here; without this each one would stay
    // until the text area goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// The mouse.

void TextArea::selectByMouse(QPoint point, bool extend)
{
    const qsizetype position = positionAt(point);
    // At a boundary between two rows rowAt gives the later one, so the row before has to be asked
    // where its end lies. If that end is at x 300, the margin of 4 and the pixel of slack make any
    // click beyond 303 count as one at the end of the earlier row.
    const TextRow row = m_layouts.rowAt(position);
    // A click right of a row broken inside a word stays on that row.
    const bool atRowEnd = position == row.start && !row.isFirstOfLine()
        && point.x() > documentMargin() + m_layouts.previousRow(row).xOf(position) - 1;
    changeCaret([&] {
        if (extend)
            m_caret.extendTo(position, point.x() - documentMargin() + m_horizontalOffset, atRowEnd);
        else
            m_caret.set(position, position, atRowEnd);
    });
}

void TextArea::mousePressEvent(QMouseEvent *e)
{
    const QPoint point = e->position().toPoint();
    // A click on composed text is the input method's, told of it when the button is let go.
    if (preeditOffsetAt(point) >= 0) {
        e->accept();
        return;
    }
    if (e->button() == Qt::MiddleButton) {
        if (!m_readOnly && QGuiApplication::clipboard()->supportsSelection()) {
            // Collapsing the selection at the click first makes the paste insert there; otherwise
            // it would replace the text selected before.
            setCaret(positionAt(point), positionAt(point));
            pasteFrom(true);
        }
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Committing can change the text, so this comes before any position is worked out from the
    // point.
    commitPreedit();
    m_mousePressed = true;
    m_pressPoint = point;
    m_lastMousePoint = point;
    const bool tripleClick = m_lastDoubleClickTime > 0
        && quint64(e->timestamp()) - m_lastDoubleClickTime
            < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())
        && (point - m_lastDoubleClick).manhattanLength() < QApplication::startDragDistance();
    // Cleared on every left press that gets here, so one double click makes at most one triple
    // click and the next press is a plain one.
    m_lastDoubleClickTime = 0;
    if (tripleClick) {
        changeCaret([&] { m_caret.selectUnit(TextCaret::Unit::Line, positionAt(point)); });
        return;
    }
    const qsizetype position = positionAt(point);
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // With 5 to 9 selected, a press at 5 to 8 leaves the selection alone until a move or the
    // release shows whether it is a drag; a press at 9 places the caret at once.
    m_mayStartDrag = !shift && hasSelection() && position >= selectionStart()
        && position < selectionEnd() && !m_readOnly;
    // Shift+click grows the selection, by words or lines after a double or triple click.
    if (!m_mayStartDrag)
        selectByMouse(point, shift);
}

void TextArea::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const QPoint point = e->position().toPoint();
    if (preeditOffsetAt(point) >= 0) {
        e->accept();
        return;
    }
    commitPreedit();
    m_mousePressed = true;
    m_mayStartDrag = false;
    m_lastDoubleClick = point;
    // At least 1, because 0 stands for no double click to follow.
    m_lastDoubleClickTime = std::max<quint64>(e->timestamp(), 1);
    changeCaret([&] { m_caret.selectUnit(TextCaret::Unit::Word, positionAt(point)); });
}

void TextArea::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_mousePressed || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint point = e->position().toPoint();
    m_lastMousePoint = point;
    if (m_mayStartDrag) {
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Both flags are cleared beforehand, since startDrag returns only when the drag is
            // over and the button's release goes to the drag.
            m_mayStartDrag = false;
            m_mousePressed = false;
            startDrag();
        }
        return;
    }
    if (point.y() < 0 || point.y() > viewport()->height())
        m_autoScrollTimer.start(50, this);
    else
        m_autoScrollTimer.stop();
    selectByMouse(point, true);
}

void TextArea::autoScroll()
{
    if (!m_mousePressed) {
        m_autoScrollTimer.stop();
        return;
    }
    if (m_lastMousePoint.y() < 0)
        scrollRows(-1);
    else if (m_lastMousePoint.y() > viewport()->height())
        scrollRows(1);
    // The pointer hasn't moved but the rows under it have, so the same point now gives a new
    // position to extend to.
    selectByMouse(m_lastMousePoint, true);
}

void TextArea::mouseReleaseEvent(QMouseEvent *e)
{
    if (const int offset = preeditOffsetAt(e->position().toPoint()); offset >= 0) {
        QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, offset);
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_autoScrollTimer.stop();
    if (m_mayStartDrag) {
        // A click inside the selection without dragging puts the caret there.
        m_mayStartDrag = false;
        selectByMouse(e->position().toPoint(), false);
    }
    m_mousePressed = false;
    // Offered once when the button is let go, not at each move of the selection's end.
    setPrimarySelection();
}

// Drag and drop.

void TextArea::startDrag()
{
    // Taken before exec, which handles events while it runs: the selection may be another by the
    // time it returns, and the text may be shorter, hence the check against its size below.
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    auto *drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    const Qt::DropAction action
        = drag->exec(m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction);
    // A move to another widget takes the text away from here; a move within is done by the drop.
    if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this
        && !m_readOnly && start < end && end <= m_store.size())
        edit(start, end, {}, TextUndoStack::Kind::Other);
}

void TextArea::dragEnterEvent(QDragEnterEvent *e)
{
    if (m_readOnly || !canInsertFromMimeData(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TextArea::dragMoveEvent(QDragMoveEvent *e)
{
    if (m_readOnly || !canInsertFromMimeData(e->mimeData())) {
        e->ignore();
        return;
    }
    m_dropPosition = positionAt(e->position().toPoint());
    const bool own = e->source() == this;
    if (own && m_dropPosition >= selectionStart() && m_dropPosition <= selectionEnd())
        e->setDropAction(Qt::IgnoreAction);
    else if (own && !(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
        e->setDropAction(Qt::MoveAction);
    else
        e->acceptProposedAction();
    // Plain accept keeps the action chosen above, where acceptProposedAction would put the
    // proposed one back.
    e->accept();
    viewport()->update();
}

void TextArea::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropPosition = -1;
    viewport()->update();
}

void TextArea::dropEvent(QDropEvent *e)
{
    const qsizetype position = positionAt(e->position().toPoint());
    m_dropPosition = -1;
    viewport()->update();
    if (m_readOnly || !canInsertFromMimeData(e->mimeData())) {
        e->ignore();
        return;
    }
    const QString text = normalizeText(e->mimeData()->text());
    const bool own = e->source() == this;
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    if (own && position >= start && position <= end) {
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        return;
    }
    const bool move = own && !(e->modifiers() & Qt::ControlModifier);
    if (move) {
        // One step of the history: the text leaves its place and goes in at the drop.
        e->setDropAction(Qt::MoveAction);
        edit(start, end, {}, TextUndoStack::Kind::Other);
        // The drop position was measured with the text still in place. With 2 to 5 moved to 9,
        // three units have gone from before it, so the text goes in at 6; a drop at 1 stays at 1.
        const qsizetype at = position > end ? position - (end - start) : position;
        edit(at, at, text, TextUndoStack::Kind::Other, Record::WithLast);
        setCaret(at, at + text.size());
    } else {
        e->acceptProposedAction();
        // The range is empty, so text from elsewhere, or copied with Ctrl, goes in beside the
        // current selection and doesn't replace it.
        edit(position, position, text, TextUndoStack::Kind::Other);
        // The edit leaves the caret after the new text; this selects that text instead.
        setCaret(position, position + text.size());
    }
    e->accept();
    setFocus(Qt::MouseFocusReason);
}
