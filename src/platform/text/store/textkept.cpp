// SPDX-License-Identifier: MIT
#include "textkept.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

// Keeps a text in one of two forms in the same 16 bytes and moves it between them. The byte at the
// front picks the form: a value up to 15 is the length of UTF-8 bytes held in place, 0xFF marks a
// counted pointer to chunks. Changes of form go through hold() and becomeShort(), which end the
// life of one union member before starting the other. Readers branch on the form, while take() and
// join() move chunks that have a single holder and copy them otherwise. The steps that may throw
// come before either text is changed.
static_assert(sizeof(KeptText) == 16);

namespace {

TextStore storeOf(QByteArrayView utf8, qsizetype chunkBytes)
{
    TextStoreBuilder builder(chunkBytes);
    builder.append(utf8);
    return builder.take();
}

TextStore copyOf(const TextStore &text, qsizetype chunkBytes)
{
    TextStoreBuilder builder(chunkBytes);
    text.forEachUtf8(0, text.size(), [&builder](QByteArrayView piece) { builder.append(piece); });
    return builder.take();
}

} // namespace

KeptText::KeptText() noexcept = default;

KeptText::KeptText(TextStore &&text)
{
    // Reading the form's first byte through either is sound only while both are laid out alike.
    static_assert(std::is_standard_layout_v<Short> && std::is_standard_layout_v<Shared>);
    // UTF-8 needs at least one byte per UTF-16 unit, so a text above 15 units cannot fit and is
    // not measured. One below may still be too long: 15 characters of three bytes make 45.
    qsizetype bytes = 0;
    if (text.size() <= maxShort)
        text.forEachUtf8(0, text.size(), [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    if (text.size() > maxShort || bytes > maxShort) {
        // Allocated before the chunks move: should it fail, `text` keeps them.
        auto *chunks = new Chunks(TextStore(text.chunkBytes()));
        chunks->text.swap(text);
        hold(ChunksHold(chunks));
        return;
    }
    // The new form is an empty short text, so its length doubles as the write offset.
    text.forEachUtf8(0, text.size(), [this](QByteArrayView piece) {
        std::memcpy(m_form.shortText.bytes + m_form.shortText.length, piece.data(),
                    size_t(piece.size()));
        m_form.shortText.length = quint8(m_form.shortText.length + piece.size());
    });
    text = TextStore(text.chunkBytes());
}

KeptText::KeptText(KeptText &&other) noexcept
{
    *this = std::move(other);
}

KeptText &KeptText::operator=(KeptText &&other) noexcept
{
    if (this == &other)
        return *this;
    // Moving the pointer out leaves `other` tagged as shared with a null pointer, so it must
    // become short before anything asks for its chunks.
    if (other.holdsChunks()) {
        hold(std::move(other.m_form.sharedText.chunks));
    } else {
        becomeShort();
        m_form.shortText = other.m_form.shortText;
    }
    other.becomeShort();
    return *this;
}

KeptText::~KeptText()
{
    becomeShort();
}

// The argument must not be this object's own pointer, which becomeShort() destroys before the new
// one is built from it.
void KeptText::hold(ChunksHold &&chunks) noexcept
{
    becomeShort();
    new (&m_form.sharedText) Shared{sharedTag, std::move(chunks)};
}

void KeptText::becomeShort() noexcept
{
    if (holdsChunks()) {
        std::destroy_at(&m_form.sharedText);
        new (&m_form.shortText) Short;
    } else {
        // The old bytes stay behind; only the length says what counts.
        m_form.shortText.length = 0;
    }
}

KeptText KeptText::share() const noexcept
{
    KeptText kept;
    if (holdsChunks())
        kept.hold(ChunksHold(m_form.sharedText.chunks));
    else
        kept.m_form.shortText = m_form.shortText;
    return kept;
}

// Call it only while chunks are held. A copy that throws does so before becomeShort(), so the text
// is still here.
TextStore KeptText::ownChunks()
{
    TextStore text = holdsChunksAlone() ? std::move(m_form.sharedText.chunks->text)
                                        : copyOf(chunks(), chunks().chunkBytes());
    becomeShort();
    return text;
}

qsizetype KeptText::size() const
{
    if (holdsChunks())
        return chunks().size();
    // A UTF-16 unit for every character, two for those of four bytes.
    qsizetype units = 0;
    for (const char c : shortBytes()) {
        const uchar b = uchar(c);
        // A four-byte character gives 2 for its first byte and 0 for the three that follow.
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return units;
}

qsizetype KeptText::lineCount() const
{
    if (holdsChunks())
        return chunks().lineCount();
    return shortBytes().count('\n') + 1;
}

QString KeptText::text() const
{
    return holdsChunks() ? chunks().text(0, chunks().size()) : QString::fromUtf8(shortBytes());
}

QString KeptText::text(qsizetype from, qsizetype to) const
{
    if (holdsChunks())
        return chunks().text(from, to);
    // Offsets are UTF-16 units, so the bytes are decoded before slicing. Here the range must lie
    // within the text, whereas the chunks clamp it.
    return QString::fromUtf8(shortBytes()).sliced(from, to - from);
}

QByteArray KeptText::utf8(qsizetype from, qsizetype to) const
{
    if (!holdsChunks())
        return text(from, to).toUtf8();
    // The first pass only measures, so that the second appends into space already reserved.
    qsizetype bytes = 0;
    chunks().forEachUtf8(from, to, [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    QByteArray utf8;
    utf8.reserve(bytes);
    chunks().forEachUtf8(from, to, [&utf8](QByteArrayView piece) { utf8 += piece; });
    return utf8;
}

TextStore KeptText::take(qsizetype chunkBytes)
{
    if (holdsChunks())
        return ownChunks();
    TextStore text = storeOf(shortBytes(), chunkBytes);
    becomeShort();
    return text;
}

void KeptText::append(KeptText &&after, qsizetype chunkBytes)
{
    join(std::move(after), chunkBytes, false);
}

void KeptText::prepend(KeptText &&before, qsizetype chunkBytes)
{
    join(std::move(before), chunkBytes, true);
}

void KeptText::join(KeptText &&other, qsizetype chunkBytes, bool otherFirst)
{
    // Lengths are in bytes: 9 and 6 still fit in place, 10 and 6 go to chunks.
    if (!holdsChunks() && !other.holdsChunks()
        && m_form.shortText.length + other.m_form.shortText.length <= maxShort) {
        // Built aside, because when prepending, this text's own bytes are read after the other's
        // are placed at the front.
        Short joined;
        const QByteArrayView first = otherFirst ? other.shortBytes() : shortBytes();
        const QByteArrayView second = otherFirst ? shortBytes() : other.shortBytes();
        std::memcpy(joined.bytes, first.data(), size_t(first.size()));
        std::memcpy(joined.bytes + first.size(), second.data(), size_t(second.size()));
        joined.length = quint8(first.size() + second.size());
        m_form.shortText = joined;
        other.becomeShort();
        return;
    }
    // What must be copied is copied first (short texts, and chunks another holds too): should that
    // fail, neither text has changed. The joined text needs a hold of its own before either goes.
    const auto copied = [chunkBytes](const KeptText &kept) {
        if (!kept.holdsChunks())
            return storeOf(kept.shortBytes(), chunkBytes);
        if (!kept.holdsChunksAlone())
            return copyOf(kept.chunks(), chunkBytes);
        return TextStore(); // taken over below
    };
    TextStore mine = copied(*this);
    TextStore theirs = copied(other);
    // The joined text is held where this one's chunks were when they are its own.
    const bool mineAlone = holdsChunksAlone();
    ChunksHold joined = mineAlone ? std::move(m_form.sharedText.chunks)
                                  : ChunksHold(new Chunks(TextStore(chunkBytes)));
    if (mineAlone)
        mine = std::move(joined->text);
    // With a single holder ownChunks() moves and does not copy, so nothing here can fail halfway.
    if (other.holdsChunksAlone())
        theirs = other.ownChunks();
    becomeShort();
    other.becomeShort();
    if (otherFirst)
        mine.prepend(std::move(theirs));
    else
        mine.append(std::move(theirs));
    joined->text.swap(mine);
    hold(std::move(joined));
}
