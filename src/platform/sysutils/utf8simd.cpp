// SPDX-License-Identifier: MIT
#include "utf8simd.h"

#if defined(__SSE2__)
#include <immintrin.h>

namespace Utf8Simd {

namespace {

// For each set of kept 16-bit lanes (a bit per lane), the byte shuffle that packs them to the
// front.
struct PackTable
{
    // The row index is the mask itself. Rows are read with _mm_load_si128, which needs the 16-byte
    // alignment.
    alignas(16) uchar shuffle[256][16];

    // A lane is two bytes, so each kept lane adds a pair of byte indexes: mask 5 (lanes 0 and 2)
    // gives 0, 1, 4, 5 and then filler.
    PackTable()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int lane = 0; lane < 8; ++lane) {
                if (mask & (1 << lane)) {
                    shuffle[mask][at++] = uchar(2 * lane);
                    shuffle[mask][at++] = uchar(2 * lane + 1);
                }
            }
            // An index with its top bit set makes the shuffle write a zero byte.
            while (at < 16)
                shuffle[mask][at++] = 0x80;
        }
    }
};

const PackTable packTable;

// The argument must not be 0, for which __builtin_clz is undefined, so callers test the mask
// first. 0x208 gives 9.
int highestBit(unsigned bits)
{
    return 31 - __builtin_clz(bits);
}

// Characters of eight lanes: a lead byte and the byte after it make one, other bytes stand
// alone.
__attribute__((target("ssse3"))) inline __m128i laneValues(__m128i bytes, __m128i next)
{
    // The bytes were widened with zeros, so the signed comparison sees 0 to 255. The caller has
    // let through no lead but C2 to DF, so a value above BF is a two-byte lead.
    const __m128i lead = _mm_cmpgt_epi16(bytes, _mm_set1_epi16(0xBF));
    // C3 A9 gives (03 << 6) | 29 = E9. A lane holding a continuation byte comes out unchanged and
    // is dropped when the caller packs the lanes.
    const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x1F)), 6),
                                      _mm_and_si128(next, _mm_set1_epi16(0x3F)));
    return _mm_or_si128(_mm_and_si128(lead, pair), _mm_andnot_si128(lead, bytes));
}

// Stops ahead of the first 16 bytes it cannot take as a whole and leaves them to DecodeRun's
// careful path. A round may store 16 characters from out on even when it keeps fewer, so the
// buffer needs that much room. The length test in the loop stops short of the longest block,
// because splitting a line means looking at spaces and marks.
__attribute__((target("ssse3,popcnt"))) void twoByteRuns(DecodeCursor &c)
{
    const uchar *in = c.in;
    char16_t *out = c.out;
    qsizetype lineLength = c.lineLength;
    const __m128i zero = _mm_setzero_si128();
    // Two-byte runs read one byte beyond the run.
    while (c.end - in > 16 && lineLength + 16 < c.maxLine) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        // NUL ends the text and CR may pair with a following LF, so both need the state that put()
        // keeps. LF is already the output's break and only restarts the line length.
        const unsigned special = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
        const unsigned nonAscii = unsigned(_mm_movemask_epi8(v));
        const unsigned lineFeeds
            = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        if (special)
            break;
        if (!nonAscii) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
            // Only what follows the last LF belongs to the current line: with LFs at bytes 3 and 9
            // its length is 15 - 9 = 6.
            lineLength = lineFeeds ? 15 - highestBit(lineFeeds) : lineLength + 16;
            in += 16;
            out += 16;
            continue;
        }
        {
            // As signed bytes: 0x80..0xBF continuation, 0xC2..0xDF two-byte lead; anything
            // else at or above 0x80 (C0, C1, longer leads) needs the careful path.
            const unsigned cont
                = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
            const unsigned lead = unsigned(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
            // Moved up by one, the leads must fall exactly on the continuation bytes; a lead
            // without its continuation or a stray continuation, even in byte 0, breaks the match.
            // For 61 C3 A9 62, lead is binary 0010 and cont 0100. The 0xFFFF drops a lead in byte
            // 15, whose continuation is not in v.
            if ((nonAscii & ~(cont | lead)) || cont != ((lead << 1) & 0xFFFF))
                break;
            // A lead in the last byte starts the next run.
            const unsigned taken = (lead & 0x8000) ? 0x7FFF : 0xFFFF;
            // One bit for each character produced: ASCII bytes and leads stay, continuation bytes
            // go.
            const unsigned keep = ~cont & taken;
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 1));
            const __m128i low
                = laneValues(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(next, zero));
            const __m128i high
                = laneValues(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(next, zero));
            const unsigned keepLow = keep & 0xFF;
            const unsigned keepHigh = keep >> 8;
            const int lowCount = __builtin_popcount(keepLow);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                             _mm_shuffle_epi8(low,
                                              _mm_load_si128(reinterpret_cast<const __m128i *>(
                                                  packTable.shuffle[keepLow]))));
            // Starts right after the characters kept from the lower half, so it overwrites their
            // zero filler.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + lowCount),
                             _mm_shuffle_epi8(high,
                                              _mm_load_si128(reinterpret_cast<const __m128i *>(
                                                  packTable.shuffle[keepHigh]))));
            const int count = lowCount + __builtin_popcount(keepHigh);
            // Bytes and characters differ here, so the characters before the last LF are counted
            // through keep. Twelve characters with the LF as the fifth leave 12 - 1 - 4 = 7.
            if (const unsigned feeds = lineFeeds & taken)
                lineLength = count - 1 - __builtin_popcount(keep & ((1u << highestBit(feeds)) - 1));
            else
                lineLength += count;
            in += (lead & 0x8000) ? 15 : 16;
            out += count;
        }
    }
    // DecodeRun::decode works out the line's start from out and lineLength, so these must agree
    // when they go back.
    c.in = in;
    c.out = out;
    c.lineLength = lineLength;
}

// Without SSSE3 only the ASCII runs, which need nothing beyond SSE2.
void asciiRuns(DecodeCursor &c)
{
    const uchar *in = c.in;
    char16_t *out = c.out;
    qsizetype lineLength = c.lineLength;
    const __m128i zero = _mm_setzero_si128();
    while (c.end - in >= 16 && lineLength + 16 < c.maxLine) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i special
            = _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        // A non-ASCII byte has its top bit set in v, and NUL and CR have it in special, so one
        // mask finds all three.
        if (_mm_movemask_epi8(_mm_or_si128(v, special)))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
        const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        lineLength = feeds ? 15 - highestBit(feeds) : lineLength + 16;
        in += 16;
        out += 16;
    }
    c.in = in;
    c.out = out;
    c.lineLength = lineLength;
}

// For each set of kept bytes of a half (a bit per byte), the shuffle that packs them to the
// front; the second table works on the upper half of the register.
struct BytePackTables
{
    // Both tables take the same kind of index: mask 5 gives 0, 2 in low and 8, 10 in high.
    alignas(16) uchar low[256][16];
    alignas(16) uchar high[256][16];

    BytePackTables()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int byte = 0; byte < 8; ++byte) {
                if (mask & (1 << byte)) {
                    low[mask][at] = uchar(byte);
                    high[mask][at] = uchar(8 + byte);
                    ++at;
                }
            }
            for (; at < 16; ++at)
                low[mask][at] = high[mask][at] = 0x80;
        }
    }
};

const BytePackTables bytePackTables;

// Encodes eight characters a round and leaves inRef at the first one it did not take. Each round
// stores at most 16 bytes from out on, some of them filler, which the spare 16 bytes in
// TextEncoder::encodeUtf8 allow for.
__attribute__((target("ssse3,popcnt"))) void twoByteEncode(const char16_t *&inRef,
                                                           const char16_t *end, char *&outRef)
{
    const char16_t *in = inRef;
    char *out = outRef;
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i ascii
            = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), zero);
        if (_mm_movemask_epi8(ascii) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
            in += 8;
            out += 8;
            continue;
        }
        // Characters from U+0800 on end the run; those before them are done here.
        const unsigned large = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(
                                   _mm_and_si128(v, _mm_set1_epi16(short(0xF800))), zero)))
            & 0xFFFFu;
        // The mask has two bits per lane, hence the halving: a first large character in lane 3
        // sets bit 6, and 6 / 2 = 3. With no large character __builtin_ctz would be undefined.
        const int lanes = large ? __builtin_ctz(large) / 2 : 8;
        if (lanes == 0)
            break;
        // Each lane as the bytes it becomes: itself, or a lead and a continuation byte.
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xC0));
        const __m128i cont
            = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        // The lead goes in the low byte, which comes first in memory. U+00E9 gives lead C3 and
        // continuation A9, so the lane is 0xA9C3 and is stored as C3 A9.
        const __m128i pair = _mm_or_si128(lead, _mm_slli_epi16(cont, 8));
        const __m128i bytes = _mm_or_si128(_mm_and_si128(ascii, v), _mm_andnot_si128(ascii, pair));
        // Keep every first byte, and the second of each two-byte lane.
        const unsigned twoByte
            = unsigned(_mm_movemask_epi8(_mm_andnot_si128(ascii, _mm_set1_epi16(short(0xFF00)))));
        // The last mask cuts off the lanes from the first large character on, whose bytes are
        // meaningless here. U+00E9 and "b" ahead of a large one give lanes = 2 and keep = 0x7,
        // three bytes.
        const unsigned keep = (0x5555u | (twoByte & 0xAAAAu)) & ((1u << (2 * lanes)) - 1);
        const unsigned keepLow = keep & 0xFF;
        const unsigned keepHigh = keep >> 8;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(bytes,
                                          _mm_load_si128(reinterpret_cast<const __m128i *>(
                                              bytePackTables.low[keepLow]))));
        out += __builtin_popcount(keepLow);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(bytes,
                                          _mm_load_si128(reinterpret_cast<const __m128i *>(
                                              bytePackTables.high[keepHigh]))));
        out += __builtin_popcount(keepHigh);
        in += lanes;
        // The next character is a large one, which the caller's careful path must encode before
        // runs can go on.
        if (lanes < 8)
            break;
    }
    inRef = in;
    outRef = out;
}

// One character from U+0080 on stops the whole group of eight; the caller encodes one character
// and tries again from the next.
void asciiEncode(const char16_t *&inRef, const char16_t *end, char *&outRef)
{
    const char16_t *in = inRef;
    char *out = outRef;
    while (end - in >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))),
                                              _mm_setzero_si128()))
            != 0xFFFF) {
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
        in += 8;
        out += 8;
    }
    inRef = in;
    outRef = out;
}

using EncodeFunction = void (*)(const char16_t *&, const char16_t *, char *&);

EncodeFunction chooseEncode()
{
    // Both features are required because the chosen function is compiled for both and would hit an
    // illegal instruction on a processor lacking either.
    if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"))
        return &twoByteEncode;
    return &asciiEncode;
}

using RunsFunction = void (*)(DecodeCursor &);

RunsFunction chooseRuns()
{
    if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"))
        return &twoByteRuns;
    return &asciiRuns;
}

} // namespace

void decodeRuns(DecodeCursor &cursor)
{
    // The processor is asked once, at the first call; later calls go straight through the pointer.
    static const RunsFunction best = chooseRuns();
    best(cursor);
}

void encodeRuns(const char16_t *&in, const char16_t *end, char *&out)
{
    static const EncodeFunction best = chooseEncode();
    best(in, end, out);
}

} // namespace Utf8Simd

#else

namespace Utf8Simd {

// With the cursor left as it was, DecodeRun::decode takes its careful path for the whole input,
// with the same result.
void decodeRuns(DecodeCursor &) {}

// Nothing is consumed, so TextEncoder::encodeUtf8 still moves on through its own loop, character
// by character.
void encodeRuns(const char16_t *&, const char16_t *, char *&) {}

} // namespace Utf8Simd

#endif
