// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class TextStore;

// Where the caret goes when it moves by a character or a word, as Qt's text widgets move it.
// Only the text near `position` is looked at, so a line of any length costs the same.

// The next and previous grapheme boundaries; a line break is one step.
qsizetype nextCharacter(const TextStore &store, qsizetype position);
qsizetype previousCharacter(const TextStore &store, qsizetype position);
// The start of the next word (past the spaces after this one) and of this or the previous word;
// at a line's end and start they step over the line break.
qsizetype nextWord(const TextStore &store, qsizetype position);
qsizetype previousWord(const TextStore &store, qsizetype position);
// The word (or run of spaces or punctuation) at `position`, for a double click.
struct TextSpan
{
    qsizetype start;
    qsizetype end;
};
TextSpan wordAt(const TextStore &store, qsizetype position);
