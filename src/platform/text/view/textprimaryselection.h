// SPDX-License-Identifier: MIT
#pragma once

#include <QMimeData>
#include <QPointer>

#include <optional>

class KeptText;
class TextStore;

// The text area's part in the primary selection of window systems that have one (X11): what the
// user selects is offered to other programs at once, but read from the store only when one of
// them asks for it, so that selecting a whole big text costs nothing.
//
// An offer stands for the text that was selected, not for what comes to lie between its
// positions later, so that it can still be pasted with the middle button after the selection was
// cleared, typed over or deleted, as in Qt's own editors. Edits before or after it move it along,
// the text unchanged. What an edit inside it takes out of the store, the offer keeps by reference
// to the chunks the store gave up, as the undo history does, whatever its size. Another text in
// the area or the area going away ends the store's part in it: what the offer still reads from
// the store is copied then when it is up to `copiedUnits`; a larger offer is given up (no program
// holds the primary selection then), as copying it at that moment would take the memory and the
// time the offer saved, on a key that has nothing to do with it.
class PrimarySelection
{
public:
    // The most text, in UTF-16 units, that an offer is copied with when the store changes under
    // it: far more than anyone selects to paste with the middle button, and within a few
    // megabytes of UTF-8.
    static constexpr qsizetype copiedUnits = qsizetype(1) << 20;

    explicit PrimarySelection(const TextStore &store)
        : m_store(store)
    {}
    PrimarySelection(const PrimarySelection &) = delete;
    PrimarySelection &operator=(const PrimarySelection &) = delete;
    ~PrimarySelection() { letGo(); }

    // Offers [from, to) of the store as the primary selection, where there is one.
    void offer(qsizetype from, qsizetype to);
    // Before [from, to) of the store is replaced with `added` units. True when the edit reaches
    // inside the offer, which then wants the text taken out: replaced() gives it once the edit is
    // made, giveUp() tells that it failed.
    bool aboutToReplace(qsizetype from, qsizetype to, qsizetype added) noexcept;
    void replaced(const KeptText &removed) noexcept;
    // Before a kept text (undone or redone) goes back into the store, and after it went in at
    // `at`: an offer that keeps some of it reads it from the store again, so that the store gets
    // the chunks without a copy. Should the edit fail in between, giveUp() follows.
    void aboutToPutBack(const KeptText &text) noexcept;
    void putBack(qsizetype at) noexcept;
    // Ends the store's part in the offer, before its text changes: the offer keeps a copy of what
    // it still reads from the store, or is given up.
    void letGo() noexcept;
    // After an edit that failed part way: the store may no longer hold the offered text where the
    // offer says.
    void giveUp() noexcept;

private:
    const TextStore &m_store;
    // The offer the store still stands behind; the clipboard deletes it when another takes its
    // place.
    QPointer<QMimeData> m_offered;
    // The edit inside the offer that replaced() is awaited for.
    struct Edit
    {
        qsizetype from;
        qsizetype to;
        qsizetype added;
    };
    std::optional<Edit> m_pending;
};
