// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The text codec's fast path: whole blocks of 16 bytes at a time, as long as they hold nothing
// that needs the careful path.
namespace Utf8Simd {

// Copies blocks of a file's bytes that its text keeps exactly as they are (ASCII other than
// CR and NUL, and complete two-byte sequences) from `in` to `out`, advancing both; stops at the
// first block holding anything else, or fewer than 16 bytes before `end`.
void copyPlainRuns(const uchar *&in, const uchar *end, uchar *&out);

} // namespace Utf8Simd
