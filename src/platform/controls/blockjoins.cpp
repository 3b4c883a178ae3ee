// SPDX-License-Identifier: MIT
#include "blockjoins.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace {

// Changes further back than this are not expected to be undone with their joins.
constexpr qsizetype maxDropped = 64;

} // namespace

BlockJoinTracker::BlockJoinTracker(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    connect(document, &QTextDocument::contentsChange, this, &BlockJoinTracker::contentsChanged);
    connect(document, &QTextDocument::undoCommandAdded, this, [this] { m_commandAdded = true; });
}

void BlockJoinTracker::append(const QList<BlockJoin> &joins, int offset)
{
    m_joins.reserve(m_joins.size() + joins.size());
    for (const BlockJoin &join : joins)
        m_joins.append({join.position + offset, join.separator});
}

void BlockJoinTracker::insert(const QList<BlockJoin> &joins, int offset)
{
    const qsizetype at
        = std::lower_bound(m_joins.begin(), m_joins.end(), offset + 1,
                           [](const BlockJoin &join, int p) { return join.position < p; })
        - m_joins.begin();
    m_joins.insert(at, joins.size(), BlockJoin{});
    for (qsizetype i = 0; i < joins.size(); ++i)
        m_joins[at + i] = {joins[i].position + offset, joins[i].separator};
}

void BlockJoinTracker::expectInsertion(int position, const QList<BlockJoin> &joins)
{
    m_expectedPosition = position;
    m_expected = joins;
}

void BlockJoinTracker::clear()
{
    m_joins.clear();
    m_dropped.clear();
}

void BlockJoinTracker::contentsChanged(int position, int removed, int added)
{
    // An edit announces its step in the undo history before its change; undo and redo, and
    // typing that goes on the last step, announce none. Without a history nothing is undone.
    const bool undoOrRedo = !m_commandAdded && m_document->isUndoRedoEnabled();
    m_commandAdded = false;
    if (!m_document->isUndoRedoEnabled())
        m_dropped.clear();
    const bool expected = m_expectedPosition == position;
    if (m_joins.isEmpty() && m_dropped.isEmpty() && !expected)
        return;

    // Joins up to `position` name breaks before the change.
    auto it = std::upper_bound(m_joins.begin(), m_joins.end(), position,
                               [](int p, const BlockJoin &join) { return p < join.position; });
    auto kept = it;
    Dropped dropped{position, removed, added, {}};
    for (; it != m_joins.end(); ++it) {
        BlockJoin join = *it;
        if (join.position <= position + removed) {
            // The break lay in the changed range. A change of format only leaves it in place.
            if (removed != added || !isBlockStart(join.position)) {
                dropped.joins.append({join.position - position, join.separator});
                continue;
            }
        } else {
            join.position += added - removed;
        }
        *kept++ = join;
    }
    m_joins.erase(kept, m_joins.end());
    if (expected) {
        insert(m_expected, position);
        m_expectedPosition = -1;
        m_expected.clear();
    }

    if (undoOrRedo && restore(position, removed, added))
        return;
    if (!dropped.joins.isEmpty()) {
        m_dropped.append(dropped);
        if (m_dropped.size() > maxDropped)
            m_dropped.removeFirst();
    }
}

bool BlockJoinTracker::restore(int position, int removed, int added)
{
    // The undone change is the latest one that took the same range away.
    for (qsizetype i = m_dropped.size() - 1; i >= 0; --i) {
        const Dropped &dropped = m_dropped[i];
        if (dropped.position != position || dropped.removed != added || dropped.added != removed)
            continue;
        QList<BlockJoin> joins;
        for (const BlockJoin &join : dropped.joins) {
            if (isBlockStart(position + join.position))
                joins.append(join);
        }
        insert(joins, position);
        m_dropped.remove(i);
        return true;
    }
    return false;
}

bool BlockJoinTracker::isBlockStart(int position) const
{
    return m_document->findBlock(position).position() == position;
}
