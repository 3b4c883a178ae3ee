// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The text of the text area. Positions are UTF-16 code units; a line break is one position and
// is '\n' inside the store (the text area's text and its files have CR LF there). The text is
// held compactly as UTF-8 in chunks of a few kilobytes, kept in a balanced tree whose nodes
// count the UTF-16 units and line breaks beneath them: finding a position or a line, and any
// edit, costs the height of the tree and the length of a chunk, whatever the size of the text.
// Edits keep the chunks full: a chunk that outgrows its size is split in halves, and one left
// with less than half of it takes in a neighbour, so that however long the text is edited it
// takes about as much memory as when it was loaded.
class TextStore
{
public:
    // The most a chunk holds, in bytes.
    static constexpr qsizetype defaultChunkBytes = 4096;

    // An empty text: one empty line. Its chunks hold up to `chunkBytes` (at least 4, the longest
    // character; small sizes are for tests). Without `fastPaths`, chunks are counted and decoded
    // a byte at a time, never sixteen at once, and scanned from their start; the answers are
    // the same, which the tests compare. Stores taken from it and builders it fills inherit both.
    explicit TextStore(qsizetype chunkBytes = defaultChunkBytes, bool fastPaths = true);
    TextStore(TextStore &&other) noexcept;
    TextStore &operator=(TextStore &&other) noexcept;
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;
    ~TextStore();
    void swap(TextStore &other) noexcept;

    qsizetype chunkBytes() const { return m_chunkBytes; }
    bool fastPaths() const { return m_fastPaths; }
    qsizetype size() const; // UTF-16 units, each line break one
    qsizetype lineCount() const; // line breaks + 1
    qsizetype lineStart(qsizetype line) const; // position of the line's first character
    qsizetype lineLength(qsizetype line) const; // without its break
    qsizetype lineAt(qsizetype position) const; // the line holding position (0..size())
    QChar at(qsizetype position) const;
    QString text(qsizetype from, qsizetype to) const; // [from, to), breaks as '\n'

    // `text` holds '\n' as its only break, no CR and no NUL (callers normalise first). Half of a
    // surrogate pair, in `text` or left over by an edit inside a pair, is held as '?', so that
    // every position stays one unit. Both keep the store unchanged when they throw
    // (std::bad_alloc).
    void insert(qsizetype position, QStringView text);
    void remove(qsizetype from, qsizetype to);

    // Texts move between stores as their chunks, which an undo history can keep as they are.
    // take() removes [from, to) and hands it over as a store of its own, copying no more than the
    // parts of the two chunks it cuts: the chunks between them move over. insert() moves another
    // store's text in, leaving `text` empty: its chunks are relinked but for the two at its ends,
    // rebuilt with the text around them (a text of one chunk is copied in). Both keep the stores
    // unchanged when they throw. append() and prepend() put another store's text after or
    // before this one's, joining the two chunks that meet when they fit in one; they never
    // throw (short of memory, the two stay apart).
    TextStore take(qsizetype from, qsizetype to);
    void insert(qsizetype position, TextStore &&text);
    void append(TextStore &&after) noexcept;
    void prepend(TextStore &&before) noexcept;

    // The UTF-8 of [from, to) (breaks '\n'), in consecutive pieces, without a copy of the
    // whole: `visit(QByteArrayView piece)` is called in order. For saving and for copying.
    template<typename Visit>
    void forEachUtf8(qsizetype from, qsizetype to, Visit &&visit) const
    {
        visitUtf8(
            from, to,
            [](void *context, QByteArrayView piece) { (*static_cast<Visit *>(context))(piece); },
            &visit);
    }

private:
    friend class TextStoreBuilder;
    struct Node;

    struct Span;

    using PieceVisitor = void (*)(void *context, QByteArrayView piece);
    void visitUtf8(qsizetype from, qsizetype to, PieceVisitor visitor, void *context) const;
    Span spanOf(qsizetype start, qsizetype end, qsizetype keptBytes) const;
    Node *replaceChunks(const Span &span, Node *chunks) noexcept;
    Node *cut(qsizetype from, qsizetype to, bool keep);

    Node *m_root = nullptr; // no chunk for an empty text
    qsizetype m_chunkBytes;
    bool m_fastPaths;
};

// Appends decoded, valid UTF-8 ('\n' breaks, no CR, no NUL) piece by piece, and hands over the
// store. A piece may end inside a character; the next one completes it. Chunks are filled to
// `chunkBytes`, and the last two shared evenly when the last would be less than half full;
// `fastPaths` as for the store it hands over, which a decoder filling it follows too.
class TextStoreBuilder
{
public:
    explicit TextStoreBuilder(qsizetype chunkBytes = TextStore::defaultChunkBytes,
                              bool fastPaths = true);
    TextStoreBuilder(const TextStoreBuilder &) = delete;
    TextStoreBuilder &operator=(const TextStoreBuilder &) = delete;
    ~TextStoreBuilder();

    void append(QByteArrayView utf8);
    TextStore take();
    bool fastPaths() const { return m_fastPaths; }

private:
    friend class TextStore;
    void flush(qsizetype length);
    TextStore::Node *takeTree(); // the chunks so far, as a tree

    void shareLastTwo();

    qsizetype m_chunkBytes;
    bool m_fastPaths;
    std::vector<TextStore::Node *> m_nodes; // the chunks in order
    std::unique_ptr<char[]> m_chunk; // the chunk being filled
    qsizetype m_used = 0;
};
