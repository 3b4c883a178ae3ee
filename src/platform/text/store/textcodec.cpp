// SPDX-License-Identifier: MIT
#include "textcodec.h"

#include "text/store/utf8simd.h"

#include <algorithm>
#include <cstring>

namespace {

// Input is decoded a slice at a time into a buffer the builder then takes from; a slice never
// gives more bytes of text than it has, a sequence completed past its end at most three more.
constexpr qsizetype sliceBytes = qsizetype(1) << 16;
constexpr qsizetype bufferBytes = sliceBytes + 16;

} // namespace

TextDecoder::TextDecoder(TextStoreBuilder &out)
    : m_out(out)
    , m_buffer(new uchar[bufferBytes])
{}

TextDecoder::~TextDecoder() = default;

// Decodes one sequence at p into out. Returns the bytes it took, 0 when the input ends inside a
// sequence that is valid so far, or -1 when it was the NUL that ends the text.
int TextDecoder::sequence(const uchar *p, const uchar *end, uchar *&out)
{
    const uchar b0 = p[0];
    if (b0 < 0x80) {
        if (b0 == 0) {
            m_ended = true;
            return -1;
        }
        const bool afterCr = std::exchange(m_afterCr, b0 == '\r');
        if (b0 == '\r')
            *out++ = '\n';
        else if (b0 != '\n' || !afterCr)
            *out++ = b0;
        return 1;
    }
    m_afterCr = false;
    int need;
    uchar min1 = 0x80, max1 = 0xBF;
    if (b0 < 0xC2) {
        *out++ = '?';
        return 1;
    } else if (b0 < 0xE0) {
        need = 1;
    } else if (b0 < 0xF0) {
        need = 2;
        if (b0 == 0xE0)
            min1 = 0xA0;
        else if (b0 == 0xED)
            max1 = 0x9F; // no surrogates
    } else if (b0 < 0xF5) {
        need = 3;
        if (b0 == 0xF0)
            min1 = 0x90;
        else if (b0 == 0xF4)
            max1 = 0x8F; // nothing above U+10FFFF
    } else {
        *out++ = '?';
        return 1;
    }
    for (int i = 1; i <= need; ++i) {
        if (p + i >= end)
            return 0;
        const uchar b = p[i];
        const bool valid = i == 1 ? (b >= min1 && b <= max1) : (b >= 0x80 && b <= 0xBF);
        if (!valid) {
            *out++ = '?'; // the maximal valid part stands for one '?'
            return i;
        }
    }
    std::memcpy(out, p, size_t(need + 1));
    out += need + 1;
    return need + 1;
}

// Decodes [p, end) into the builder, in slices; returns where it stopped: at end, at an
// incomplete sequence at the end, or at the NUL that ended the text (`stopped` set then).
const uchar *TextDecoder::decodeSlice(const uchar *p, const uchar *end, bool &stopped)
{
    stopped = false;
    while (p < end) {
        const uchar *sliceEnd = end - p > sliceBytes ? p + sliceBytes : end;
        uchar *out = m_buffer.get();
        while (p < sliceEnd && !stopped) {
            if (!m_afterCr && m_out.fastPaths()) {
                Utf8Simd::copyPlainRuns(p, sliceEnd, out);
                if (p >= sliceEnd)
                    break;
            }
            // The careful path, for a block's worth of input.
            const uchar *stop = std::min(sliceEnd, p + 16);
            while (p < stop) {
                const int taken = sequence(p, end, out);
                if (taken <= 0) {
                    stopped = true;
                    break;
                }
                p += taken;
            }
        }
        m_out.append(QByteArrayView(m_buffer.get(), out - m_buffer.get()));
        if (stopped)
            break;
    }
    return p;
}

bool TextDecoder::decode(QByteArrayView bytes)
{
    if (m_ended)
        return false;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = p + bytes.size();

    // A sequence the last piece ended in completes with the first bytes of this one.
    if (m_pendingLength > 0) {
        uchar joined[8];
        const int pending = m_pendingLength;
        std::memcpy(joined, m_pending, size_t(pending));
        const int more = int(std::min<qsizetype>(4, end - p));
        std::memcpy(joined + pending, p, size_t(more));
        uchar decoded[8];
        uchar *out = decoded;
        const int taken = sequence(joined, joined + pending + more, out);
        if (taken == 0) {
            std::memcpy(m_pending + pending, p, size_t(more));
            m_pendingLength += more;
            return true;
        }
        m_pendingLength = 0;
        m_out.append(QByteArrayView(decoded, out - decoded));
        if (taken < 0)
            return false;
        p += taken - pending;
    }

    bool stopped;
    const uchar *at = decodeSlice(p, end, stopped);
    if (stopped && !m_ended) {
        m_pendingLength = int(end - at);
        std::memcpy(m_pending, at, size_t(m_pendingLength));
    }
    return !m_ended;
}

TextStore DecodeText(QByteArrayView bytes)
{
    TextStoreBuilder builder;
    TextDecoder(builder).decode(bytes);
    return builder.take();
}

QString normalizeText(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t *at = reinterpret_cast<char16_t *>(out.data());
    bool afterCr = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0)
            break;
        if (c == u'\r')
            *at++ = u'\n';
        else if (c != u'\n' || !afterCr)
            *at++ = c;
        afterCr = c == u'\r';
    }
    out.truncate(at - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

void encodeText(const TextStore &store, const std::function<void(QByteArrayView)> &write)
{
    // Each '\n' becomes CR LF; a buffer's worth is written at a time.
    constexpr qsizetype bufferSize = qsizetype(1) << 20;
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    qsizetype used = 0;
    store.forEachUtf8(0, store.size(), [&](QByteArrayView piece) {
        const char *p = piece.data();
        const char *end = p + piece.size();
        while (p < end) {
            if (bufferSize - used < 2) {
                write(QByteArrayView(buffer.get(), used));
                used = 0;
            }
            const qsizetype room = bufferSize - used - 1; // a break takes two
            const char *stop = end - p > room ? p + room : end;
            const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(stop - p)));
            const char *copyEnd = lineEnd ? lineEnd : stop;
            std::memcpy(buffer.get() + used, p, size_t(copyEnd - p));
            used += copyEnd - p;
            p = copyEnd;
            if (lineEnd) {
                buffer[used++] = '\r';
                buffer[used++] = '\n';
                ++p;
            }
        }
    });
    if (used > 0)
        write(QByteArrayView(buffer.get(), used));
}
