// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

#include <utility>

// The characters, words, sentences, lines and paragraphs a screen reader walks a text by. The
// units of one kind tile the text: characters are graphemes; words are the words of Qt's word
// rules and the runs of spaces and punctuation between them; sentences follow Qt's sentence
// rules; lines are the rows as shown, a line wrapped onto several rows giving several, the last
// of them ending after the break; paragraphs are the lines of the text, each ending after its
// break. A text that ends in a break ends in an empty line and paragraph. Only the text near the
// offset asked about is read, and every search steps forward or stops, so any text of any length
// answers at once.

// A text as the units are found in it.
class AccessibleTextSource
{
public:
    virtual ~AccessibleTextSource() = default;
    virtual qsizetype length() const = 0;
    virtual QString text(qsizetype from, qsizetype to) const = 0;
    // The start and end of the line holding `position` (0 to length), its break included.
    virtual std::pair<qsizetype, qsizetype> lineAround(qsizetype position) const = 0;
    // The same for the row on screen that shows `position`, the break included where the row
    // ends its line. A text shown unwrapped has its lines as rows.
    virtual std::pair<qsizetype, qsizetype> rowAround(qsizetype position) const
    {
        return lineAround(position);
    }
};

enum class TextUnitPlace { Before, At, After };

// The unit of `type` at `offset`, or the one before or after it, with its start and end. At the
// end of the text (an offset of -1 stands for it) the unit at the offset is the last one, but
// there is no character there; NoBoundary is the whole text, with nothing before or after it.
// Where there is no such unit, or the offset is outside the text: an empty text and -1, -1.
QString accessibleTextUnit(const AccessibleTextSource &source, int offset,
                           QAccessible::TextBoundaryType type, TextUnitPlace place,
                           int *startOffset, int *endOffset);
// The same over a short text held whole.
QString accessibleTextUnit(const QString &text, int offset, QAccessible::TextBoundaryType type,
                           TextUnitPlace place, int *startOffset, int *endOffset);
