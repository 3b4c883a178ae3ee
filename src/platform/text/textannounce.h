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
void AnnounceTextChange(QObject *area, qsizetype position, qsizetype removed,
                        const std::function<QString()> &removedText, qsizetype added,
                        const std::function<QString()> &addedText);
// Whether a change of `length` characters is told with its characters: only then need an edit
// keep what it removes for AnnounceTextChange.
bool AnnouncesCharacters(qsizetype length);
void AnnounceCaret(QObject *area, qsizetype position);
void AnnounceSelection(QObject *area, qsizetype start, qsizetype end, qsizetype caret);
