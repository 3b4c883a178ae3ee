// SPDX-License-Identifier: MIT
#include "textarea.h"

#include "text/store/textcodec.h"
#include "text/view/caretcolor.h"
#include "text/view/textannounce.h"

#include <QApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <utility>

TextArea::TextArea(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layouts(&m_store)
    , m_caret(m_store, m_layouts)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    m_layouts.setFont(font());
    updateLayoutWidth();
}

TextArea::~TextArea() = default;

void TextArea::setStore(TextStore &&store) noexcept
{
    const qsizetype oldSize = m_store.size();
    m_primarySelection.letGo();
    m_store.swap(store);
    // Text being composed belonged to the old text.
    if (!m_preedit.isEmpty()) {
        m_preedit.clear();
        m_layouts.setPreedit(0, {}, {});
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
    }
    m_layouts.clear();
    m_undo.clear();
    m_caret.set(0, 0);
    m_top = 0;
    m_horizontalOffset = 0;
    try {
        // The old text is in `store` now.
        announceTextChange(
            this, 0, oldSize, [&store, oldSize] { return store.text(0, oldSize); }, m_store.size(),
            [this] { return m_store.text(0, m_store.size()); });
        caretMoved();
        emit textChanged();
    } catch (...) {
        // Telling others of the new text must not undo it.
    }
    viewport()->update();
}

void TextArea::appendText(QStringView text)
{
    const qsizetype end = m_store.size();
    edit(end, end, text, TextUndoStack::Kind::Other, Record::Nothing);
    m_undo.clear();
}

QString TextArea::selectedText() const
{
    return m_store.text(selectionStart(), selectionEnd());
}

void TextArea::setSelection(qsizetype anchor, qsizetype position)
{
    setCaret(anchor, position);
}

void TextArea::replaceText(qsizetype from, qsizetype to, QStringView text)
{
    const qsizetype size = m_store.size();
    from = std::clamp<qsizetype>(from, 0, size);
    to = std::clamp<qsizetype>(to, from, size);
    edit(from, to, normalizeText(text), TextUndoStack::Kind::Other);
}

void TextArea::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    // The input method's text goes in while it still can.
    if (on)
        commitPreedit();
    m_readOnly = on;
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    restartBlinking();
}

void TextArea::setWordWrap(bool on)
{
    m_layouts.setWrapping(on);
    m_horizontalOffset = 0;
    m_top = m_layouts.rowAt(m_top).start;
    ensureCaretVisible();
    viewport()->update();
}

void TextArea::edit(qsizetype from, qsizetype to, QStringView text, TextUndoStack::Kind kind,
                    Record record, qsizetype caret)
{
    // A key that finds nothing to delete changes nothing: no step to undo, no change to tell of.
    if (from == to && text.isEmpty())
        return;
    TextStore added(m_store.chunkBytes());
    added.insert(0, text);
    // What is removed is kept only for the history, or for a screen reader that hears it.
    const bool told = announcesCharacters(to - from);
    TextStore removed = putText(from, to, std::move(added), record != Record::Nothing || told);
    // The text has changed: whatever runs out of memory from here on, the view follows it.
    std::exception_ptr failure;
    QString removedText;
    try {
        if (told)
            removedText = removed.text(0, removed.size());
        KeptText kept(std::move(removed));
        m_primarySelection.replaced(kept);
        TextEdit done{from, text.size(), std::move(kept)};
        if (record == Record::Step)
            m_undo.record(std::move(done), kind);
        else if (record == Record::WithLast)
            m_undo.recordWithLast(std::move(done));
    } catch (...) {
        // A history without this edit would no longer fit the text, nor an offer without its
        // text.
        m_undo.clear();
        m_primarySelection.giveUp();
        failure = std::current_exception();
    }
    edited(
        from, to - from, [&removedText] { return removedText; }, text.size(), caret);
    if (failure)
        std::rethrow_exception(failure);
}

TextStore TextArea::putText(qsizetype from, qsizetype to, TextStore &&text, bool keepRemoved)
{
    m_layouts.aboutToChange(from, to, text.lineCount() - 1);
    // An offer the edit reaches inside keeps what it takes out.
    if (m_primarySelection.aboutToReplace(from, to, text.size()))
        keepRemoved = true;
    bool inserted = false;
    try {
        // Inserting first keeps the text whole should the removal fail.
        m_store.insert(to, std::move(text));
        inserted = true;
        if (keepRemoved)
            return m_store.take(from, to);
        m_store.remove(from, to);
        return TextStore(m_store.chunkBytes());
    } catch (...) {
        m_layouts.clear();
        m_primarySelection.giveUp();
        // The history's positions no longer fit a text that took in more than it recorded.
        if (inserted)
            m_undo.clear();
        viewport()->update();
        throw;
    }
}

void TextArea::edited(qsizetype from, qsizetype removed,
                      const std::function<QString()> &removedText, qsizetype added, qsizetype caret)
{
    // The view keeps its place in the text.
    if (m_top > from)
        m_top = m_top >= from + removed ? m_top + added - removed : from;
    m_top = m_layouts.rowAt(m_top).start;

    const bool hadSelection = hasSelection();
    announceTextChange(this, from, removed, removedText, added,
                       [this, from, added] { return m_store.text(from, from + added); });
    if (caret < 0)
        caret = from + added;
    m_caret.set(caret, caret);
    if (hadSelection)
        announceSelection(this, cursorPosition(), cursorPosition(), cursorPosition());
    emit textChanged();
    emit selectionChanged();
    fillView();
    caretMoved();
}

void TextArea::applyUndoStep(const TextUndoStack::Edits &edits, bool forward)
{
    // Each edit puts back the text it kept and keeps the text it takes out in its place.
    const auto apply = [this](TextEdit &e) {
        m_primarySelection.aboutToPutBack(e.other);
        TextStore back = e.other.take(m_store.chunkBytes());
        const qsizetype backUnits = back.size();
        TextStore out = putText(e.position, e.position + e.held, std::move(back), true);
        // The text has changed: should keeping what came out fail, the view still follows it.
        std::exception_ptr failure;
        try {
            e.other = KeptText(std::move(out));
            m_primarySelection.replaced(e.other);
            m_primarySelection.putBack(e.position);
        } catch (...) {
            m_primarySelection.giveUp();
            failure = std::current_exception();
        }
        edited(
            e.position, std::exchange(e.held, backUnits),
            [&] { return failure ? out.text(0, out.size()) : e.other.text(); }, backUnits);
        if (failure)
            std::rethrow_exception(failure);
    };
    try {
        qsizetype caretBefore = -1;
        for (qsizetype i = 0; i < edits.size(); ++i) {
            TextEdit &e = edits[forward ? i : edits.size() - 1 - i];
            if (e.marksCaret())
                caretBefore = e.position;
            else
                apply(e);
        }
        if (!forward && caretBefore >= 0)
            setCaret(caretBefore, caretBefore);
    } catch (...) {
        // A step half applied leaves the rest of the history without its text, and an offer
        // waiting for a text to go back may wait in vain.
        m_undo.clear();
        m_primarySelection.giveUp();
        throw;
    }
}

void TextArea::undo()
{
    if (m_readOnly || !m_undo.canUndo())
        return;
    applyUndoStep(m_undo.takeUndo(), false);
}

void TextArea::redo()
{
    if (m_readOnly || !m_undo.canRedo())
        return;
    applyUndoStep(m_undo.takeRedo(), true);
}

void TextArea::deleteSelection()
{
    if (!m_readOnly && hasSelection())
        edit(selectionStart(), selectionEnd(), {}, TextUndoStack::Kind::Other);
}

void TextArea::selectAll()
{
    setCaret(0, m_store.size());
    setPrimarySelection();
}

void TextArea::setCaret(qsizetype anchor, qsizetype position, bool atRowEnd)
{
    changeCaret([&] { m_caret.set(anchor, position, atRowEnd); });
}

void TextArea::caretChanged(qsizetype anchorBefore, qsizetype positionBefore)
{
    const bool selectionMoved
        = anchorBefore != m_caret.anchor() || positionBefore != m_caret.position();
    if (selectionMoved && (anchorBefore != positionBefore || hasSelection())) {
        announceSelection(this, selectionStart(), selectionEnd(), m_caret.position());
        emit selectionChanged();
    }
    caretMoved();
}

void TextArea::moveCaret(TextCaret::Move move, bool select)
{
    changeCaret([&] { m_caret.move(move, select); });
    if (select)
        setPrimarySelection();
}

void TextArea::movePage(bool down, bool select)
{
    ensureCaretVisible();
    // As in Qt's editor, paging may go on until a margin and a pixel more stay free below the
    // text's margin.
    const qreal height = viewport()->height();
    const TextCaret::View view{
        m_top, height, documentMargin(),
        topShowingAtBottom(m_layouts.lastRow(), height - 2 * documentMargin() - 1)};
    changeCaret([&] { m_top = m_caret.movePage(down, select, view); });
    if (select)
        setPrimarySelection();
}

void TextArea::caretMoved()
{
    if (!m_preedit.isEmpty())
        showPreedit();
    restartBlinking();
    ensureCaretVisible();
    viewport()->update();
    // The rows of a long line are found from its start: finding them ahead of need makes a
    // later jump to its end immediate.
    if (!m_learnTimer.isActive())
        m_learnTimer.start(0, this);
    announceCaret(this, m_caret.position());
    emit cursorPositionChanged();
}

// The view.

qreal TextArea::topMargin() const
{
    // As in Qt's editor: the margin shows above the first row only.
    return m_top == 0 ? documentMargin() : 0;
}

int TextArea::caretWidth() const
{
    return std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

void TextArea::updateLayoutWidth()
{
    // Room is left for the caret at the end of a row.
    m_layouts.setWidth(viewport()->width() - 2 * documentMargin() - caretWidth());
}

TextRow TextArea::topRow() const
{
    TextRow top = m_layouts.rowAt(m_top);
    // Rows of composed text alone share their start with the row after them.
    while (top.preeditAt >= 0 && top.index > 0) {
        const TextRow above = m_layouts.previousRow(top);
        if (above.start != m_top)
            break;
        top = above;
    }
    return top;
}

template<typename Visit>
void TextArea::forEachVisibleRow(Visit &&visit) const
{
    const qreal bottom = viewport()->height();
    qreal y = topMargin();
    for (TextRow row = topRow(); row.isValid() && y < bottom; row = m_layouts.nextRow(row)) {
        if (!visit(row, y))
            return;
        y += row.height();
    }
}

qsizetype TextArea::topShowingAtBottom(const TextRow &row, qreal room) const
{
    const qreal height = room >= 0 ? room : viewport()->height();
    qreal used = row.height();
    TextRow top = row;
    for (;;) {
        const TextRow above = m_layouts.previousRow(top);
        if (!above.isValid())
            return top.start;
        const qreal more = above.height() + (above.start == 0 ? documentMargin() : 0);
        if (used + more > height)
            return top.start;
        used += above.height();
        top = above;
    }
}

void TextArea::ensureCaretVisible()
{
    const CaretPlace place = caretPlace();
    const TextRow &caret = place.row;
    if (caret.start < m_top) {
        m_top = caret.start;
    } else {
        bool shown = false;
        const qreal bottom = viewport()->height();
        forEachVisibleRow([&](const TextRow &row, qreal y) {
            if (row == caret) {
                shown = y + row.height() <= bottom || y == topMargin();
                return false;
            }
            return true;
        });
        if (!shown)
            m_top = topShowingAtBottom(caret);
    }
    if (!wordWrap()) {
        const qreal x = place.x;
        const qreal width = viewport()->width() - 2 * documentMargin();
        if (x < m_horizontalOffset)
            m_horizontalOffset = x;
        else if (x > m_horizontalOffset + width)
            m_horizontalOffset = x - width;
    }
}

void TextArea::fillView()
{
    if (m_top == 0)
        return;
    qreal used = 0;
    bool reachedEnd = true;
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        used = y + row.height();
        if (used > viewport()->height()) {
            reachedEnd = false;
            return false;
        }
        if (!m_layouts.nextRow(row).isValid())
            return false;
        return true;
    });
    if (reachedEnd)
        m_top = std::min(m_top, topShowingAtBottom(m_layouts.lastRow()));
}

void TextArea::scrollRows(int rows)
{
    TextRow top = topRow();
    if (rows > 0) {
        const qsizetype lowest = topShowingAtBottom(m_layouts.lastRow());
        for (int i = 0; i < rows && top.start < lowest; ++i)
            top = m_layouts.nextRow(top);
        m_top = std::min(top.start, std::max(lowest, m_top));
    } else {
        for (int i = 0; i < -rows; ++i) {
            const TextRow above = m_layouts.previousRow(top);
            if (!above.isValid())
                break;
            top = above;
        }
        m_top = top.start;
    }
    viewport()->update();
}

QPointF TextArea::rowOrigin(const TextRow &row, qreal y) const
{
    // Where the row's layout goes so that the row lands at `y`.
    return QPointF(documentMargin() - m_horizontalOffset, y - row.textLine().y());
}

QRect TextArea::characterRect(qsizetype position) const
{
    QRect rect;
    const TextRow target
        = position == m_caret.position() ? m_caret.row() : m_layouts.rowAt(position);
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        if (!(row == target))
            return true;
        const QPointF origin = rowOrigin(row, y);
        const qreal x = row.xOf(position);
        const qreal next = position < row.end ? row.xOf(position + 1) : x + 1;
        rect = QRectF(origin.x() + std::min(x, next), y, std::max<qreal>(std::abs(next - x), 1),
                      row.height())
                   .toAlignedRect();
        return false;
    });
    return rect;
}

std::pair<qsizetype, qsizetype> TextArea::rowAround(qsizetype position) const
{
    // A screen reader may read a long text row by row without the view moving: the layouts it
    // leaves behind are let go of here, as a repaint would.
    m_layouts.trim();
    const TextRow row = m_layouts.rowAt(position);
    return {row.start, row.end};
}

TextArea::CaretPlace TextArea::caretPlace() const
{
    if (!m_preedit.isEmpty()) {
        const TextRow row = m_layouts.preeditRow(m_preeditCursor);
        if (row.isValid())
            return {row, row.textLine().cursorToX(row.preeditAt + m_preeditCursor)};
    }
    // At the end of a row broken inside a word the caret shows there, not at the next row's
    // start where layouts put that position: xOf keeps to the row.
    const TextRow row = m_caret.row();
    return {row, row.xOf(m_caret.position())};
}

QRect TextArea::cursorRect() const
{
    QRect rect;
    const CaretPlace place = caretPlace();
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        if (!(row == place.row))
            return true;
        rect = QRectF(rowOrigin(row, y).x() + place.x, y, 1, row.height()).toAlignedRect();
        rect.setWidth(caretWidth());
        return false;
    });
    return rect;
}

qsizetype TextArea::positionAt(QPoint point) const
{
    qsizetype position = -1;
    TextRow last;
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        last = row;
        if (point.y() >= y + row.height())
            return true;
        position = row.positionAt(point.x() - rowOrigin(row, y).x());
        return false;
    });
    if (position >= 0)
        return position;
    if (point.y() < topMargin())
        return topRow().positionAt(point.x() - documentMargin());
    return last.isValid() ? last.positionAt(point.x() - documentMargin() + m_horizontalOffset)
                          : m_store.size();
}

int TextArea::preeditOffsetAt(QPoint point) const
{
    if (m_preedit.isEmpty())
        return -1;
    int offset = -1;
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        if (point.y() >= y + row.height())
            return true;
        if (point.y() >= y && row.preeditAt >= 0) {
            const qreal x = point.x() - rowOrigin(row, y).x();
            const int at = row.textLine().xToCursor(x) - row.preeditAt;
            if (at >= 0 && at <= row.preeditLength)
                offset = at;
        }
        return false;
    });
    return offset;
}

void TextArea::paintEvent(QPaintEvent *e)
{
    m_layouts.trim();
    QPainter painter(viewport());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    const qsizetype selStart = selectionStart();
    const qsizetype selEnd = selectionEnd();
    const QRectF area = e->rect();
    const qreal width = viewport()->width();

    // Each layout is drawn once, clipped to its rows on screen: a segment's last row belongs to
    // the next segment and is drawn with it.
    struct Run
    {
        TextRow first;
        qreal top = 0;
        qreal bottom = 0;
    };
    auto drawRun = [&](const Run &run) {
        const QRectF clip(0, run.top, width, run.bottom - run.top);
        if (!clip.intersects(area))
            return;
        const TextRow &row = run.first;
        const qsizetype layoutEnd = row.layoutStart + row.layout->text().size();
        // The break after a line shows selected too, as in Qt's editor.
        const qsizetype reach = layoutEnd + (layoutEnd < m_store.size() ? 1 : 0);
        QList<QTextLayout::FormatRange> selections;
        if (selStart < reach && selEnd > row.layoutStart) {
            QTextLayout::FormatRange range;
            const qsizetype from = std::max(selStart, row.layoutStart);
            range.start = row.toLayout(from);
            range.length = row.toLayout(std::min(selEnd, reach)) - range.start;
            range.format.setBackground(pal.brush(group, QPalette::Highlight));
            range.format.setForeground(pal.brush(group, QPalette::HighlightedText));
            selections.append(range);
        }
        painter.save();
        painter.setClipRect(clip);
        row.layout->draw(&painter, rowOrigin(row, run.top), selections, clip);
        painter.restore();
    };
    Run run;
    TextRow caretShown;
    qreal caretY = 0;
    const TextRow dropRow = m_dropPosition >= 0 ? m_layouts.rowAt(m_dropPosition) : TextRow();
    const CaretPlace place
        = m_dropPosition >= 0 ? CaretPlace{dropRow, dropRow.xOf(m_dropPosition)} : caretPlace();
    const TextRow &caretTarget = place.row;
    forEachVisibleRow([&](const TextRow &row, qreal y) {
        if (run.first.isValid() && run.first.layout != row.layout) {
            drawRun(run);
            run = Run();
        }
        if (!run.first.isValid()) {
            run.first = row;
            run.top = y;
        }
        run.bottom = y + row.height();
        if (row == caretTarget) {
            caretShown = row;
            caretY = y;
        }
        return true;
    });
    if (run.first.isValid())
        drawRun(run);

    if (!caretShown.isValid())
        return;
    const QPointF origin = rowOrigin(caretShown, caretY);
    if (m_dropPosition < 0 && !(m_caretShown && (m_preedit.isEmpty() || m_preeditCursorShown)))
        return;
    const QTextLine line = caretShown.textLine();
    painter.fillRect(
        QRectF(origin.x() + place.x, caretY, caretWidth(), line.ascent() + line.descent()),
        caretColor(pal.color(QPalette::Text), pal.color(QPalette::Base)));
}

void TextArea::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateLayoutWidth();
    m_top = m_layouts.rowAt(m_top).start;
    fillView();
    viewport()->update();
}

void TextArea::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_layouts.setFont(font());
        m_top = m_layouts.rowAt(m_top).start;
        fillView();
        ensureCaretVisible();
        viewport()->update();
    } else if (e->type() == QEvent::StyleChange) {
        updateLayoutWidth();
    } else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ActivationChange) {
        viewport()->update();
    }
}

void TextArea::scrollContentsBy(int, int)
{
    // No scroll bars: the view moves only with the caret and the wheel.
}

void TextArea::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    restartBlinking();
    viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    restartBlinking();
    viewport()->update();
}

void TextArea::restartBlinking()
{
    const bool show = hasFocus() && !m_readOnly;
    m_caretShown = show;
    const int flashTime = QApplication::cursorFlashTime();
    if (show && flashTime >= 2)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    viewport()->update();
}

void TextArea::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        const QRect caret = cursorRect();
        viewport()->update(caret.isNull() ? viewport()->rect() : caret.adjusted(-2, 0, 2, 0));
    } else if (e->timerId() == m_learnTimer.timerId()) {
        // A few milliseconds at a time, so that keys and paints go on in between.
        if (m_layouts.learnRows(m_store.lineAt(m_caret.position()), QDeadlineTimer(4)))
            m_learnTimer.stop();
    } else if (e->timerId() == m_autoScrollTimer.timerId()) {
        autoScroll();
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

void TextArea::wheelEvent(QWheelEvent *e)
{
    // A wheel notch is 120; touchpads send smaller steps, which add up to rows.
    m_wheelDelta += e->angleDelta().y() * QApplication::wheelScrollLines();
    const int rows = m_wheelDelta / 120;
    m_wheelDelta -= rows * 120;
    if (rows != 0)
        scrollRows(-rows);
    e->accept();
}
