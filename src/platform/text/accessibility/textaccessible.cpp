// SPDX-License-Identifier: MIT
#include "textaccessible.h"

#include "text/accessibility/accessibletextattributes.h"
#include "text/accessibility/accessibletextunits.h"
#include "text/view/textannounce.h"
#include "text/view/textarea.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

// The area's text as screen readers walk it: its lines from the store, its rows as shown.
class StoreSource : public AccessibleTextSource
{
public:
    // Holds a pointer to the area and a reference to its store and copies no text, so it must not
    // outlive the area; the methods below make one as a temporary for a single query.
    explicit StoreSource(const TextArea *area)
        : m_area(area)
        , m_store(area->store())
    {}
    qsizetype length() const override { return m_store.size(); }
    QString text(qsizetype from, qsizetype to) const override { return m_store.text(from, to); }
    // The store's line length leaves the break out and withBreak() adds it, so that lines tile the
    // text: "ab\ncd" gives 0 to 3 for positions 0 to 2, and 3 to 5 after that.
    std::pair<qsizetype, qsizetype> lineAround(qsizetype position) const override
    {
        const qsizetype line = m_store.lineAt(position);
        const qsizetype start = m_store.lineStart(line);
        return {start, withBreak(start + m_store.lineLength(line))};
    }
    // Only a row that ends its line has a break after it. If "one two\nx" wraps after the space,
    // its first row stays 0 to 4, while the second grows from 4 to 7 into 4 to 8.
    std::pair<qsizetype, qsizetype> rowAround(qsizetype position) const override
    {
        const auto [start, end] = m_area->rowAround(position);
        return {start, withBreak(end)};
    }

private:
    // Where a unit that ends at `end` ends with the line break that follows it, if one does.
    qsizetype withBreak(qsizetype end) const
    {
        // The size is checked first because there is no character to read at the end of the text.
        return end < m_store.size() && m_store.text(end, end + 1) == u"\n" ? end + 1 : end;
    }

    const TextArea *m_area;
    const TextStore &m_store;
};

// Holds no copy of the text, caret or selection: the methods ask the area and its store when
// called, so answers follow edits. Store positions go through accessibleOffset() where they leave
// as the interface's int offsets.
class AccessibleTextArea : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleTextArea(TextArea *area)
        : QAccessibleWidget(area, QAccessible::EditableText)
    {}

    // The static cast holds because the constructor takes nothing but a TextArea.
    TextArea *area() const { return static_cast<TextArea *>(widget()); }
    const TextStore &store() const { return area()->store(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Each base is a subobject with an address of its own, and the caller gets a bare void
        // pointer. The casts pick the right address; a plain `this` would point at the wrong base.
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return store().text(0, store().size());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !area()->isReadOnly();
        s.readOnly = area()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // Text.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The area has one selection at most, so any index but 0 reports 0, 0, as does an area
        // with nothing selected.
        if (selectionIndex == 0 && area()->hasSelection()) {
            *startOffset = accessibleOffset(area()->selectionStart());
            *endOffset = accessibleOffset(area()->selectionEnd());
        }
    }
    int selectionCount() const override { return area()->hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // With room for one selection only, adding one replaces the one there is.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        // Setting the caret to where it already stands is what drops the selection; this relies on
        // setCursorPosition() clearing it.
        if (selectionIndex == 0)
            area()->setCursorPosition(area()->cursorPosition());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            area()->setSelection(startOffset, endOffset);
    }
    int cursorPosition() const override { return accessibleOffset(area()->cursorPosition()); }
    void setCursorPosition(int position) override { area()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const qsizetype size = store().size();
        // The end is clamped against the clamped start, which keeps the bounds of std::clamp in
        // order. In a text of 10, -3 to 4 reads 0 to 4, 8 to 20 reads 8 to 10, and the reversed 6
        // to 2 reads nothing.
        const qsizetype from = std::clamp<qsizetype>(startOffset, 0, size);
        return store().text(from, std::clamp<qsizetype>(endOffset, from, size));
    }
    int characterCount() const override { return accessibleOffset(store().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect rect = area()->characterRect(offset);
        if (rect.isNull())
            return rect;
        // The area answers in viewport coordinates and screen readers expect screen ones; only the
        // corner needs mapping, as the size stays the same.
        return QRect(area()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = area()->viewport()->mapFromGlobal(point);
        if (!area()->viewport()->rect().contains(local))
            return -1;
        return accessibleOffset(area()->positionAt(local));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The substring becomes the area's selection, so whatever was selected before no longer
        // is.
        area()->setSelection(startIndex, endIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // The viewport paints the text, in the area's font and colours.
        return accessibleTextAttributesAt(area()->viewport(), offset, characterCount(), startOffset,
                                          endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        // The temporary source lives until the call returns. Going through it, rather than the
        // QString overload, avoids copying the whole text and lets line units follow the wrapped
        // rows.
        return accessibleTextUnit(StoreSource(area()), offset, type, TextUnitPlace::At, startOffset,
                                  endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return accessibleTextUnit(StoreSource(area()), offset, type, TextUnitPlace::Before,
                                  startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return accessibleTextUnit(StoreSource(area()), offset, type, TextUnitPlace::After,
                                  startOffset, endOffset);
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override
    {
        // Deleting replaces a range with nothing and inserting replaces an empty range, so both
        // pass the read-only check in replaceText().
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (!area()->isReadOnly())
            area()->replaceText(startOffset, endOffset, text);
    }
};

QAccessibleInterface *createAccessible(const QString &, QObject *object)
{
    // Qt offers its factories objects of many kinds. Returning null leaves the others to them; an
    // interface returned here is registered and later deleted by Qt.
    if (auto *area = qobject_cast<TextArea *>(object))
        return new AccessibleTextArea(area);
    return nullptr;
}

} // namespace

void installTextAreaAccessibility()
{
    // A static's initializer runs once, on the first call, so calling this again installs nothing
    // more.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
