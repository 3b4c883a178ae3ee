// SPDX-License-Identifier: MIT
#include "textcodec.h"

#include "sysutils/utf8simd.h"

#include <QChar>
#include <cstring>

namespace {

constexpr char16_t replacement = u'?';
// How far back a long line looks for a space to part its blocks at, so that they part where
// the text would wrap anyway.
constexpr qsizetype spaceLookBack = 256;
constexpr qsizetype minBlockLength = 16;

bool isDocumentBreak(char32_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Where to hold a long line in two blocks: not inside a surrogate pair, and not before a mark
// that belongs to the character ahead of it.
bool canBreakBefore(char32_t c)
{
    return !QChar::isLowSurrogate(c) && !QChar::isMark(c);
}

} // namespace

// One call's worth of decoding, with the decoder's state in locals.
struct DecodeRun
{
    TextDecoder &d;
    QString &out;
    char16_t *begin; // out's data
    char16_t *at; // next character to write
    char16_t *callStart; // first character written in this call

    DecodeRun(TextDecoder &decoder, QString &output, qsizetype capacity)
        : d(decoder)
        , out(output)
    {
        const qsizetype size = out.size();
        out.resize(size + capacity);
        begin = reinterpret_cast<char16_t *>(out.data());
        at = begin + size;
        callStart = at;
    }

    ~DecodeRun() { out.resize(at - begin); }

    qsizetype position() const { return d.m_position + (at - callStart); }

    void startBlock(char16_t separator, bool lineBreak)
    {
        *at++ = u'\n';
        const qsizetype start = position();
        if (!lineBreak)
            d.m_joins.append({int(start), separator});
        d.m_lineStart = start;
    }

    // The line has reached the longest block: it goes on in a new block, after the last space
    // not too far back if there is one.
    void holdLongLine()
    {
        char16_t *lineBegin = at - (position() - d.m_lineStart);
        char16_t *limit = std::max({lineBegin, callStart, at - d.m_lookBack});
        for (char16_t *p = at; p > limit + 1; --p) {
            // The character about to come after `at` has been found fit to start a block.
            if ((p[-1] == u' ' || p[-1] == u'\t') && (p == at || canBreakBefore(*p))) {
                std::memmove(p + 1, p, (at - p) * sizeof(char16_t));
                *p = u'\n';
                ++at;
                const qsizetype start = position() - (at - (p + 1));
                d.m_joins.append({int(start), 0});
                d.m_lineStart = start;
                return;
            }
        }
        startBlock(0, false);
    }

    // Every character the careful path decodes goes through here. False once a NUL ended the text.
    bool put(char32_t c)
    {
        if (c <= u'\r') {
            if (c == 0) {
                d.m_ended = true;
                return false;
            }
            if (c == u'\r') {
                startBlock(0, true);
                d.m_afterCr = true;
                return true;
            }
            if (c == u'\n') {
                if (!d.m_afterCr)
                    startBlock(0, true);
                d.m_afterCr = false;
                return true;
            }
        }
        d.m_afterCr = false;
        if (isDocumentBreak(c)) {
            startBlock(char16_t(c), false);
            return true;
        }
        if (position() - d.m_lineStart >= d.m_maxBlock && canBreakBefore(c))
            holdLongLine();
        if (c < 0x10000) {
            *at++ = char16_t(c);
        } else {
            *at++ = QChar::highSurrogate(c);
            *at++ = QChar::lowSurrogate(c);
        }
        return true;
    }

    // Decodes one sequence at p. Returns the bytes it took, 0 when the input ends inside a
    // sequence that is valid so far, or -1 when it was the NUL that ends the text.
    int sequence(const uchar *p, const uchar *end)
    {
        const uchar b0 = p[0];
        if (b0 < 0x80)
            return put(b0) ? 1 : -1;
        int need;
        uchar min1 = 0x80, max1 = 0xBF;
        char32_t c;
        if (b0 < 0xC2) {
            return put(replacement) ? 1 : -1;
        } else if (b0 < 0xE0) {
            need = 1;
            c = b0 & 0x1F;
        } else if (b0 < 0xF0) {
            need = 2;
            c = b0 & 0x0F;
            if (b0 == 0xE0)
                min1 = 0xA0;
            else if (b0 == 0xED)
                max1 = 0x9F; // no surrogates
        } else if (b0 < 0xF5) {
            need = 3;
            c = b0 & 0x07;
            if (b0 == 0xF0)
                min1 = 0x90;
            else if (b0 == 0xF4)
                max1 = 0x8F; // nothing above U+10FFFF
        } else {
            return put(replacement) ? 1 : -1;
        }
        for (int i = 1; i <= need; ++i) {
            if (p + i >= end)
                return 0;
            const uchar b = p[i];
            const bool valid = i == 1 ? (b >= min1 && b <= max1) : (b >= 0x80 && b <= 0xBF);
            if (!valid)
                return put(replacement) ? i : -1; // the maximal valid part stands for one '?'
            c = (c << 6) | (b & 0x3F);
        }
        return put(c) ? need + 1 : -1;
    }

    // Decodes [p, end); returns where it stopped: at end, at a trailing incomplete sequence,
    // or at the NUL that ended the text.
    const uchar *decode(const uchar *p, const uchar *end)
    {
        while (p < end) {
            // Whole runs at a time while nothing in them needs care.
            if (!d.m_afterCr) {
                Utf8Simd::DecodeCursor cursor{p, end, at, position() - d.m_lineStart, d.m_maxBlock};
                Utf8Simd::decodeRuns(cursor);
                p = cursor.in;
                at = cursor.out;
                d.m_lineStart = position() - cursor.lineLength;
                if (p == end)
                    break;
            }
            // The careful path, for a run's worth of input.
            const uchar *stop = std::min(end, p + 16);
            while (p < stop) {
                const int taken = sequence(p, end);
                if (taken <= 0)
                    return p; // a NUL, or incomplete at the end of the input
                p += taken;
            }
        }
        return p;
    }
};

TextDecoder::TextDecoder(qsizetype maxBlockLength)
    : m_maxBlock(std::max(maxBlockLength, minBlockLength))
    , m_lookBack(std::min(spaceLookBack, m_maxBlock / 2))
{}

bool TextDecoder::decodeUtf8(QByteArrayView bytes, QString &out)
{
    if (m_ended)
        return false;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = p + bytes.size();
    // At most one character per byte (a four-byte sequence gives two), the pending bytes' one
    // or two, a break for every longest block, and room for the last run's stores.
    const qsizetype capacity = bytes.size() + bytes.size() / (m_maxBlock - m_lookBack) + 24;
    DecodeRun run(*this, out, capacity);

    // A sequence the last piece ended in completes with the first bytes of this one.
    if (m_pendingLength > 0) {
        uchar joined[8];
        const int pending = m_pendingLength;
        std::memcpy(joined, m_pending, pending);
        const int more = int(std::min<qsizetype>(4, end - p));
        std::memcpy(joined + pending, p, more);
        const int taken = run.sequence(joined, joined + pending + more);
        if (taken == 0) {
            std::memcpy(m_pending + pending, p, more);
            m_pendingLength += more;
            m_position = run.position();
            return true;
        }
        m_pendingLength = 0;
        if (taken < 0) {
            m_position = run.position();
            return false;
        }
        p += taken - pending;
    }

    const uchar *stopped = run.decode(p, end);
    if (!m_ended && stopped < end) {
        m_pendingLength = int(end - stopped);
        std::memcpy(m_pending, stopped, m_pendingLength);
    }
    m_position = run.position();
    return !m_ended;
}

bool TextDecoder::decodeUtf16(QStringView text, QString &out)
{
    if (m_ended)
        return false;
    DecodeRun run(*this, out, text.size() + text.size() / (m_maxBlock - m_lookBack) + 2);
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        if (!run.put(c))
            break;
    }
    m_position = run.position();
    return !m_ended;
}

DecodedText DecodeText(QByteArrayView bytes, qsizetype maxBlockLength)
{
    TextDecoder decoder(maxBlockLength);
    DecodedText decoded;
    decoder.decodeUtf8(bytes, decoded.text);
    decoded.joins = decoder.joins();
    return decoded;
}

TextEncoder::TextEncoder(const QList<BlockJoin> &joins, int position)
    : m_joins(joins)
    , m_position(position)
{
    while (m_nextJoin < m_joins.size() && m_joins[m_nextJoin].position <= position)
        ++m_nextJoin;
}

int TextEncoder::separatorAt(qsizetype breakPosition)
{
    // A join names the block after the break.
    const qsizetype blockStart = breakPosition + 1;
    while (m_nextJoin < m_joins.size() && m_joins[m_nextJoin].position < blockStart)
        ++m_nextJoin;
    if (m_nextJoin < m_joins.size() && m_joins[m_nextJoin].position == blockStart)
        return m_joins[m_nextJoin].separator;
    return -1;
}

void TextEncoder::encodeUtf8(QStringView raw, QByteArray &out)
{
    const qsizetype size = out.size();
    out.resize(size + 3 * raw.size() + 16);
    char *begin = out.data();
    char *at = begin + size;
    const char16_t *p = raw.utf16();
    const char16_t *end = p + raw.size();
    const auto put = [&at](char32_t c) {
        if (c < 0x80) {
            *at++ = char(c);
        } else if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        } else {
            *at++ = char(0xF0 | (c >> 18));
            *at++ = char(0x80 | ((c >> 12) & 0x3F));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        }
    };
    if (m_highSurrogate && p < end) {
        if (QChar::isLowSurrogate(*p))
            put(QChar::surrogateToUcs4(m_highSurrogate, *p++));
        else
            put(u'?');
        m_highSurrogate = 0;
    }
    while (p < end) {
        Utf8Simd::encodeRuns(p, end, at);
        // The careful path, for the character that ended the runs, or the last few.
        const char16_t *stop = end - p < 8 ? end : p + 1;
        while (p < stop) {
            const char16_t c = *p++;
            if (c < 0x800) {
                put(c);
            } else if (c == 0x2029) {
                const int separator = separatorAt(m_position + (p - 1 - raw.utf16()));
                if (separator < 0) {
                    *at++ = '\r';
                    *at++ = '\n';
                } else if (separator > 0) {
                    put(char32_t(separator));
                }
            } else if (QChar::isHighSurrogate(c)) {
                if (p == end)
                    m_highSurrogate = c; // completed by the next piece
                else if (QChar::isLowSurrogate(*p))
                    put(QChar::surrogateToUcs4(c, *p++));
                else
                    put(u'?');
            } else if (QChar::isLowSurrogate(c)) {
                put(u'?'); // half a pair has no UTF-8
            } else {
                put(c);
            }
        }
    }
    m_position += p - raw.utf16();
    out.resize(at - begin);
}

void TextEncoder::encodeUtf16(QStringView raw, QString &out, QStringView lineBreak)
{
    qsizetype from = 0;
    while (from < raw.size()) {
        const qsizetype found = raw.indexOf(QChar(0x2029), from);
        const qsizetype stop = found < 0 ? raw.size() : found;
        out.append(raw.mid(from, stop - from));
        if (found < 0)
            break;
        const int separator = separatorAt(m_position + found);
        if (separator < 0)
            out.append(lineBreak);
        else if (separator > 0)
            out.append(QChar(char16_t(separator)));
        from = found + 1;
    }
    m_position += raw.size();
}
