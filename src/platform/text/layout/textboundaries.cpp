// SPDX-License-Identifier: MIT
#include "textboundaries.h"

#include "text/store/textstore.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// How many characters at() reads from the store at once.
constexpr qsizetype window = 1024;

// The characters of one line, read from the store a window at a time.
class LineScanner
{
public:
    // Bounds are positions in the whole text. The end leaves the break out, so it is the position
    // of the break or the end of the text.
    LineScanner(const TextStore &store, qsizetype position)
        : m_store(store)
        , m_line(store.lineAt(position))
        , m_start(store.lineStart(m_line))
        , m_end(m_start + store.lineLength(m_line))
    {}

    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }
    qsizetype line() const { return m_line; }

    QChar at(qsizetype position)
    {
        // The window is empty at first, so the first call reads. It is centred to serve steps
        // either way: in a line from 0 to 5000, position 3000 loads 2488 to 3512. The position
        // must lie before the line's end, which callers check first.
        if (position < m_from || position >= m_from + m_text.size()) {
            m_from = std::max(m_start, position - window / 2);
            m_text = m_store.text(m_from, std::min(m_end, m_from + window));
        }
        return m_text.at(position - m_from);
    }
    bool isSpace(qsizetype position) { return at(position).isSpace(); }
    // Punctuation that ends a word and makes one of its own, as in Qt's text widgets.
    bool isSeparator(qsizetype position)
    {
        // The underscore is not among these, so "foo_bar" is one word, while "3.14" is three
        // pieces.
        switch (at(position).unicode()) {
        case '.':
        case ',':
        case '?':
        case '!':
        case '@':
        case '#':
        case '$':
        case ':':
        case ';':
        case '-':
        case '<':
        case '>':
        case '[':
        case ']':
        case '(':
        case ')':
        case '{':
        case '}':
        case '=':
        case '/':
        case '+':
        case '%':
        case '&':
        case '^':
        case '*':
        case '\'':
        case '"':
        case '`':
        case '~':
        case '|':
        case '\\':
            return true;
        default:
            return false;
        }
    }

private:
    const TextStore &m_store;
    qsizetype m_line;
    qsizetype m_start;
    qsizetype m_end;
    qsizetype m_from = 0;
    QString m_text;
};

// Skips spaces backwards, then one run of either punctuation or word characters, never both: in
// "a->b", 3 gives 1, and 1 gives 0.
qsizetype previousWordIn(LineScanner &s, qsizetype p)
{
    while (p > s.start() && s.isSpace(p - 1))
        --p;
    if (p > s.start() && s.isSeparator(p - 1)) {
        --p;
        while (p > s.start() && s.isSeparator(p - 1))
            --p;
    } else {
        while (p > s.start() && !s.isSpace(p - 1) && !s.isSeparator(p - 1))
            --p;
    }
    return p;
}

// On a space, or at the line's end, this returns `p` unchanged; nextWord() counts on that to skip
// spaces from there.
qsizetype wordEndIn(LineScanner &s, qsizetype p)
{
    if (p < s.end() && s.isSeparator(p)) {
        ++p;
        while (p < s.end() && s.isSeparator(p))
            ++p;
    } else {
        while (p < s.end() && !s.isSpace(p) && !s.isSeparator(p))
            ++p;
    }
    return p;
}

} // namespace

qsizetype nextCharacter(const TextStore &store, qsizetype position)
{
    if (position >= store.size())
        return store.size();
    const LineScanner s(store, position);
    // The text's end is ruled out above, so a line's end here has a break after it to step over.
    if (position == s.end())
        return position + 1;
    // Reading at most 64 units bounds the cost; a longer grapheme is crossed in several steps.
    const QString text = store.text(position, std::min(s.end(), position + 64));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype next = finder.toNextBoundary();
    // Without a boundary ahead the step is still one, so that a caller always moves on.
    return position + (next > 0 ? next : 1);
}

qsizetype previousCharacter(const TextStore &store, qsizetype position)
{
    if (position <= 0)
        return 0;
    const LineScanner s(store, position);
    if (position == s.start())
        return position - 1;
    const qsizetype from = std::max(s.start(), position - 64);
    const QString text = store.text(from, position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype previous = finder.toPreviousBoundary();
    // The result must lie before `position`, or repeated steps back would stall; otherwise it is
    // one unit back.
    return previous >= 0 && from + previous < position ? from + previous : position - 1;
}

qsizetype nextWord(const TextStore &store, qsizetype position)
{
    if (position >= store.size())
        return store.size();
    LineScanner s(store, position);
    if (position == s.end())
        return position + 1;
    // In "foo, bar" this goes from 0 to 3, then past the comma and space to 5. Trailing spaces
    // lead to the line's end, and the next call crosses the break.
    qsizetype p = wordEndIn(s, position);
    while (p < s.end() && s.isSpace(p))
        ++p;
    return p;
}

qsizetype previousWord(const TextStore &store, qsizetype position)
{
    if (position <= 0)
        return 0;
    LineScanner s(store, position);
    if (position == s.start())
        return position - 1;
    return previousWordIn(s, position);
}

TextSpan wordAt(const TextStore &store, qsizetype position)
{
    LineScanner s(store, position);
    qsizetype start = position;
    if (position > s.start()) {
        const bool atEnd = position == s.end();
        // Inside a line the search starts one further on, so that the character at `position`
        // counts: in "foo bar", 4 gives 4 to 7, where searching from 4 itself would find "foo". At
        // the line's end there is no such character: "foo" at 3 gives 0 to 3, but "foo." at 4
        // gives the empty span 4 to 4.
        if (!(atEnd && (s.isSpace(position - 1) || s.isSeparator(position - 1))))
            start = previousWordIn(s, atEnd ? position : position + 1);
    }
    return {start, wordEndIn(s, start)};
}
