// SPDX-License-Identifier: MIT
#include "textstore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The chunks form a treap: in order they spell the text, and each node's random priority is
// above its children's, which keeps the tree balanced whatever the edits. Edits never change a
// chunk in place: the chunks an edit touches are rebuilt beside the tree first (the only step
// that allocates), then split out and replaced by relinking, which cannot fail. A rebuild fills
// its chunks and shares the last two evenly (so a chunk one character too long becomes two
// halves); what it keeps of a chunk when that is less than half of one is rebuilt together with
// a neighbour. Chunk sizes are long enough that the tree's nodes cost little beside the text,
// short enough that scanning a chunk for a position is quick.

namespace {

// A chunk always has room for the longest character.
qsizetype usableChunkBytes(qsizetype chunkBytes)
{
    return std::clamp<qsizetype>(chunkBytes, 4, qsizetype(1) << 30);
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// UTF-16 units and line breaks of whole characters of UTF-8.
struct Counts
{
    qsizetype units = 0;
    qsizetype breaks = 0;
};

// Without `fastPaths`, byte by byte: the blocks of sixteen give the same counts.
Counts countUtf8(const char *data, qsizetype size, bool fastPaths)
{
    Counts counts;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i belowLead = _mm_set1_epi8(-64); // 0x80..0xBF are below it as signed bytes
    const __m128i beforeFourByteLead = _mm_set1_epi8(-17); // 0xF0.. are above it
    const __m128i zero = _mm_setzero_si128();
    const auto sum = [zero](__m128i byteCounts) {
        const __m128i sums = _mm_sad_epu8(byteCounts, zero);
        return qsizetype(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    };
    while (fastPaths && size - i >= 16) {
        // Each lane counts to at most 255 before the counts are summed up.
        __m128i continuations = zero, fourByteLeads = zero, breaks = zero;
        const qsizetype blocks = std::min<qsizetype>((size - i) / 16, 255);
        for (qsizetype b = 0; b < blocks; ++b, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            continuations = _mm_sub_epi8(continuations, _mm_cmplt_epi8(v, belowLead));
            fourByteLeads = _mm_sub_epi8(
                fourByteLeads,
                _mm_and_si128(_mm_cmpgt_epi8(v, beforeFourByteLead), _mm_cmplt_epi8(v, zero)));
            breaks = _mm_sub_epi8(breaks, _mm_cmpeq_epi8(v, newline));
        }
        counts.units += 16 * blocks - sum(continuations) + sum(fourByteLeads);
        counts.breaks += sum(breaks);
    }
#else
    Q_UNUSED(fastPaths);
#endif
    for (; i < size; ++i) {
        const uchar b = uchar(data[i]);
        counts.units += !isContinuation(b) + (b >= 0xF0);
        counts.breaks += b == '\n';
    }
    return counts;
}

// Priorities only need to be independent of the text.
quint32 nextPriority()
{
    thread_local quint32 state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

char16_t *decodeValidUtf8(const uchar *p, const uchar *end, char16_t *out, bool fastPaths)
{
    while (p < end) {
        const uchar b = *p;
#if defined(__SSE2__)
        // Runs of ASCII, most text, sixteen bytes at a time.
        if (fastPaths && b < 0x80 && end - p >= 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (_mm_movemask_epi8(sixteen) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                                 _mm_unpacklo_epi8(sixteen, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8),
                                 _mm_unpackhi_epi8(sixteen, zero));
                p += 16;
                out += 16;
                continue;
            }
        }
#else
        Q_UNUSED(fastPaths);
#endif
        if (b < 0x80) {
            *out++ = b;
            p += 1;
        } else if (b < 0xE0) {
            *out++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            *out++ = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t c = (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12)
                | (char32_t(p[2] & 0x3F) << 6) | char32_t(p[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            p += 4;
        }
    }
    return out;
}

char32_t decodeOne(const uchar *p)
{
    char16_t units[2];
    const uchar b = *p;
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    decodeValidUtf8(p, p + length, units, false);
    return length == 4 ? QChar::surrogateToUcs4(units[0], units[1]) : units[0];
}

// Where a unit offset lies in a chunk: the byte of the character it starts, or, when it falls
// between the two halves of a surrogate pair, the byte of that pair's character.
struct ChunkOffset
{
    qsizetype byte;
    bool insidePair;
};

} // namespace

struct TextStore::Node
{
    Node *left = nullptr;
    Node *right = nullptr;
    quint32 priority;
    quint32 bytes; // the chunk's own
    quint32 units;
    quint32 breaks;
    qsizetype totalUnits; // the whole subtree's
    qsizetype totalBreaks;

    const uchar *data() const { return reinterpret_cast<const uchar *>(this + 1); }
    uchar *data() { return reinterpret_cast<uchar *>(this + 1); }
    // Bytes [from, to) of the chunk.
    QByteArrayView bytesOf(qsizetype from, qsizetype to) const
    {
        return QByteArrayView(reinterpret_cast<const char *>(data()) + from, to - from);
    }
    QByteArrayView allBytes() const { return bytesOf(0, bytes); }

    // A chunk of `head` followed by `tail`.
    static Node *create(bool fastPaths, QByteArrayView head, QByteArrayView tail = {})
    {
        const qsizetype size = head.size() + tail.size();
        void *memory = ::operator new(sizeof(Node) + size_t(size));
        Node *node = new (memory) Node;
        if (!head.isEmpty())
            std::memcpy(node->data(), head.data(), size_t(head.size()));
        if (!tail.isEmpty())
            std::memcpy(node->data() + head.size(), tail.data(), size_t(tail.size()));
        const Counts counts
            = countUtf8(reinterpret_cast<const char *>(node->data()), size, fastPaths);
        node->priority = nextPriority();
        node->bytes = quint32(size);
        node->units = quint32(counts.units);
        node->breaks = quint32(counts.breaks);
        node->totalUnits = counts.units;
        node->totalBreaks = counts.breaks;
        return node;
    }

    static void destroyTree(Node *node) noexcept
    {
        while (node) {
            destroyTree(node->left);
            Node *right = node->right;
            node->~Node();
            ::operator delete(node);
            node = right;
        }
    }

    // A tree owned until it is released, for the steps of an edit that may still fail.
    struct Owned
    {
        explicit Owned(Node *tree = nullptr)
            : root(tree)
        {}
        Owned(const Owned &) = delete;
        Owned &operator=(const Owned &) = delete;
        ~Owned() { destroyTree(root); }
        Node *release() { return std::exchange(root, nullptr); }
        Node *root;
    };

    static const Node *leftmost(const Node *node)
    {
        while (node->left)
            node = node->left;
        return node;
    }
    static const Node *rightmost(const Node *node)
    {
        while (node->right)
            node = node->right;
        return node;
    }

    static qsizetype unitsOf(const Node *node) { return node ? node->totalUnits : 0; }
    static qsizetype breaksOf(const Node *node) { return node ? node->totalBreaks : 0; }

    void update()
    {
        totalUnits = unitsOf(left) + units + unitsOf(right);
        totalBreaks = breaksOf(left) + breaks + breaksOf(right);
    }

    // Sets the subtotals of a tree built without them.
    static void updateTree(Node *node)
    {
        if (!node)
            return;
        updateTree(node->left);
        updateTree(node->right);
        node->update();
    }

    static Node *merge(Node *a, Node *b) noexcept
    {
        if (!a)
            return b;
        if (!b)
            return a;
        if (a->priority > b->priority) {
            a->right = merge(a->right, b);
            a->update();
            return a;
        }
        b->left = merge(a, b->left);
        b->update();
        return b;
    }

    // Parts a tree into the chunks that start before `position` and the rest.
    static void split(Node *node, qsizetype position, Node *&before, Node *&after) noexcept
    {
        if (!node) {
            before = after = nullptr;
            return;
        }
        const qsizetype start = unitsOf(node->left);
        if (start < position) {
            split(node->right, position - start - node->units, node->right, after);
            before = node;
        } else {
            split(node->left, position, before, node->left);
            after = node;
        }
        node->update();
    }

    // Splits off the first or the last chunk of a tree and destroys it.
    static Node *dropFirst(Node *tree) noexcept
    {
        Node *first;
        split(tree, leftmost(tree)->units, first, tree);
        destroyTree(first);
        return tree;
    }
    static Node *dropLast(Node *tree) noexcept
    {
        Node *last;
        split(tree, tree->totalUnits - rightmost(tree)->units, tree, last);
        destroyTree(last);
        return tree;
    }

    // The text of `a`, then that of `b`; the chunks that meet become one when they fit in one.
    static Node *join(Node *a, Node *b, qsizetype chunkBytes, bool fastPaths) noexcept
    {
        if (!a || !b)
            return a ? a : b;
        const Node *last = rightmost(a);
        const Node *first = leftmost(b);
        Node *joined = nullptr;
        if (last->bytes + first->bytes <= chunkBytes) {
            try {
                joined = create(fastPaths, last->allBytes(), first->allBytes());
            } catch (const std::bad_alloc &) {
                // Apart, they still hold the text.
            }
        }
        if (!joined)
            return merge(a, b);
        return merge(merge(dropLast(a), joined), dropFirst(b));
    }

    // The chunk holding `position` (the last chunk for the end of the text), and its start.
    static const Node *find(const Node *node, qsizetype position, qsizetype &start)
    {
        start = 0;
        while (true) {
            const qsizetype leftUnits = unitsOf(node->left);
            if (position < leftUnits && node->left) {
                node = node->left;
            } else if (position < leftUnits + node->units || !node->right) {
                start += leftUnits;
                return node;
            } else {
                start += leftUnits + node->units;
                position -= leftUnits + node->units;
                node = node->right;
            }
        }
    }

    // The units and breaks of the chunk's bytes before `byte`, the start of a character: what
    // lies on the shorter side of it is counted.
    Counts countBefore(qsizetype byte, bool fastPaths) const
    {
        const char *text = reinterpret_cast<const char *>(data());
        if (2 * byte <= bytes)
            return countUtf8(text, byte, fastPaths);
        const Counts after = countUtf8(text + byte, bytes - byte, fastPaths);
        return {units - after.units, breaks - after.breaks};
    }

    // Without `fastPaths`, every chunk is walked byte by byte from its start.
    ChunkOffset offsetOf(qsizetype unit, bool fastPaths) const
    {
        if (fastPaths && bytes == units)
            return {unit, false};
        const uchar *p = data();
        const char *text = reinterpret_cast<const char *>(p);
        // Whole blocks while the unit lies beyond them: a block's count takes in every character
        // whose first byte it holds.
        qsizetype at = 0;
        qsizetype i = 0;
        constexpr qsizetype block = 64;
        while (fastPaths && bytes - i >= block) {
            const qsizetype blockUnits = countUtf8(text + i, block, fastPaths).units;
            if (at + blockUnits > unit)
                break;
            at += blockUnits;
            i += block;
        }
        for (; i < bytes; ++i) {
            if (isContinuation(p[i]))
                continue;
            if (at == unit)
                return {i, false};
            at += p[i] >= 0xF0 ? 2 : 1;
            if (at > unit)
                return {i, true};
        }
        return {bytes, false};
    }

    // Calls visit(chunk, start) for the chunks overlapping [from, to), in order.
    template<typename Visit>
    static void visitRange(const Node *node, qsizetype base, qsizetype from, qsizetype to,
                           Visit &visit)
    {
        while (node) {
            const qsizetype start = base + unitsOf(node->left);
            if (from < start)
                visitRange(node->left, base, from, to, visit);
            if (start < to && start + node->units > from)
                visit(node, start);
            if (start + node->units >= to)
                return;
            base = start + node->units;
            node = node->right;
        }
    }
};

// The whole chunks an edit rebuilds, from `start` for `units`, with the neighbour it takes in.
struct TextStore::Span
{
    qsizetype start;
    qsizetype units;
    const Node *previous = nullptr; // rebuilt before the chunks
    const Node *next = nullptr; // or after them
};

TextStore::TextStore(qsizetype chunkBytes, bool fastPaths)
    : m_chunkBytes(usableChunkBytes(chunkBytes))
    , m_fastPaths(fastPaths)
{}

TextStore::TextStore(TextStore &&other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
    , m_chunkBytes(other.m_chunkBytes)
    , m_fastPaths(other.m_fastPaths)
{}

TextStore &TextStore::operator=(TextStore &&other) noexcept
{
    TextStore(std::move(other)).swap(*this);
    return *this;
}

TextStore::~TextStore()
{
    Node::destroyTree(m_root);
}

void TextStore::swap(TextStore &other) noexcept
{
    std::swap(m_root, other.m_root);
    std::swap(m_chunkBytes, other.m_chunkBytes);
    std::swap(m_fastPaths, other.m_fastPaths);
}

qsizetype TextStore::size() const
{
    return Node::unitsOf(m_root);
}

qsizetype TextStore::lineCount() const
{
    return Node::breaksOf(m_root) + 1;
}

qsizetype TextStore::lineStart(qsizetype line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount())
        return size();
    // The position after the line-th break.
    const Node *node = m_root;
    qsizetype base = 0;
    qsizetype breaks = line;
    while (true) {
        const qsizetype leftBreaks = Node::breaksOf(node->left);
        if (breaks <= leftBreaks) {
            node = node->left;
            continue;
        }
        base += Node::unitsOf(node->left);
        breaks -= leftBreaks;
        if (breaks > node->breaks) {
            breaks -= node->breaks;
            base += node->units;
            node = node->right;
            continue;
        }
        const uchar *p = node->data();
        const uchar *found = p - 1;
        for (; breaks > 0; --breaks)
            found = static_cast<const uchar *>(
                std::memchr(found + 1, '\n', size_t(p + node->bytes - (found + 1))));
        const qsizetype bytes = found + 1 - p;
        if (m_fastPaths && node->bytes == node->units)
            return base + bytes;
        return base + node->countBefore(bytes, m_fastPaths).units;
    }
}

qsizetype TextStore::lineLength(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    const qsizetype end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : size();
    return end - start;
}

qsizetype TextStore::lineAt(qsizetype position) const
{
    if (!m_root || position <= 0)
        return 0;
    position = std::min(position, size());
    const Node *node = m_root;
    qsizetype line = 0;
    while (true) {
        const qsizetype leftUnits = Node::unitsOf(node->left);
        if (position < leftUnits) {
            node = node->left;
        } else if (position <= leftUnits + node->units || !node->right) {
            line += Node::breaksOf(node->left);
            const qsizetype bytes = node->offsetOf(position - leftUnits, m_fastPaths).byte;
            return line + node->countBefore(bytes, m_fastPaths).breaks;
        } else {
            line += Node::breaksOf(node->left) + node->breaks;
            position -= leftUnits + node->units;
            node = node->right;
        }
    }
}

QChar TextStore::at(qsizetype position) const
{
    if (!m_root || position < 0 || position >= size())
        return QChar();
    qsizetype start;
    const Node *node = Node::find(m_root, position, start);
    const ChunkOffset offset = node->offsetOf(position - start, m_fastPaths);
    const char32_t c = decodeOne(node->data() + offset.byte);
    if (c < 0x10000)
        return QChar(char16_t(c));
    return QChar(offset.insidePair ? QChar::lowSurrogate(c) : QChar::highSurrogate(c));
}

QString TextStore::text(qsizetype from, qsizetype to) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return QString();
    QString text(to - from, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    auto visit = [&](const Node *node, qsizetype start) {
        const uchar *p = node->data();
        const uchar *end = p + node->bytes;
        if (from > start) {
            const ChunkOffset offset = node->offsetOf(from - start, m_fastPaths);
            p += offset.byte;
            if (offset.insidePair) {
                *out++ = QChar::lowSurrogate(decodeOne(p));
                p += 4;
            }
        }
        bool highHalf = false;
        if (to < start + node->units) {
            const ChunkOffset offset = node->offsetOf(to - start, m_fastPaths);
            end = node->data() + offset.byte;
            highHalf = offset.insidePair;
        }
        if (p < end)
            out = decodeValidUtf8(p, end, out, m_fastPaths);
        if (highHalf)
            *out++ = QChar::highSurrogate(decodeOne(end));
    };
    Node::visitRange(m_root, 0, from, to, visit);
    return text;
}

void TextStore::visitUtf8(qsizetype from, qsizetype to, PieceVisitor visitor, void *context) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return;
    auto visit = [&](const Node *node, qsizetype start) {
        const char *begin = reinterpret_cast<const char *>(node->data());
        qsizetype first = 0;
        qsizetype last = node->bytes;
        bool lowHalf = false;
        bool highHalf = false;
        if (from > start) {
            const ChunkOffset offset = node->offsetOf(from - start, m_fastPaths);
            first = offset.byte + (offset.insidePair ? 4 : 0);
            lowHalf = offset.insidePair;
        }
        if (to < start + node->units) {
            const ChunkOffset offset = node->offsetOf(to - start, m_fastPaths);
            last = offset.byte;
            highHalf = offset.insidePair;
        }
        // Half a pair has no UTF-8 of its own.
        if (lowHalf)
            visitor(context, "?");
        if (first < last)
            visitor(context, QByteArrayView(begin + first, last - first));
        if (highHalf)
            visitor(context, "?");
    };
    Node::visitRange(m_root, 0, from, to, visit);
}

namespace {

// Encodes UTF-16 into a builder a buffer at a time; half a pair becomes '?'.
void appendUtf16(TextStoreBuilder &builder, QStringView text)
{
    char buffer[4096];
    qsizetype used = 0;
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        if (used > qsizetype(sizeof buffer) - 4) {
            builder.append(QByteArrayView(buffer, used));
            used = 0;
        }
        char32_t c = *p++;
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
                c = QChar::surrogateToUcs4(char16_t(c), *p++);
            else
                c = u'?';
        }
        if (c < 0x80) {
            buffer[used++] = char(c);
        } else if (c < 0x800) {
            buffer[used++] = char(0xC0 | (c >> 6));
            buffer[used++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            buffer[used++] = char(0xE0 | (c >> 12));
            buffer[used++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[used++] = char(0x80 | (c & 0x3F));
        } else {
            buffer[used++] = char(0xF0 | (c >> 18));
            buffer[used++] = char(0x80 | ((c >> 12) & 0x3F));
            buffer[used++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[used++] = char(0x80 | (c & 0x3F));
        }
    }
    builder.append(QByteArrayView(buffer, used));
}

} // namespace

TextStore::Span TextStore::spanOf(qsizetype start, qsizetype end, qsizetype keptBytes) const
{
    Span span{start, end - start};
    if (keptBytes <= 0 || keptBytes >= m_chunkBytes / 2)
        return span;
    // What is kept would make a small chunk: it is rebuilt with a neighbour.
    qsizetype at;
    if (end < size()) {
        span.next = Node::find(m_root, end, at);
        span.units += span.next->units;
    } else if (start > 0) {
        span.previous = Node::find(m_root, start - 1, at);
        span.start = at;
        span.units += span.previous->units;
    }
    return span;
}

TextStore::Node *TextStore::replaceChunks(const Span &span, Node *chunks) noexcept
{
    Node *before, *old, *after;
    Node::split(m_root, span.start, before, after);
    Node::split(after, span.units, old, after);
    m_root = Node::merge(Node::merge(before, chunks), after);
    return old;
}

void TextStore::insert(qsizetype position, QStringView text)
{
    if (text.isEmpty())
        return;
    position = std::clamp<qsizetype>(position, 0, size());
    TextStoreBuilder builder(m_chunkBytes, m_fastPaths);
    if (!m_root) {
        appendUtf16(builder, text);
        m_root = builder.takeTree();
        return;
    }
    // The chunk the text goes into is rebuilt with it.
    qsizetype start;
    const Node *chunk = Node::find(m_root, position, start);
    const ChunkOffset offset = chunk->offsetOf(position - start, m_fastPaths);
    const Span span = spanOf(start, start + chunk->units, chunk->bytes + text.size());
    if (span.previous)
        builder.append(span.previous->allBytes());
    builder.append(chunk->bytesOf(0, offset.byte));
    if (offset.insidePair)
        builder.append("?");
    appendUtf16(builder, text);
    if (offset.insidePair)
        builder.append("?");
    builder.append(chunk->bytesOf(offset.byte + (offset.insidePair ? 4 : 0), chunk->bytes));
    if (span.next)
        builder.append(span.next->allBytes());
    Node::destroyTree(replaceChunks(span, builder.takeTree()));
}

void TextStore::remove(qsizetype from, qsizetype to)
{
    cut(from, to, false);
}

TextStore TextStore::take(qsizetype from, qsizetype to)
{
    TextStore taken(m_chunkBytes, m_fastPaths);
    taken.m_root = cut(from, to, true);
    return taken;
}

// Removes [from, to); when `keep`, hands over the chunks of what it removed.
TextStore::Node *TextStore::cut(qsizetype from, qsizetype to, bool keep)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return nullptr;
    // What is left of the first and last chunks the range touches is rebuilt as new chunks.
    qsizetype firstStart, lastStart;
    const Node *first = Node::find(m_root, from, firstStart);
    const Node *last = Node::find(m_root, to - 1, lastStart);
    const ChunkOffset head = first->offsetOf(from - firstStart, m_fastPaths);
    const ChunkOffset tail = last->offsetOf(to - lastStart, m_fastPaths);
    const qsizetype rest = tail.byte + (tail.insidePair ? 4 : 0);
    const qsizetype marks = (head.insidePair ? 1 : 0) + (tail.insidePair ? 1 : 0);
    const Span span
        = spanOf(firstStart, lastStart + last->units, head.byte + marks + last->bytes - rest);
    TextStoreBuilder builder(m_chunkBytes, m_fastPaths);
    if (span.previous)
        builder.append(span.previous->allBytes());
    builder.append(first->bytesOf(0, head.byte));
    builder.append(QByteArrayView("??", marks));
    builder.append(last->bytesOf(rest, last->bytes));
    if (span.next)
        builder.append(span.next->allBytes());
    Node::Owned rebuilt(builder.takeTree());

    // Of what is taken, the parts of the chunks cut at its ends are copies; half a pair there
    // has no UTF-8 of its own.
    const bool headCut = from > firstStart;
    const bool tailCut = to < lastStart + last->units;
    const qsizetype headStart = head.byte + (head.insidePair ? 4 : 0);
    const QByteArrayView headMark(head.insidePair ? "?" : "", head.insidePair ? 1 : 0);
    const QByteArrayView tailMark(tail.insidePair ? "?" : "", tail.insidePair ? 1 : 0);
    const auto copy = [this](QByteArrayView a, QByteArrayView b, QByteArrayView c) {
        TextStoreBuilder part(m_chunkBytes, m_fastPaths);
        part.append(a);
        part.append(b);
        part.append(c);
        return part.takeTree();
    };
    Node::Owned takenHead, takenTail;
    if (keep && first == last && (headCut || tailCut)) {
        takenHead.root = copy(headMark, first->bytesOf(headStart, tail.byte), tailMark);
    } else if (keep) {
        if (headCut)
            takenHead.root = copy(headMark, first->bytesOf(headStart, first->bytes), {});
        if (tailCut)
            takenTail.root = copy({}, last->bytesOf(0, tail.byte), tailMark);
    }

    Node *old = replaceChunks(span, rebuilt.release());
    // The neighbour went into the rebuilt chunks, and so did the chunks cut.
    if (span.previous)
        old = Node::dropFirst(old);
    if (span.next)
        old = Node::dropLast(old);
    if (!keep) {
        Node::destroyTree(old);
        return nullptr;
    }
    if (first == last && (headCut || tailCut)) {
        Node::destroyTree(old);
        return takenHead.release();
    }
    if (headCut)
        old = Node::dropFirst(old);
    if (tailCut)
        old = Node::dropLast(old);
    return Node::merge(Node::merge(takenHead.release(), old), takenTail.release());
}

void TextStore::insert(qsizetype position, TextStore &&text)
{
    if (!text.m_root)
        return;
    if (!m_root) {
        std::swap(m_root, text.m_root);
        return;
    }
    position = std::clamp<qsizetype>(position, 0, size());
    qsizetype start;
    const Node *chunk = Node::find(m_root, position, start);
    const ChunkOffset offset = chunk->offsetOf(position - start, m_fastPaths);
    const QByteArrayView before = chunk->bytesOf(0, offset.byte);
    const QByteArrayView after
        = chunk->bytesOf(offset.byte + (offset.insidePair ? 4 : 0), chunk->bytes);
    const QByteArrayView mark(offset.insidePair ? "?" : "", offset.insidePair ? 1 : 0);
    const Node *first = Node::leftmost(text.m_root);
    const Node *last = Node::rightmost(text.m_root);
    if (first == last) {
        // A text of one chunk goes in as its bytes.
        const Span span = spanOf(start, start + chunk->units, chunk->bytes + first->bytes);
        TextStoreBuilder builder(m_chunkBytes, m_fastPaths);
        if (span.previous)
            builder.append(span.previous->allBytes());
        builder.append(before);
        builder.append(mark);
        builder.append(first->allBytes());
        builder.append(mark);
        builder.append(after);
        if (span.next)
            builder.append(span.next->allBytes());
        Node::destroyTree(replaceChunks(span, builder.takeTree()));
        Node::destroyTree(std::exchange(text.m_root, nullptr));
        return;
    }
    // The chunk it goes into is rebuilt in two: its part before with the text's first chunk, its
    // part after with the text's last.
    TextStoreBuilder left(m_chunkBytes, m_fastPaths);
    left.append(before);
    left.append(mark);
    left.append(first->allBytes());
    Node::Owned leftTree(left.takeTree());
    TextStoreBuilder right(m_chunkBytes, m_fastPaths);
    right.append(last->allBytes());
    right.append(mark);
    right.append(after);
    Node::Owned rightTree(right.takeTree());
    Node *middle = Node::dropLast(Node::dropFirst(std::exchange(text.m_root, nullptr)));
    Node::destroyTree(
        replaceChunks(Span{start, chunk->units},
                      Node::merge(Node::merge(leftTree.release(), middle), rightTree.release())));
}

void TextStore::append(TextStore &&after) noexcept
{
    m_root = Node::join(m_root, std::exchange(after.m_root, nullptr), m_chunkBytes, m_fastPaths);
}

void TextStore::prepend(TextStore &&before) noexcept
{
    m_root = Node::join(std::exchange(before.m_root, nullptr), m_root, m_chunkBytes, m_fastPaths);
}

TextStoreBuilder::TextStoreBuilder(qsizetype chunkBytes, bool fastPaths)
    : m_chunkBytes(usableChunkBytes(chunkBytes))
    , m_fastPaths(fastPaths)
    , m_chunk(new char[size_t(m_chunkBytes)])
{}

TextStoreBuilder::~TextStoreBuilder()
{
    for (TextStore::Node *node : m_nodes)
        TextStore::Node::destroyTree(node);
}

void TextStoreBuilder::append(QByteArrayView utf8)
{
    const char *p = utf8.data();
    qsizetype left = utf8.size();
    while (left > 0) {
        const qsizetype taken = std::min(left, m_chunkBytes - m_used);
        std::memcpy(m_chunk.get() + m_used, p, size_t(taken));
        m_used += taken;
        p += taken;
        left -= taken;
        if (m_used == m_chunkBytes) {
            // A chunk ends with a whole character; one cut off opens the next chunk.
            qsizetype lead = m_chunkBytes - 1;
            while (lead > 0 && isContinuation(uchar(m_chunk[lead])))
                --lead;
            const uchar b = uchar(m_chunk[lead]);
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            flush(lead + length <= m_chunkBytes ? m_chunkBytes : lead);
        }
    }
}

void TextStoreBuilder::flush(qsizetype length)
{
    if (length == 0)
        return;
    if (m_nodes.size() == m_nodes.capacity())
        m_nodes.reserve(std::max<size_t>(64, 2 * m_nodes.capacity()));
    m_nodes.push_back(TextStore::Node::create(m_fastPaths, QByteArrayView(m_chunk.get(), length)));
    std::memmove(m_chunk.get(), m_chunk.get() + length, size_t(m_used - length));
    m_used -= length;
}

void TextStoreBuilder::shareLastTwo()
{
    using Node = TextStore::Node;
    if (m_nodes.empty() || m_used == 0 || m_used >= m_chunkBytes / 2)
        return;
    const Node *last = m_nodes.back();
    const qsizetype lastBytes = last->bytes;
    const qsizetype total = lastBytes + m_used;
    // A cut near the middle, at a character's start, leaving both halves within a chunk's size.
    const auto fits = [&](qsizetype cut) {
        return cut > 0 && cut <= lastBytes && cut <= m_chunkBytes && total - cut <= m_chunkBytes
            && (cut == lastBytes || !isContinuation(last->data()[cut]));
    };
    qsizetype cut = -1;
    for (qsizetype step = 0; step < 4 && cut < 0; ++step) {
        if (fits(total / 2 + step))
            cut = total / 2 + step;
        else if (fits(total / 2 - step))
            cut = total / 2 - step;
    }
    if (cut < 0)
        return;
    if (m_nodes.size() == m_nodes.capacity())
        m_nodes.reserve(2 * m_nodes.capacity());
    Node *head = Node::create(m_fastPaths, last->bytesOf(0, cut));
    Node *tail;
    try {
        tail = Node::create(m_fastPaths, last->bytesOf(cut, lastBytes),
                            QByteArrayView(m_chunk.get(), m_used));
    } catch (...) {
        Node::destroyTree(head);
        throw;
    }
    Node::destroyTree(m_nodes.back());
    m_nodes.back() = head;
    m_nodes.push_back(tail);
    m_used = 0;
}

TextStore::Node *TextStoreBuilder::takeTree()
{
    using Node = TextStore::Node;
    shareLastTwo();
    flush(m_used);
    // Builds the treap of the chunks in order in one pass: each chunk takes the run of chunks
    // of lower priority just before it as its left subtree.
    std::vector<Node *> spine;
    spine.reserve(m_nodes.size());
    std::vector<Node *> nodes;
    nodes.swap(m_nodes);
    for (Node *node : nodes) {
        Node *last = nullptr;
        while (!spine.empty() && spine.back()->priority < node->priority) {
            last = spine.back();
            spine.pop_back();
        }
        node->left = last;
        if (!spine.empty())
            spine.back()->right = node;
        spine.push_back(node);
    }
    Node *root = spine.empty() ? nullptr : spine.front();
    Node::updateTree(root);
    return root;
}

TextStore TextStoreBuilder::take()
{
    TextStore store(m_chunkBytes, m_fastPaths);
    store.m_root = takeTree();
    return store;
}
