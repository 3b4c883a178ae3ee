// SPDX-License-Identifier: MIT
#pragma once

#include "text/layout/textlayoutcache.h"
#include "text/store/textstore.h"
#include "text/store/textundo.h"
#include "text/view/textcaret.h"
#include "text/view/textprimaryselection.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>

#include <functional>
#include <utility>

class QInputMethodEvent;
class QMenu;
class QMimeData;

// A multi-line plain-text editor over a TextStore, with the look and the keys, mouse, clipboard,
// undo, input-method and accessibility behaviour of Qt's plain text editor. It lays out only
// the rows on screen (TextLayoutCache) and keeps no scroll bars: the view follows the caret.
// The view's top is a row start; painting lays out downwards from it. Positions are those of
// the store: UTF-16 units, a line break one.
class TextArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TextArea(QWidget *parent = nullptr);
    ~TextArea() override;

    const TextStore &store() const { return m_store; }
    // Replaces the whole text: caret at 0, no selection, no undo history, view at the top.
    void setStore(TextStore &&store) noexcept;
    // Appends `text` ('\n' breaks) at the end, outside the undo history, which it clears as
    // Qt's editor does when text goes in with its history off; the caret ends at the very end.
    void appendText(QStringView text);

    qsizetype cursorPosition() const { return m_caret.position(); }
    qsizetype anchorPosition() const { return m_caret.anchor(); }
    qsizetype selectionStart() const { return m_caret.selectionStart(); }
    qsizetype selectionEnd() const { return m_caret.selectionEnd(); }
    bool hasSelection() const { return m_caret.hasSelection(); }
    QString selectedText() const;
    void setSelection(qsizetype anchor, qsizetype position);
    void setCursorPosition(qsizetype position) { setSelection(position, position); }

    // Replaces [from, to) with `text` (any line breaks) as one step of the undo history, leaving
    // the caret after it.
    void replaceText(qsizetype from, qsizetype to, QStringView text);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool wordWrap() const { return m_layouts.wrapping(); }
    void setWordWrap(bool on);
    bool tabChangesFocus() const { return m_tabChangesFocus; }
    void setTabChangesFocus(bool on) { m_tabChangesFocus = on; }
    bool acceptsReturns() const { return m_acceptsReturns; }
    void setAcceptsReturns(bool on) { m_acceptsReturns = on; }

    bool isUndoAvailable() const { return m_undo.canUndo(); }
    bool isRedoAvailable() const { return m_undo.canRedo(); }

    // The caret's rectangle and that of the character at `position`, in viewport coordinates;
    // an empty rectangle when it is not on screen.
    QRect cursorRect() const;
    QRect characterRect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype positionAt(QPoint point) const;
    // The start and end of the row that shows `position`, as rows are shown: at the boundary
    // between two rows of a line, the later one. The line break after a line's last row is no
    // part of it.
    std::pair<qsizetype, qsizetype> rowAround(qsizetype position) const;
    // The standard edit menu (undo, redo, cut, copy, paste, delete, select all).
    QMenu *createStandardContextMenu();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void selectAll();
    void deleteSelection();

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

    // The clipboard's form of the selection, and text taken from the clipboard or a drop.
    virtual QMimeData *createMimeDataFromSelection() const;
    virtual bool canInsertFromMimeData(const QMimeData *source) const;
    virtual void insertFromMimeData(const QMimeData *source);

private:
    // Where an edit goes in the undo history.
    enum class Record {
        Step, // a step of its own, or joined to the one before as typing is
        WithLast, // into the step recorded last, undone with it
        Nothing,
    };
    // Every change of the text goes through here: the store, the layouts, the view, the caret
    // (left after the new text, or at `caret`), the undo history and accessibility. Nothing put
    // in for nothing is no change, and leaves all of them as they are.
    void edit(qsizetype from, qsizetype to, QStringView text, TextUndoStack::Kind kind,
              Record record = Record::Step, qsizetype caret = -1);
    // The two halves of an edit: `text` goes in for [from, to), in the store and the layouts,
    // handing back the text it replaced when `keepRemoved`; then the view, the caret and
    // accessibility follow.
    TextStore putText(qsizetype from, qsizetype to, TextStore &&text, bool keepRemoved);
    void edited(qsizetype from, qsizetype removed, const std::function<QString()> &removedText,
                qsizetype added, qsizetype caret = -1);
    void insertTyped(const QString &text);
    // An input method's text in place of the selection and of [caret + replaceFrom, +
    // replaceLength) around the caret once the selection has gone, as in Qt's editor: one step
    // of the undo history.
    void commitInput(const QString &text, qsizetype replaceFrom, qsizetype replaceLength);
    void applyUndoStep(const TextUndoStack::Edits &edits, bool forward);
    void moveCaret(TextCaret::Move move, bool select);
    void movePage(bool down, bool select);
    void setCaret(qsizetype anchor, qsizetype position, bool atRowEnd = false);
    // Tells of a change of the caret or the selection, made by `change`.
    template<typename Change>
    void changeCaret(Change &&change)
    {
        const qsizetype anchor = m_caret.anchor();
        const qsizetype position = m_caret.position();
        change();
        caretChanged(anchor, position);
    }
    void caretChanged(qsizetype anchorBefore, qsizetype positionBefore);
    void caretMoved();
    bool handleKey(QKeyEvent *e);
    // Input methods see the caret's line, or the part of it within this reach of the caret.
    static constexpr qsizetype surroundingReach = 1024;
    qsizetype surroundingTextStart() const;

    // The view.
    qreal topMargin() const;
    qreal documentMargin() const { return 4; }
    void updateLayoutWidth();
    // The top of the view that shows `row` as its last row, with `room` to show it in (the
    // view's height unless given).
    qsizetype topShowingAtBottom(const TextRow &row, qreal room = -1) const;
    void ensureCaretVisible();
    // Moves the view up when it shows blank space below the text that text above could fill.
    void fillView();
    void scrollRows(int rows);
    // The row at the top of the view, and the rows on screen with the y of their tops, from
    // there down.
    TextRow topRow() const;
    template<typename Visit>
    void forEachVisibleRow(Visit &&visit) const;
    QPointF rowOrigin(const TextRow &row, qreal y) const;

    // Mouse, clipboard and drag and drop.
    void setPrimarySelection();
    void pasteFrom(bool primarySelection);
    void selectByMouse(QPoint point, bool extend);
    void startDrag();
    void autoScroll();
    void restartBlinking();
    int caretWidth() const;
    // The row the caret shows in and its x in the row's layout: inside text being composed
    // where the input method puts it, while there is some.
    struct CaretPlace
    {
        TextRow row;
        qreal x = 0;
    };
    CaretPlace caretPlace() const;

    // Text an input method is composing: laid out at the caret, which it follows, but no part
    // of the text until the input method commits it.
    void setPreedit(const QInputMethodEvent *e);
    void showPreedit();
    // As a click elsewhere does: the input method commits its text, or it goes.
    void commitPreedit();
    // The offset in the composed text that a click at `point` lands on, or -1 off it.
    int preeditOffsetAt(QPoint point) const;

    TextStore m_store;
    PrimarySelection m_primarySelection{m_store};
    mutable TextLayoutCache m_layouts;
    TextUndoStack m_undo;
    TextCaret m_caret;
    qsizetype m_top = 0; // the row start at the top of the view
    qreal m_horizontalOffset = 0; // with wrapping off
    bool m_readOnly = false;
    bool m_tabChangesFocus = false;
    bool m_acceptsReturns = true;

    bool m_caretShown = false;
    QBasicTimer m_blinkTimer;
    // Lays out the caret's line ahead while the program is idle, when it is long.
    QBasicTimer m_learnTimer;

    // The mouse.
    bool m_mousePressed = false;
    bool m_mayStartDrag = false;
    QPoint m_pressPoint;
    QPoint m_lastMousePoint;
    QPoint m_lastDoubleClick;
    quint64 m_lastDoubleClickTime = 0;
    QBasicTimer m_autoScrollTimer;
    qsizetype m_dropPosition = -1;
    int m_wheelDelta = 0;

    QString m_preedit;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    int m_preeditCursor = 0; // where the caret shows in it
    bool m_preeditCursorShown = true;
};
