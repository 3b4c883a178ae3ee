#include "blockjoins.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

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

void BlockJoinTracker::contentsChanged(int position, int removed, int added)
{
    if (m_joins.isEmpty())
        return;
    // Joins up to `position` name breaks before the change.
    auto it = std::upper_bound(m_joins.begin(), m_joins.end(), position,
                               [](int p, const BlockJoin &join) { return p < join.position; });
    auto kept = it;
    for (; it != m_joins.end(); ++it) {
        BlockJoin join = *it;
        if (join.position <= position + removed) {
            // The break lay in the changed range. A change of format only leaves it in place.
            if (removed != added || !isBlockStart(join.position))
                continue;
        } else {
            join.position += added - removed;
        }
        *kept++ = join;
    }
    m_joins.erase(kept, m_joins.end());
}

bool BlockJoinTracker::isBlockStart(int position) const
{
    return m_document->findBlock(position).position() == position;
}
