// SPDX-License-Identifier: MIT
#pragma once

#include "sysutils/textcodec.h"

#include <QList>
#include <QObject>

class QTextDocument;

// The breaks of a text area's document that are no line breaks (see BlockJoin), kept in step
// with every change to the document: a join moves with the text after it, goes when the break
// it names is deleted, and comes back when that deletion is undone (or its undoing redone).
class BlockJoinTracker : public QObject
{
    Q_OBJECT

public:
    explicit BlockJoinTracker(QTextDocument *document);

    const QList<BlockJoin> &joins() const { return m_joins; }
    // Joins at positions counted from `offset`, all after the present ones.
    void append(const QList<BlockJoin> &joins, int offset);
    // Joins of text about to be put in at `position`, taken in with the change that puts it
    // there, which an edit block around it may hold back until the block ends.
    void expectInsertion(int position, const QList<BlockJoin> &joins);
    void clear();

private:
    // Joins a change took away, for undoing it.
    struct Dropped
    {
        int position;
        int removed;
        int added;
        QList<BlockJoin> joins; // positions counted from `position`
    };

    void contentsChanged(int position, int removed, int added);
    void insert(const QList<BlockJoin> &joins, int offset);
    bool restore(int position, int removed, int added);
    bool isBlockStart(int position) const;

    QTextDocument *m_document;
    QList<BlockJoin> m_joins;
    QList<Dropped> m_dropped;
    bool m_commandAdded = false;
    int m_expectedPosition = -1;
    QList<BlockJoin> m_expected;
};
