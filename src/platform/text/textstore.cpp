// SPDX-License-Identifier: MIT
#include "textstore.h"

#include <utility>

// A first, plain version over one string, with the final interface.
struct TextStore::Node
{
    // Lines are separated by '\n' alone; positions count its UTF-16 units.
    QString text;
};

TextStore::TextStore()
    : m_root(new Node)
{}

// Leaves the other store without a node, which the methods that test m_root read as empty text.
TextStore::TextStore(TextStore &&other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
{}

TextStore &TextStore::operator=(TextStore &&other) noexcept
{
    // The temporary ends up with the old node and deletes it; moving a store to itself keeps its
    // text.
    TextStore(std::move(other)).swap(*this);
    return *this;
}

TextStore::~TextStore()
{
    delete m_root;
}

void TextStore::swap(TextStore &other) noexcept
{
    std::swap(m_root, other.m_root);
}

qsizetype TextStore::size() const
{
    return m_root ? m_root->text.size() : 0;
}

qsizetype TextStore::lineCount() const
{
    return m_root ? m_root->text.count(u'\n') + 1 : 1;
}

// `line` must be below lineCount(): past the last break indexOf() gives -1 and the count restarts
// at 0.
qsizetype TextStore::lineStart(qsizetype line) const
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < line; ++i)
        at = m_root->text.indexOf(u'\n', at) + 1;
    return at;
}

// Leaves out the break: in "ab\ncd" both lines have length 2, the last one measured up to size().
qsizetype TextStore::lineLength(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    const qsizetype end = m_root ? m_root->text.indexOf(u'\n', start) : -1;
    return (end < 0 ? size() : end) - start;
}

qsizetype TextStore::lineAt(qsizetype position) const
{
    return m_root ? QStringView(m_root->text).left(position).count(u'\n') : 0;
}

QChar TextStore::at(qsizetype position) const
{
    return m_root->text.at(position);
}

QString TextStore::text(qsizetype from, qsizetype to) const
{
    return m_root ? m_root->text.mid(from, to - from) : QString();
}

void TextStore::insert(qsizetype position, QStringView text)
{
    // A store that was moved from gets a new node here.
    if (!m_root)
        m_root = new Node;
    m_root->text.insert(position, text);
}

void TextStore::remove(qsizetype from, qsizetype to)
{
    if (m_root)
        m_root->text.remove(from, to - from);
}

// The piece lives only until the visitor returns.
void TextStore::visitUtf8(qsizetype from, qsizetype to, PieceVisitor visitor, void *context) const
{
    const QByteArray utf8 = text(from, to).toUtf8();
    visitor(context, utf8);
}

TextStoreBuilder::TextStoreBuilder() = default;
TextStoreBuilder::~TextStoreBuilder() = default;

void TextStoreBuilder::append(QByteArrayView utf8)
{
    m_text.append(utf8);
}

TextStore TextStoreBuilder::take()
{
    TextStore store;
    // Decoding waits until all bytes are in, so a character may be split between two append()
    // calls. The builder is left empty.
    store.m_root->text = QString::fromUtf8(std::exchange(m_text, QByteArray()));
    return store;
}
