// SPDX-License-Identifier: MIT
#include "memolines.h"

#include "controls/blockjoins.h"
#include "sysutils/filebytes.h"
#include "sysutils/safefile.h"
#include "sysutils/textcodec.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The document counts its positions in int; this leaves room for the breaks of long lines.
constexpr qint64 maxFileSize = 2'000'000'000;
// Text goes into the document a piece at a time, so that it is never held whole beside the
// document, and is written out a piece at a time.
constexpr qsizetype pieceSize = qsizetype(1) << 22;

} // namespace

TMemoLines::TMemoLines(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_joins(new BlockJoinTracker(editor->document()))
{}

QString TMemoLines::Text() const
{
    return textBetween(0, m_editor->document()->characterCount() - 1, u"\r\n");
}

QString TMemoLines::textBetween(int from, int to, QStringView lineBreak) const
{
    const QTextDocument *doc = m_editor->document();
    QString raw;
    // The whole text in one go: a range costs a search of the document for every block in it.
    if (from == 0 && to == doc->characterCount() - 1) {
        raw = doc->toRawText();
    } else {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        raw = cursor.selectedText();
    }
    QString text;
    TextEncoder(m_joins->joins(), from).encodeUtf16(raw, text, lineBreak);
    return text;
}

void TMemoLines::SetText(const QString &text)
{
    TextDecoder decoder;
    QString blocks;
    decoder.decodeUtf16(text, blocks);
    m_joins->clear();
    m_editor->setPlainText(blocks);
    m_joins->append(decoder.joins(), 0);
}

void TMemoLines::insertText(QTextCursor &cursor, const QString &text)
{
    TextDecoder decoder;
    QString blocks;
    decoder.decodeUtf16(text, blocks);
    m_joins->expectInsertion(cursor.selectionStart(), decoder.joins());
    cursor.insertText(blocks);
}

bool TMemoLines::endsWithLineBreak() const
{
    const QTextDocument *doc = m_editor->document();
    const QTextBlock last = doc->lastBlock();
    if (doc->blockCount() < 2 || !last.text().isEmpty())
        return false;
    const QList<BlockJoin> &joins = m_joins->joins();
    return joins.isEmpty() || joins.constLast().position != last.position();
}

int TMemoLines::Count() const
{
    const QTextDocument *doc = m_editor->document();
    if (doc->isEmpty())
        return 0;
    const int lineBreaks = doc->blockCount() - 1 - int(m_joins->joins().size());
    return endsWithLineBreak() ? lineBreaks : lineBreaks + 1;
}

int TMemoLines::Add(const QString &line)
{
    QTextDocument *doc = m_editor->document();
    const int index = Count();
    const bool breakFirst = !doc->isEmpty() && !endsWithLineBreak();
    const int end = doc->characterCount() - 1;

    QString blocks;
    if (breakFirst)
        blocks += u'\n';
    TextDecoder decoder;
    decoder.decodeUtf16(line, blocks);
    blocks += u'\n';

    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(blocks);
    doc->setUndoRedoEnabled(true);
    m_joins->append(decoder.joins(), end + (breakFirst ? 1 : 0));

    m_editor->setTextCursor(cursor);
    return index;
}

void TMemoLines::LoadFromFile(const QString &fileName)
{
    const QByteArray bytes = ReadFileBytes(fileName, maxFileSize);

    QTextDocument *doc = m_editor->document();
    const bool undo = doc->isUndoRedoEnabled();
    TextDecoder decoder;
    QString piece;
    QTextCursor end(doc);
    m_joins->clear();
    qsizetype done = 0;
    bool more = true;
    do {
        const qsizetype size = std::min(pieceSize, bytes.size() - done);
        piece.resize(0);
        more = decoder.decodeUtf8(QByteArrayView(bytes).sliced(done, size), piece);
        done += size;
        if (done == size) {
            // The first piece replaces the whole text, as a fresh text with no undo history.
            m_editor->setPlainText(piece);
            doc->setUndoRedoEnabled(false);
        } else {
            end.movePosition(QTextCursor::End);
            end.insertText(piece);
        }
    } while (more && done < bytes.size());
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    m_joins->append(decoder.joins(), 0);
}

void TMemoLines::SaveToFile(const QString &fileName) const
{
    SafeFile file(fileName);
    // The whole text in one go, as for Text().
    const QString raw = m_editor->document()->toRawText();
    TextEncoder encoder(m_joins->joins(), 0);
    QByteArray bytes;
    for (qsizetype from = 0; from < raw.size(); from += pieceSize) {
        bytes.resize(0);
        encoder.encodeUtf8(QStringView(raw).mid(from, pieceSize), bytes);
        file.write(bytes);
    }
    file.commit();
}
