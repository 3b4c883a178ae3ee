// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <vector>

// One change of the text: at `position`, `removed` gave way to `added`.
struct TextEdit
{
    qsizetype position = 0;
    QString removed;
    QString added;
};

// The undo history of a text area. A step is one or more edits undone together. As Qt's text
// widgets group it, typing that goes on where the last typing ended joins that step, and so do
// Backspace after Backspace and Delete after Delete; every other edit is a step of its own.
class TextUndoStack
{
public:
    enum class Kind { Typing, Backspace, Delete, Other };

    // Records `edit` (already made), dropping whatever could be redone.
    void record(TextEdit edit, Kind kind);
    // Records `edit` as part of the step the last record() began (a move by dragging).
    void recordWithLast(TextEdit edit);
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < qsizetype(m_steps.size()); }
    // The edits of the step to undo or redo, in the order they were made; the stack counts the
    // step as undone or redone.
    const std::vector<TextEdit> &takeUndo();
    const std::vector<TextEdit> &takeRedo();

private:
    struct Step
    {
        std::vector<TextEdit> edits;
        Kind kind;
    };
    bool merge(const TextEdit &edit, Kind kind);

    std::vector<Step> m_steps;
    qsizetype m_done = 0;
};
