// SPDX-License-Identifier: MIT
#include "textannounce.h"

#include <QAccessible>

#include <algorithm>
#include <limits>

namespace {

// Accessibility counts in int; a text beyond that is seen up to there.
int toInt(qsizetype value)
{
    return int(std::min<qsizetype>(value, std::numeric_limits<int>::max()));
}

// Texts longer than this are announced as changed without their characters, which a screen
// reader then reads back as it needs them.
constexpr qsizetype announcedLength = 1 << 20;

} // namespace

void AnnounceTextChange(QObject *area, qsizetype position, qsizetype removed, qsizetype added,
                        const std::function<QString()> &addedText)
{
    if (!QAccessible::isActive() || (removed == 0 && added == 0))
        return;
    if (removed > announcedLength || added > announcedLength) {
        QAccessibleEvent event(area, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
        return;
    }
    const int at = toInt(position);
    // The removed characters are gone; their number is what a screen reader needs.
    const QString removedText(removed, u' ');
    if (removed == 0) {
        QAccessibleTextInsertEvent event(area, at, addedText());
        QAccessible::updateAccessibility(&event);
    } else if (added == 0) {
        QAccessibleTextRemoveEvent event(area, at, removedText);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(area, at, removedText, addedText());
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceCaret(QObject *area, qsizetype position)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(area, toInt(position));
    QAccessible::updateAccessibility(&event);
}

void AnnounceSelection(QObject *area, qsizetype start, qsizetype end, qsizetype caret)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent event(area, toInt(start), toInt(end));
    event.setCursorPosition(toInt(caret));
    QAccessible::updateAccessibility(&event);
}
