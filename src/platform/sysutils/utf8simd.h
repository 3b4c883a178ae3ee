#pragma once

#include <QtGlobal>

// Fast paths of the text codec: whole runs of 16 bytes or 8 characters at a time, where the run
// holds nothing that needs the careful path. Each returns false, and writes nothing that
// counts, when the run does not qualify.
namespace Utf8Simd {

struct Run
{
    int bytes = 0; // bytes consumed
    int chars = 0; // characters written
    int lastLineFeed = -1; // index among the characters written of the last '\n', or -1
};

// p[0..16): ASCII with no NUL and no CR. Writes 16 characters.
bool decodeAscii(const uchar *p, char16_t *out, Run &run);
// p[0..16): ASCII (no NUL, no CR) and complete two-byte sequences; reads p[16] too. Writes up
// to 16 characters plus scratch up to out[16]. Needs availableTwoByte().
bool decodeTwoByte(const uchar *p, char16_t *out, Run &run);
bool availableTwoByte();

// in[0..8): all below 0x80. Writes 8 bytes.
bool encodeAscii(const char16_t *in, char *out);

} // namespace Utf8Simd
