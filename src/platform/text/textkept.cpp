// SPDX-License-Identifier: MIT
#include "textkept.h"

#include <cstring>
#include <utility>

// Keeps a text either as UTF-8 bytes in place or as the root of a store's tree, with m_length
// telling which. A long text comes in through holdChunks(), which takes the root out of its store,
// and goes out through releaseChunks(), which returns a store owning it again. Readers borrow that
// root with lent() and must call giveBack() before the borrowed store is destroyed, or the tree
// would have two owners. Joins copy bytes while the result fits and otherwise go through stores.
static_assert(sizeof(KeptText) == 16);

namespace {

// Where a kept store's parts lie among the bytes.
constexpr size_t rootAt = 0;
constexpr size_t chunkBytesAt = sizeof(void *);
// With 8-byte pointers the root takes bytes 0 to 7 and the chunk size 8 to 11, clear of m_length
// in byte 15.
static_assert(chunkBytesAt + sizeof(qint32) < sizeof(KeptText));

TextStore storeOf(QByteArrayView utf8, qsizetype chunkBytes)
{
    TextStoreBuilder builder(chunkBytes);
    builder.append(utf8);
    return builder.take();
}

} // namespace

KeptText::KeptText() noexcept = default;

KeptText::KeptText(TextStore &&text) noexcept
{
    // size() counts UTF-16 units, so a text within the limit may still have too many bytes: 15
    // characters of three bytes take 45.
    qsizetype bytes = 0;
    if (text.size() <= maxShort)
        text.forEachUtf8(0, text.size(), [&bytes](QByteArrayView piece) { bytes += piece.size(); });
    if (text.size() > maxShort || bytes > maxShort) {
        holdChunks(std::move(text));
        return;
    }
    text.forEachUtf8(0, text.size(), [this](QByteArrayView piece) {
        std::memcpy(m_bytes + m_length, piece.data(), size_t(piece.size()));
        m_length = quint8(m_length + piece.size());
    });
    text = TextStore(text.chunkBytes());
}

KeptText::KeptText(KeptText &&other) noexcept
{
    // The copied bytes may hold a root; zeroing the other's length leaves this object its only
    // owner.
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    m_length = std::exchange(other.m_length, 0);
}

KeptText &KeptText::operator=(KeptText &&other) noexcept
{
    if (this != &other) {
        // The returned store is dropped at once, freeing the old tree before its root is
        // overwritten.
        releaseChunks();
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

KeptText::~KeptText()
{
    releaseChunks();
}

// Overwrites the bytes without releasing them, so no chunks may be held here on entry.
void KeptText::holdChunks(TextStore &&text) noexcept
{
    TextStore::Node *root = std::exchange(text.m_root, nullptr);
    const qint32 chunkBytes = qint32(text.m_chunkBytes);
    std::memcpy(m_bytes + rootAt, &root, sizeof root);
    std::memcpy(m_bytes + chunkBytesAt, &chunkBytes, sizeof chunkBytes);
    m_length = holdingChunks;
}

TextStore KeptText::lent() const noexcept
{
    TextStore::Node *root;
    qint32 chunkBytes;
    std::memcpy(&root, m_bytes + rootAt, sizeof root);
    std::memcpy(&chunkBytes, m_bytes + chunkBytesAt, sizeof chunkBytes);
    TextStore text(chunkBytes);
    text.m_root = root;
    return text;
}

void KeptText::giveBack(TextStore &lent) noexcept
{
    lent.m_root = nullptr;
}

TextStore KeptText::releaseChunks() noexcept
{
    if (!holdsChunks()) {
        m_length = 0;
        return TextStore();
    }
    // lent() reads only the bytes, so the length can go first; the returned store is then the sole
    // owner.
    m_length = 0;
    return lent();
}

qsizetype KeptText::size() const
{
    if (holdsChunks()) {
        TextStore text = lent();
        const qsizetype units = text.size();
        giveBack(text);
        return units;
    }
    // A UTF-16 unit for every character, two for those of four bytes.
    qsizetype units = 0;
    for (const char c : shortBytes()) {
        const uchar b = uchar(c);
        // Continuation bytes add nothing: characters of 1, 3 and 4 bytes give 1 + 1 + 2 = 4 units.
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return units;
}

qsizetype KeptText::lineCount() const
{
    if (holdsChunks()) {
        TextStore text = lent();
        const qsizetype lines = text.lineCount();
        giveBack(text);
        return lines;
    }
    return shortBytes().count('\n') + 1;
}

QString KeptText::text() const
{
    if (!holdsChunks())
        return QString::fromUtf8(shortBytes());
    // Given back however the copy ends.
    struct Lent
    {
        TextStore text;
        ~Lent() { giveBack(text); }
    } lending{lent()};
    return lending.text.text(0, lending.text.size());
}

TextStore KeptText::take(qsizetype chunkBytes)
{
    // Held chunks keep the size they were made with; `chunkBytes` counts only for a short text.
    if (holdsChunks())
        return releaseChunks();
    TextStore text = storeOf(shortBytes(), chunkBytes);
    m_length = 0;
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
    if (!holdsChunks() && !other.holdsChunks() && m_length + other.m_length <= maxShort) {
        // Joined aside, since prepending would otherwise overwrite this text's own bytes. Lengths
        // 10 and 5 still fit; 10 and 6 need chunks.
        char joined[maxShort] = {};
        const QByteArrayView first = otherFirst ? other.shortBytes() : shortBytes();
        const QByteArrayView second = otherFirst ? shortBytes() : other.shortBytes();
        std::memcpy(joined, first.data(), size_t(first.size()));
        std::memcpy(joined + first.size(), second.data(), size_t(second.size()));
        std::memcpy(m_bytes, joined, sizeof joined);
        m_length = quint8(first.size() + second.size());
        other.m_length = 0;
        return;
    }
    // Short texts get their chunks first: should that fail, neither text has changed.
    TextStore mine = holdsChunks() ? TextStore() : storeOf(shortBytes(), chunkBytes);
    TextStore theirs = other.holdsChunks() ? TextStore() : storeOf(other.shortBytes(), chunkBytes);
    if (holdsChunks())
        mine = releaseChunks();
    if (other.holdsChunks())
        theirs = other.releaseChunks();
    // Empties a short `other`, whose bytes `theirs` already holds.
    other.m_length = 0;
    if (otherFirst)
        mine.prepend(std::move(theirs));
    else
        mine.append(std::move(theirs));
    holdChunks(std::move(mine));
}
