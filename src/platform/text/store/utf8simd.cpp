// SPDX-License-Identifier: MIT
#include "utf8simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Utf8Simd {

void copyPlainRuns(const uchar *&in, const uchar *end, uchar *&out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    // As signed bytes: continuations 0x80..0xBF are below -64, two-byte leads 0xC2..0xDF lie
    // between -63 and -33.
    const __m128i belowLead = _mm_set1_epi8(-64);
    const __m128i beforeLead = _mm_set1_epi8(-63);
    const __m128i afterLead = _mm_set1_epi8(-32);
    while (end - in >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, cr));
        const unsigned ascii = unsigned(
            _mm_movemask_epi8(_mm_andnot_si128(special, _mm_cmpgt_epi8(v, _mm_set1_epi8(-1)))));
        const unsigned continuation = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, belowLead)));
        const unsigned lead = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpgt_epi8(v, beforeLead), _mm_cmplt_epi8(v, afterLead))));
        // Every byte plain, every lead followed by a continuation, and every continuation after
        // a lead; a lead in the last byte waits for the next block.
        if ((ascii | continuation | lead) != 0xFFFF || continuation != ((lead << 1) & 0xFFFF))
            return;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
        const int taken = (lead & 0x8000) != 0 ? 15 : 16;
        in += taken;
        out += taken;
    }
#else
    Q_UNUSED(in);
    Q_UNUSED(end);
    Q_UNUSED(out);
#endif
}

} // namespace Utf8Simd
