#include "utf8simd.h"

#if defined(__SSE2__)
#include <immintrin.h>

namespace Utf8Simd {

bool decodeAscii(const uchar *p, char16_t *out, Run &run)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    if (_mm_movemask_epi8(_mm_or_si128(v, special)) != 0)
        return false;
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned lineFeeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    run.bytes = 16;
    run.chars = 16;
    run.lastLineFeed = lineFeeds ? 31 - __builtin_clz(lineFeeds) : -1;
    return true;
}

namespace {

// For each set of kept 16-bit lanes (a bit per lane), the byte shuffle that packs them to the
// front.
struct PackTable
{
    alignas(16) uchar shuffle[256][16];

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
            while (at < 16)
                shuffle[mask][at++] = 0x80;
        }
    }
};

const PackTable packTable;

// Characters of eight lanes: a lead byte and the byte after it make one, other bytes stand alone.
__attribute__((target("ssse3"))) inline __m128i laneValues(__m128i bytes, __m128i next)
{
    const __m128i lead = _mm_cmpgt_epi16(bytes, _mm_set1_epi16(0xBF));
    const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x1F)), 6),
                                      _mm_and_si128(next, _mm_set1_epi16(0x3F)));
    return _mm_or_si128(_mm_and_si128(lead, pair), _mm_andnot_si128(lead, bytes));
}

} // namespace

bool availableTwoByte()
{
    static const bool available
        = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return available;
}

__attribute__((target("ssse3,popcnt"))) bool decodeTwoByte(const uchar *p, char16_t *out, Run &run)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
    // As signed bytes: 0x80..0xBF continuation, 0xC2..0xDF two-byte lead, anything else
    // at or above 0x80 (C0, C1, longer leads, invalid) leaves the run to the careful path.
    const unsigned nonAscii = unsigned(_mm_movemask_epi8(v));
    const unsigned cont = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
    const unsigned lead = unsigned(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
    const unsigned special = unsigned(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
    if ((nonAscii & ~(cont | lead)) || special || cont != ((lead << 1) & 0xFFFF))
        return false;
    // A lead in the last byte starts the next run.
    const unsigned taken = (lead & 0x8000) ? 0x7FFF : 0xFFFF;
    const unsigned keep = ~cont & taken;

    const __m128i zero = _mm_setzero_si128();
    const __m128i low = laneValues(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(next, zero));
    const __m128i high = laneValues(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(next, zero));
    const unsigned keepLow = keep & 0xFF;
    const unsigned keepHigh = keep >> 8;
    const int lowCount = __builtin_popcount(keepLow);
    _mm_storeu_si128(
        reinterpret_cast<__m128i *>(out),
        _mm_shuffle_epi8(
            low, _mm_load_si128(reinterpret_cast<const __m128i *>(packTable.shuffle[keepLow]))));
    _mm_storeu_si128(
        reinterpret_cast<__m128i *>(out + lowCount),
        _mm_shuffle_epi8(
            high, _mm_load_si128(reinterpret_cast<const __m128i *>(packTable.shuffle[keepHigh]))));

    const unsigned lineFeeds
        = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))) & taken;
    run.bytes = (lead & 0x8000) ? 15 : 16;
    run.chars = lowCount + __builtin_popcount(keepHigh);
    run.lastLineFeed = -1;
    if (lineFeeds) {
        const int index = 31 - __builtin_clz(lineFeeds);
        run.lastLineFeed = __builtin_popcount(keep & ((1u << index) - 1));
    }
    return true;
}

bool encodeAscii(const char16_t *in, char *out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    if (_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))
        != 0xFFFF) {
        return false;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
    return true;
}

} // namespace Utf8Simd

#else

namespace Utf8Simd {

bool decodeAscii(const uchar *, char16_t *, Run &)
{
    return false;
}

bool decodeTwoByte(const uchar *, char16_t *, Run &)
{
    return false;
}

bool availableTwoByte()
{
    return false;
}

bool encodeAscii(const char16_t *, char *)
{
    return false;
}

} // namespace Utf8Simd

#endif
