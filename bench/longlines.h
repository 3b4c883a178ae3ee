// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <vector>

// Lines of `size` bytes of UTF-8 without a line break, of the kinds users open: text of letters
// meets a font's ligatures (DejaVu and Noto join ff, fi, fl) and kerning pairs where "abc…" never
// does.
struct LongLine
{
    const char *name;
    QByteArray bytes;
};
// Random letters a–z and digits, no spaces; English words; Russian words with a few English
// ones; "abcdefghijklmnopqrstuvwxyz" repeated.
std::vector<LongLine> longLines(qsizetype size);
