// SPDX-License-Identifier: MIT
#pragma once

#include "text/textstore.h"

#include <span>
#include <vector>

// One change of the text at `position`: a text went in where another one was. The store holds one
// of the two, `held` units long; the other is `other`, kept as the chunks the store gave up, so
// that the history copies no text. While the change is done the store holds what went in and
// `other` is what it replaced; undoing it puts `other` back and keeps what it takes out instead.
struct TextEdit
{
    qsizetype position = 0;
    qsizetype held = 0;
    TextStore other;
};

// The undo history of a text area. A step is one or more edits undone together. As Qt's text
// widgets group it, typing that goes on where the last typing ended joins that step, and so do
// Backspace after Backspace and Delete after Delete, unless either takes out a line break; every
// other edit is a step of its own, and nothing joins a step that has been undone.
class TextUndoStack
{
public:
    enum class Kind { Typing, Backspace, Delete, Other };

    // Records `edit` (already made, so its store holds what went in), dropping whatever could be
    // redone.
    void record(TextEdit edit, Kind kind);
    // Records `edit` as part of the step the last record() began (a move by dragging).
    void recordWithLast(TextEdit edit);
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < qsizetype(m_steps.size()); }
    // The edits of the step to undo or redo, in the order they were made, for the caller to swap
    // each one's sides; the stack counts the step as undone or redone.
    std::span<TextEdit> takeUndo();
    std::span<TextEdit> takeRedo();

private:
    struct Step
    {
        qsizetype first; // its edits run from here to the next step's first
        Kind kind;
    };
    bool merge(TextEdit &edit, Kind kind);
    std::span<TextEdit> editsOf(qsizetype step);
    void dropRedo();

    // One list of edits for all steps, so that a step costs no allocation of its own.
    std::vector<TextEdit> m_edits;
    std::vector<Step> m_steps;
    qsizetype m_done = 0;
};
