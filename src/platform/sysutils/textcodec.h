// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The text file codec. The text area holds its text as a document of blocks; between two
// blocks the document has one break, which stands for a line break (CR LF) of the text unless a
// BlockJoin says otherwise. Two kinds of break are no line break: a line longer than the text
// area lays out in one block is held in several blocks joined by nothing, and the characters
// the document itself takes for breaks (U+2029, U+FDD0, U+FDD1) are held as breaks joined by
// that character. So the text is kept exactly as the file has it, whatever its lines.

struct BlockJoin
{
    int position; // document position of the first character of the later block
    char16_t separator; // the character between the two blocks in the text, or 0 for none
};

// The longest block the text area lays out at once.
constexpr qsizetype MaxBlockLength = 4096;

// Bytes of a UTF-8 file (or a text) to the blocks of the text area, in one pass: bytes that are
// not valid UTF-8 become "?", an incomplete sequence at the very end is dropped, a byte-order mark
// stays as the character U+FEFF, every CR LF, lone CR and lone LF becomes one line break, and the
// text ends at its first NUL. The output has '\n' for every break between blocks; the decoder
// can be fed a file piece by piece.
class TextDecoder
{
public:
    explicit TextDecoder(qsizetype maxBlockLength = MaxBlockLength);

    // Appends the text of the next `bytes` of the file to `out`. False once a NUL has ended the
    // text; all further input is ignored.
    bool decodeUtf8(QByteArrayView bytes, QString &out);
    // Appends `text` (line breaks CR LF, CR or LF) to `out`, with the same rules.
    bool decodeUtf16(QStringView text, QString &out);

    // Breaks that are no line breaks, in order, at positions counted from the first character
    // this decoder produced.
    const QList<BlockJoin> &joins() const { return m_joins; }
    // Characters produced so far.
    qsizetype length() const { return m_position; }

private:
    friend struct DecodeRun;

    qsizetype m_maxBlock;
    qsizetype m_lookBack;
    qsizetype m_position = 0;
    qsizetype m_lineStart = 0;
    bool m_afterCr = false;
    bool m_ended = false;
    uchar m_pending[4] = {};
    int m_pendingLength = 0;
    QList<BlockJoin> m_joins;
};

// The decoded text of a whole file, with the breaks that are no line breaks.
struct DecodedText
{
    QString text;
    QList<BlockJoin> joins;
};
DecodedText DecodeText(QByteArrayView bytes, qsizetype maxBlockLength = MaxBlockLength);

// The text back from the document's raw text (blocks separated by U+2029, as
// QTextDocument::toRawText gives it): each break becomes a line break, nothing, or the character
// its join names. Feed it consecutive pieces of the raw text, the first at `position`.
class TextEncoder
{
public:
    TextEncoder(const QList<BlockJoin> &joins, int position);

    // Appends the UTF-8 of the next `raw` characters, with CR LF line breaks, to `out`.
    void encodeUtf8(QStringView raw, QByteArray &out);
    // Appends the next `raw` characters, with `lineBreak` for line breaks, to `out`.
    void encodeUtf16(QStringView raw, QString &out, QStringView lineBreak = u"\r\n");

private:
    // What the break at `breakPosition` stands for: -1 a line break, 0 nothing, else the
    // character its join names.
    int separatorAt(qsizetype breakPosition);

    const QList<BlockJoin> &m_joins;
    qsizetype m_nextJoin = 0;
    qsizetype m_position;
    char16_t m_highSurrogate = 0;
};
