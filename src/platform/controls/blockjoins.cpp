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
}

void BlockJoinTracker::append(const QList<BlockJoin> &joins, int offset)
{
    m_joins.reserve(m_joins.size() + joins.size());
    for (const BlockJoin &join : joins)
        m_joins.append({join.position + offset, join.separator});
}

void BlockJoinTracker::clear()
{
    m_joins.clear();
    m_dropped.clear();
}

void BlockJoinTracker::contentsChanged(int position, int removed, int added)
{
    // Undo takes a step off the undo history; an edit, a redo or typing more never does.
    const int undoSteps = m_document->availableUndoSteps();
    const bool undo = undoSteps < m_undoSteps;
    m_undoSteps = undoSteps;
    if (m_joins.isEmpty() && m_dropped.isEmpty())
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

    if (undo && restore(position, removed, added))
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
                joins.append({position + join.position, join.separator});
        }
        const qsizetype at
            = std::lower_bound(m_joins.begin(), m_joins.end(), position + 1,
                               [](const BlockJoin &join, int p) { return join.position < p; })
            - m_joins.begin();
        m_joins.insert(at, joins.size(), BlockJoin{});
        std::copy(joins.begin(), joins.end(), m_joins.begin() + at);
        m_dropped.remove(i);
        return true;
    }
    return false;
}

bool BlockJoinTracker::isBlockStart(int position) const
{
    return m_document->findBlock(position).position() == position;
}
