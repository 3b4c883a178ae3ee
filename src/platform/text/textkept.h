// SPDX-License-Identifier: MIT
#pragma once

#include "text/textstore.h"

#include <QString>

// A text the undo history keeps, in 16 bytes: a short one (a deleted character, or a few deleted
// a key at a time) as its own UTF-8, a longer one as the chunks its store gave up, so that a
// one-character step allocates nothing for its text.
class KeptText
{
public:
    KeptText() noexcept;
    // Takes over `text`'s chunks, or its bytes when it is short, leaving it empty.
    explicit KeptText(TextStore &&text) noexcept;
    KeptText(KeptText &&other) noexcept;
    KeptText &operator=(KeptText &&other) noexcept;
    KeptText(const KeptText &) = delete;
    KeptText &operator=(const KeptText &) = delete;
    ~KeptText();

    qsizetype size() const; // UTF-16 units
    qsizetype lineCount() const; // line breaks + 1
    QString text() const;
    // Hands the text over as a store, leaving this one empty; a short text gets chunks of
    // `chunkBytes`, and should that fail (std::bad_alloc) it stays here.
    TextStore take(qsizetype chunkBytes);
    // Puts `after`'s text after this one's, or `before`'s before it, leaving the other empty; a
    // joined text too long to be short gets chunks of `chunkBytes`, and should that fail
    // (std::bad_alloc) both stay as they were.
    void append(KeptText &&after, qsizetype chunkBytes);
    void prepend(KeptText &&before, qsizetype chunkBytes);

private:
    static constexpr qsizetype maxShort = 15;
    static constexpr quint8 holdingChunks = 0xFF;

    bool holdsChunks() const { return m_length == holdingChunks; }
    QByteArrayView shortBytes() const { return QByteArrayView(m_bytes, m_length); }
    void holdChunks(TextStore &&text) noexcept;
    // The chunks held as a store of their own (an empty one for a short text), which this one
    // no longer holds.
    TextStore releaseChunks() noexcept;
    // The chunks held, lent as a store, which must be given back before it goes.
    TextStore lent() const noexcept;
    static void giveBack(TextStore &lent) noexcept;
    void join(KeptText &&other, qsizetype chunkBytes, bool otherFirst);

    // A short text's bytes, or its chunks' tree and their size.
    alignas(void *) char m_bytes[maxShort] = {};
    quint8 m_length = 0; // of the short text, or holdingChunks
};
