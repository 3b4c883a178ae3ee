// SPDX-License-Identifier: MIT
#pragma once

#include "text/store/textstore.h"

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

// A text the undo history keeps, in 16 bytes: a short one (a deleted character, or a few deleted
// a key at a time) as its own UTF-8, a longer one as a shared hold on the chunks its store gave
// up, so that a one-character step allocates nothing for its text and a long text can be kept in
// several places (the history and the primary selection) without a copy. Chunks that are held
// are never changed: whoever wants them changed gets them to itself, or a copy when they are
// shared.
class KeptText
{
public:
    KeptText() noexcept;
    // Takes over `text`'s chunks, or its bytes when it is short, leaving it empty; should holding
    // the chunks fail (std::bad_alloc), `text` stays as it was.
    explicit KeptText(TextStore &&text);
    KeptText(KeptText &&other) noexcept;
    KeptText &operator=(KeptText &&other) noexcept;
    KeptText(const KeptText &) = delete;
    KeptText &operator=(const KeptText &) = delete;
    ~KeptText();

    // The same text, kept once more: a long one's chunks are shared, not copied.
    KeptText share() const noexcept;
    bool sharesChunksWith(const KeptText &other) const noexcept
    {
        return holdsChunks() && other.holdsChunks()
            && m_form.sharedText.chunks == other.m_form.sharedText.chunks;
    }

    qsizetype size() const; // UTF-16 units
    qsizetype lineCount() const; // line breaks + 1
    QString text() const;
    // Units [from, to) of the text, as UTF-16 or as UTF-8 ('\n' breaks).
    QString text(qsizetype from, qsizetype to) const;
    QByteArray utf8(qsizetype from, qsizetype to) const;
    // Hands the text over as a store, leaving this one empty; a short text, or chunks shared with
    // another, are copied into chunks of `chunkBytes`, and should that fail (std::bad_alloc) the
    // text stays here.
    TextStore take(qsizetype chunkBytes);
    // Puts `after`'s text after this one's, or `before`'s before it, leaving the other empty; a
    // joined text too long to be short gets chunks of `chunkBytes`, and should that fail
    // (std::bad_alloc) both stay as they were.
    void append(KeptText &&after, qsizetype chunkBytes);
    void prepend(KeptText &&before, qsizetype chunkBytes);

private:
    static constexpr qsizetype maxShort = 15;
    static constexpr quint8 sharedTag = 0xFF;

    // The chunks of a long text, held by every KeptText that keeps it.
    struct Chunks : QSharedData
    {
        explicit Chunks(TextStore &&chunks) noexcept
            : text(std::move(chunks))
        {}
        TextStore text;
    };
    using ChunksHold = QExplicitlySharedDataPointer<Chunks>;

    // The two forms begin alike, with the byte that tells them apart: a short text's length, or
    // sharedTag.
    struct Short
    {
        quint8 length = 0;
        char bytes[maxShort] = {};
    };
    struct Shared
    {
        quint8 tag = sharedTag;
        ChunksHold chunks;
    };

    bool holdsChunks() const { return m_form.shortText.length == sharedTag; }
    // Whether the chunks are this one's alone, to take over or change.
    bool holdsChunksAlone() const
    {
        return holdsChunks() && m_form.sharedText.chunks->ref.loadRelaxed() == 1;
    }
    const TextStore &chunks() const { return m_form.sharedText.chunks->text; }
    QByteArrayView shortBytes() const
    {
        return QByteArrayView(m_form.shortText.bytes, m_form.shortText.length);
    }
    void hold(ChunksHold &&chunks) noexcept;
    void becomeShort() noexcept;
    // The chunks held, as a store of this one's own: taken over when no other holds them, copied
    // otherwise. This one is left empty.
    TextStore ownChunks();
    void join(KeptText &&other, qsizetype chunkBytes, bool otherFirst);

    // Which of the two is alive, the constructors, the assignment and the destructor tell.
    union Form {
        Form() noexcept
            : shortText()
        {}
        ~Form() {}
        Short shortText;
        Shared sharedText;
    } m_form;
};
