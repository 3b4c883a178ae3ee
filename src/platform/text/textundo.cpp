// SPDX-License-Identifier: MIT
#include "textundo.h"

bool TextUndoStack::merge(const TextEdit &edit, Kind kind)
{
    if (m_done == 0 || m_done != qsizetype(m_steps.size()) || kind == Kind::Other)
        return false;
    Step &last = m_steps.back();
    if (last.kind != kind)
        return false;
    TextEdit &previous = last.edits.back();
    switch (kind) {
    case Kind::Typing:
        if (!edit.removed.isEmpty() || edit.position != previous.position + previous.added.size())
            return false;
        previous.added += edit.added;
        return true;
    case Kind::Backspace:
        if (!previous.added.isEmpty() || edit.position + edit.removed.size() != previous.position)
            return false;
        previous.position = edit.position;
        previous.removed.prepend(edit.removed);
        return true;
    case Kind::Delete:
        if (!previous.added.isEmpty() || edit.position != previous.position)
            return false;
        previous.removed += edit.removed;
        return true;
    case Kind::Other:
        break;
    }
    return false;
}

void TextUndoStack::record(TextEdit edit, Kind kind)
{
    if (merge(edit, kind))
        return;
    m_steps.resize(m_done);
    m_steps.push_back(Step{{std::move(edit)}, kind});
    m_done = qsizetype(m_steps.size());
}

void TextUndoStack::recordWithLast(TextEdit edit)
{
    if (m_done == 0 || m_done != qsizetype(m_steps.size())) {
        record(std::move(edit), Kind::Other);
        return;
    }
    m_steps.back().edits.push_back(std::move(edit));
    m_steps.back().kind = Kind::Other;
}

void TextUndoStack::clear()
{
    m_steps.clear();
    m_done = 0;
}

const std::vector<TextEdit> &TextUndoStack::takeUndo()
{
    return m_steps[--m_done].edits;
}

const std::vector<TextEdit> &TextUndoStack::takeRedo()
{
    return m_steps[m_done++].edits;
}
