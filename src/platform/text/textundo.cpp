// SPDX-License-Identifier: MIT
#include "textundo.h"

// Keeps the undo history as one flat list of edits that the steps cut into ranges, with a count of
// the steps now done. A new edit first tries to join the last step; failing that, undone steps are
// dropped and it starts its own. Undo and redo only move the count and hand out a step's edits,
// whose sides the caller must swap before the history is used again.
bool TextUndoStack::merge(TextEdit &edit, Kind kind)
{
    if (m_done == 0 || m_done != qsizetype(m_steps.size()) || kind == Kind::Other)
        return false;
    if (m_steps.back().kind != kind)
        return false;
    // A step that can still be joined has exactly one edit, since recordWithLast() turns its step
    // into Kind::Other.
    TextEdit &previous = m_edits.back();
    // A line break taken out is a step of its own, as Qt's editor has it.
    const auto removesBreak = [](const TextEdit &e) {
        return e.other.lineCount() > 1;
    };
    if (kind != Kind::Typing && (removesBreak(edit) || removesBreak(previous)))
        return false;
    switch (kind) {
    case Kind::Typing:
        if (edit.other.size() != 0 || edit.position != previous.position + previous.held)
            return false;
        previous.held += edit.held;
        return true;
    case Kind::Backspace:
        // Backspace at 5 and then at 4, one unit each: 4 + 1 == 5, so the removed text goes in
        // front.
        if (previous.held != 0 || edit.position + edit.other.size() != previous.position)
            return false;
        previous.position = edit.position;
        previous.other.prepend(std::move(edit.other));
        return true;
    case Kind::Delete:
        if (previous.held != 0 || edit.position != previous.position)
            return false;
        previous.other.append(std::move(edit.other));
        return true;
    case Kind::Other:
        break;
    }
    return false;
}

void TextUndoStack::dropRedo()
{
    if (m_done < qsizetype(m_steps.size())) {
        // Has to come before the resize, which discards the step whose `first` is read here.
        m_edits.erase(m_edits.begin() + m_steps[m_done].first, m_edits.end());
        m_steps.resize(m_done);
    }
}

void TextUndoStack::record(TextEdit edit, Kind kind)
{
    if (merge(edit, kind))
        return;
    dropRedo();
    m_edits.push_back(std::move(edit));
    try {
        m_steps.push_back(Step{qsizetype(m_edits.size()) - 1, kind});
    } catch (...) {
        // Left in the list, the edit would count as part of the step before it.
        m_edits.pop_back();
        throw;
    }
    m_done = qsizetype(m_steps.size());
}

void TextUndoStack::recordWithLast(TextEdit edit)
{
    if (m_done == 0 || m_done != qsizetype(m_steps.size())) {
        record(std::move(edit), Kind::Other);
        return;
    }
    m_edits.push_back(std::move(edit));
    m_steps.back().kind = Kind::Other;
}

void TextUndoStack::clear()
{
    // A long history's room goes back with it.
    m_edits = std::vector<TextEdit>();
    m_steps = std::vector<Step>();
    m_done = 0;
}

std::span<TextEdit> TextUndoStack::editsOf(qsizetype step)
{
    // With firsts 0, 1, 3 and four edits, step 1 has edits 1 and 2, and the last step just edit 3.
    const qsizetype end = step + 1 < qsizetype(m_steps.size()) ? m_steps[step + 1].first
                                                               : qsizetype(m_edits.size());
    return std::span<TextEdit>(m_edits).subspan(size_t(m_steps[step].first),
                                                size_t(end - m_steps[step].first));
}

std::span<TextEdit> TextUndoStack::takeUndo()
{
    return editsOf(--m_done);
}

std::span<TextEdit> TextUndoStack::takeRedo()
{
    return editsOf(m_done++);
}
