// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// Fast paths of the text codec: whole runs of 16 bytes or 8 characters at a time, as long as
// the runs hold nothing that needs the careful path.
namespace Utf8Simd {

struct DecodeCursor
{
    const uchar *in; // next byte
    const uchar *end;
    char16_t *out; // next character; room for 16 more than the bytes left is needed
    qsizetype lineLength; // characters of the current line so far
    qsizetype maxLine; // the runs stop before a line grows this long
};

// Decodes runs of ASCII (no NUL, no CR) and complete two-byte sequences, advancing the cursor,
// and stops at the first run that holds anything else.
void decodeRuns(DecodeCursor &cursor);

// Encodes runs of 8 characters below U+0800, advancing `in` and `out`; stops at the first run
// with a character beyond, which needs the careful path. `out` needs room for 16 bytes per run.
void encodeRuns(const char16_t *&in, const char16_t *end, char *&out);

} // namespace Utf8Simd
