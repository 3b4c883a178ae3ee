// SPDX-License-Identifier: MIT
#include "textundo.h"

#include <algorithm>
#include <new>

// Keeps the edits of a text as one row, in blocks, where those below m_done can be undone and
// those from m_done to m_count redone. record() first tries to fold a new edit into the last one
// through merge(), and otherwise drops the redoable edits and pushes it as a step of its own.
// recordWithLast() adds an edit to the step before it by noting its index in m_continuing, which
// stays in ascending order for the binary searches. takeUndo() and takeRedo() move m_done across a
// whole step and hand out its range.
TextUndoStack::TextUndoStack(qsizetype chunkBytes)
    : m_chunkBytes(chunkBytes)
{}

bool TextUndoStack::merge(TextEdit &edit, Kind kind)
{
    if (m_done == 0 || m_done != m_count || kind == Kind::Other || kind == Kind::Commit)
        return false;
    // Typing may run on from a commit; m_lastKind then stays Commit, so further typing still
    // joins.
    if (m_lastKind != kind && !(kind == Kind::Typing && m_lastKind == Kind::Commit))
        return false;
    // The text that went in last, past the caret's place kept after it.
    qsizetype last = m_count - 1;
    if (at(last).marksCaret() && continuesStep(last))
        --last;
    TextEdit &previous = at(last);
    // A line break taken out is a step of its own, as Qt's editor has it.
    const auto removesBreak = [](const TextEdit &e) {
        return e.other.lineCount() > 1;
    };
    if (kind != Kind::Typing && (removesBreak(edit) || removesBreak(previous)))
        return false;
    try {
        switch (kind) {
        case Kind::Typing:
            // Typing must start where the held text ends: 3 units held at position 5 are continued
            // only at 8.
            if (edit.other.size() != 0 || previous.held == 0
                || edit.position != previous.position + previous.held)
                return false;
            previous.held += edit.held;
            return true;
        case Kind::Backspace:
            if (previous.held != 0 || edit.position + edit.other.size() != previous.position)
                return false;
            // The position moves only once the texts are joined, so a throw here leaves it as it
            // was.
            previous.other.prepend(std::move(edit.other), m_chunkBytes);
            previous.position = edit.position;
            return true;
        case Kind::Delete:
            if (previous.held != 0 || edit.position != previous.position)
                return false;
            previous.other.append(std::move(edit.other), m_chunkBytes);
            return true;
        case Kind::Commit:
        case Kind::Other:
            break;
        }
    } catch (const std::bad_alloc &) {
        // Short of room to join the texts, the edit is a step of its own.
    }
    return false;
}

bool TextUndoStack::continuesStep(qsizetype edit) const
{
    return std::binary_search(m_continuing.begin(), m_continuing.end(), edit);
}

void TextUndoStack::push(TextEdit &&edit)
{
    if (m_count == qsizetype(m_blocks.size()) * editsPerBlock) {
        std::unique_ptr<TextEdit[]> block(new TextEdit[editsPerBlock]);
        m_blocks.push_back(std::move(block));
    }
    at(m_count) = std::move(edit);
    ++m_count;
}

void TextUndoStack::dropRedo()
{
    // The last block kept may still hold dropped edits, so they are emptied one by one; the resize
    // frees only whole blocks.
    for (qsizetype edit = m_done; edit < m_count; ++edit)
        at(edit) = TextEdit();
    m_count = m_done;
    m_blocks.resize(size_t((m_count + editsPerBlock - 1) / editsPerBlock));
    m_continuing.erase(std::lower_bound(m_continuing.begin(), m_continuing.end(), m_done),
                       m_continuing.end());
}

void TextUndoStack::record(TextEdit edit, Kind kind)
{
    if (merge(edit, kind))
        return;
    dropRedo();
    push(std::move(edit));
    m_done = m_count;
    m_lastKind = kind;
}

void TextUndoStack::recordWithLast(TextEdit edit)
{
    if (m_done == 0 || m_done != m_count) {
        record(std::move(edit), Kind::Other);
        return;
    }
    // Noted first, so that a failed push has only this entry to take back.
    m_continuing.push_back(m_count);
    try {
        push(std::move(edit));
    } catch (...) {
        m_continuing.pop_back();
        throw;
    }
    m_done = m_count;
}

void TextUndoStack::clear()
{
    // A long history's room goes back with it.
    m_blocks = std::vector<std::unique_ptr<TextEdit[]>>();
    m_count = 0;
    m_continuing = std::vector<qsizetype>();
    m_done = 0;
    m_lastKind = Kind::Other;
}

TextUndoStack::Edits TextUndoStack::takeUndo()
{
    const qsizetype end = m_done;
    qsizetype first = end - 1;
    // Stops at 0 at the latest, as the first edit never continues another. With 4 edits done and 2
    // and 3 continuing, the range is [1, 4).
    while (continuesStep(first))
        --first;
    m_done = first;
    return Edits(this, first, end);
}

TextUndoStack::Edits TextUndoStack::takeRedo()
{
    const qsizetype first = m_done;
    qsizetype end = first + 1;
    while (end < m_count && continuesStep(end))
        ++end;
    m_done = end;
    return Edits(this, first, end);
}
