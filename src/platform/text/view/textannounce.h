// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <limits>

class QObject;

// Accessibility counts in int; a text beyond that is seen up to there.
inline int accessibleOffset(qsizetype value)
{
    return int(std::min<qsizetype>(value, std::numeric_limits<int>::max()));
}

// What a text area tells screen readers as it changes; each costs nothing while none listens.
// [position, position + removed) gave way to `added` characters; `removedText` gives the removed
// characters and `addedText` the added ones, each called only when they are told.
void announceTextChange(QObject *area, qsizetype position, qsizetype removed,
                        const std::function<QString()> &removedText, qsizetype added,
                        const std::function<QString()> &addedText);
// Whether a change of `length` characters is told with its characters: only then need an edit
// keep what it removes for announceTextChange.
bool announcesCharacters(qsizetype length);
void announceCaret(QObject *area, qsizetype position);
void announceSelection(QObject *area, qsizetype start, qsizetype end, qsizetype caret);
