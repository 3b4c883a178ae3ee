// SPDX-License-Identifier: MIT
#include "textannounce.h"

#include <QAccessible>

namespace {

// Texts longer than this are announced as changed without their characters, which a screen
// reader then reads back as it needs them.
constexpr qsizetype announcedLength = 1 << 20;

} // namespace

// Turns changes of the text, caret and selection into Qt accessibility events, and returns early
// while accessibility is inactive. A text change becomes an insert, remove or update event
// depending on which sides are empty, with positions capped to int.
void announceTextChange(QObject *area, qsizetype position, qsizetype removed,
                        const std::function<QString()> &removedText, qsizetype added,
                        const std::function<QString()> &addedText)
{
    if (!QAccessible::isActive() || (removed == 0 && added == 0))
        return;
    // One side over the limit is enough to leave out both, and neither callback is called.
    if (!announcesCharacters(removed) || !announcesCharacters(added)) {
        QAccessibleEvent event(area, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    const int at = accessibleOffset(position);
    if (removed == 0) {
        QAccessibleTextInsertEvent event(area, at, addedText());
        QAccessible::updateAccessibility(&event);
    } else if (added == 0) {
        QAccessibleTextRemoveEvent event(area, at, removedText());
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(area, at, removedText(), addedText());
        QAccessible::updateAccessibility(&event);
    }
}

bool announcesCharacters(qsizetype length)
{
    // False also while nothing listens, so a caller then needn't keep removed text; a length of
    // exactly the limit still passes.
    return QAccessible::isActive() && length <= announcedLength;
}

void announceCaret(QObject *area, qsizetype position)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(area, accessibleOffset(position));
    QAccessible::updateAccessibility(&event);
}

void announceSelection(QObject *area, qsizetype start, qsizetype end, qsizetype caret)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent event(area, accessibleOffset(start), accessibleOffset(end));
    // The event puts the cursor at `end` by itself, which is wrong for a selection made backwards:
    // from 8 to 3 the caret is at 3.
    event.setCursorPosition(accessibleOffset(caret));
    QAccessible::updateAccessibility(&event);
}
