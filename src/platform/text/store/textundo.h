// SPDX-License-Identifier: MIT
#pragma once

#include "text/store/textkept.h"

#include <memory>
#include <vector>

// One change of the text at `position`: a text went in where another one was. The store holds one
// of the two, `held` units long; the other is `other`, kept as the chunks the store gave up (a
// short one as its bytes), so that the history copies no more than a few bytes of text. While the
// change is done the store holds what went in and `other` is what it replaced; undoing it puts
// `other` back and keeps what it takes out instead.
// An edit that changes nothing marks where the caret stood before the step it belongs to.
struct TextEdit
{
    qsizetype position = 0;
    qsizetype held = 0;
    KeptText other;

    bool marksCaret() const { return held == 0 && other.size() == 0; }
};

// The undo history of a text area. A step is one or more edits undone together. As Qt's text
// widgets group it, typing that goes on where the last typing or input method's text ended joins
// that step, and so do Backspace after Backspace and Delete after Delete, unless either takes out
// a line break; every other edit (an input method's text among them) is a step of its own, and
// nothing joins a step that has been undone.
class TextUndoStack
{
public:
    enum class Kind { Typing, Commit, Backspace, Delete, Other };
    class Edits; // the edits of one step

    // The texts it joins are kept in chunks of `chunkBytes`, the size the text's own store has.
    explicit TextUndoStack(qsizetype chunkBytes = TextStore::defaultChunkBytes);

    // Records `edit` (already made, so its store holds what went in), dropping whatever could be
    // redone.
    void record(TextEdit edit, Kind kind);
    // Records `edit` as part of the step the last record() began (a move by dragging, an input
    // method's text apart from the selection it replaces).
    void recordWithLast(TextEdit edit);
    // Adds to the step recorded last where the caret stood before it, where undoing the step
    // puts it back.
    void recordCaret(qsizetype position) { recordWithLast(TextEdit{position, 0, KeptText()}); }
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_count; }
    // The edits of the step to undo or redo, in the order they were made, for the caller to swap
    // each one's sides; the stack counts the step as undone or redone.
    Edits takeUndo();
    Edits takeRedo();

private:
    TextEdit &at(qsizetype edit)
    {
        return m_blocks[size_t(edit / editsPerBlock)][size_t(edit % editsPerBlock)];
    }
    void push(TextEdit &&edit);
    bool merge(TextEdit &edit, Kind kind);
    bool continuesStep(qsizetype edit) const;
    void dropRedo();

    qsizetype m_chunkBytes;
    // The edits of all steps in order, in blocks of about a kilobyte: the history grows without
    // moving what it holds, and keeps no more room spare than one block.
    static constexpr qsizetype editsPerBlock = 31;
    std::vector<std::unique_ptr<TextEdit[]>> m_blocks;
    qsizetype m_count = 0;
    // The edits that belong to the step of the edit before them (a step is mostly one edit),
    // in order.
    std::vector<qsizetype> m_continuing;
    qsizetype m_done = 0; // the edits of the steps done
    Kind m_lastKind = Kind::Other; // of the step recorded last, as its first edit had it
};

class TextUndoStack::Edits
{
public:
    qsizetype size() const { return m_end - m_first; }
    TextEdit &operator[](qsizetype i) const { return m_stack->at(m_first + i); }

private:
    friend class TextUndoStack;
    Edits(TextUndoStack *stack, qsizetype first, qsizetype end)
        : m_stack(stack)
        , m_first(first)
        , m_end(end)
    {}
    TextUndoStack *m_stack;
    qsizetype m_first;
    qsizetype m_end;
};
