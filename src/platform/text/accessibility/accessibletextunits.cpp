// SPDX-License-Identifier: MIT
#include "accessibletextunits.h"

#include "text/view/textannounce.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// How far on either side of the offset the units are looked for: a grapheme is short, a word or
// a sentence longer than this is seen cut at the window's edge.
constexpr qsizetype characterReach = 64;
constexpr qsizetype unitReach = 2048;

struct Span
{
    qsizetype start = -1;
    qsizetype end = -1;
};

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// Where the units of `type` start and end in `text`: its start and end, and every boundary at
// which an item of Qt's rules starts or ends. The walk ends as soon as the finder stops moving
// forward.
std::vector<qsizetype> unitBounds(QStringView text, QTextBoundaryFinder::BoundaryType type)
{
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(type, text);
    constexpr auto itemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    for (qsizetype last = 0, next = finder.toNextBoundary(); next > last && next < text.size();
         last = next, next = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & itemEdge)
            bounds.push_back(next);
    }
    bounds.push_back(text.size());
    return bounds;
}

// A line (a row on screen) or a paragraph (a line of the text), as `around` finds them.
using Around = std::pair<qsizetype, qsizetype> (AccessibleTextSource::*)(qsizetype) const;

Span lineUnit(const AccessibleTextSource &source, Around around, qsizetype offset,
              TextUnitPlace place)
{
    const auto [start, end] = (source.*around)(offset);
    switch (place) {
    case TextUnitPlace::At:
        return {start, end};
    case TextUnitPlace::Before:
        if (start == 0)
            return {};
        return {(source.*around)(start - 1).first, start};
    case TextUnitPlace::After:
        // At the end of the text only a break has a line after it, if only the empty last one.
        if (end == source.length() && (end == start || source.text(end - 1, end) != u"\n"))
            return {};
        return {end, (source.*around)(end).second};
    }
    return {};
}

Span foundUnit(const AccessibleTextSource &source, qsizetype offset,
               QAccessible::TextBoundaryType type, TextUnitPlace place)
{
    const qsizetype length = source.length();
    const qsizetype reach = type == QAccessible::CharBoundary ? characterReach : unitReach;
    const qsizetype from = std::max<qsizetype>(0, offset - reach);
    const QString window = source.text(from, std::min(length, offset + reach));
    if (window.isEmpty())
        return {};
    const std::vector<qsizetype> bounds = unitBounds(window, finderType(type));
    const auto unit = [&](size_t i) {
        return Span{from + bounds[i], from + bounds[i + 1]};
    };
    const size_t last = bounds.size() - 2;
    if (offset == length && type == QAccessible::CharBoundary) {
        // No character follows the end; the last one ends there.
        return place == TextUnitPlace::Before ? unit(last) : Span{};
    }
    // The unit holding the offset; at the end of the text, the last one.
    const auto holder = std::upper_bound(bounds.cbegin(), bounds.cend(), offset - from);
    const size_t at = std::min(size_t(holder - bounds.cbegin()) - 1, last);
    switch (place) {
    case TextUnitPlace::At:
        return unit(at);
    case TextUnitPlace::Before:
        return at > 0 ? unit(at - 1) : Span{};
    case TextUnitPlace::After:
        return at < last ? unit(at + 1) : Span{};
    }
    return {};
}

// A text held whole: lines are found by their breaks.
class StringSource : public AccessibleTextSource
{
public:
    explicit StringSource(const QString &text)
        : m_text(text)
    {}
    qsizetype length() const override { return m_text.size(); }
    QString text(qsizetype from, qsizetype to) const override
    {
        return m_text.mid(from, to - from);
    }
    std::pair<qsizetype, qsizetype> lineAround(qsizetype position) const override
    {
        const qsizetype start = position > 0 ? m_text.lastIndexOf(u'\n', position - 1) + 1 : 0;
        const qsizetype lineBreak = m_text.indexOf(u'\n', position);
        return {start, lineBreak < 0 ? m_text.size() : lineBreak + 1};
    }

private:
    const QString &m_text;
};

} // namespace

QString accessibleTextUnit(const AccessibleTextSource &source, int offset,
                           QAccessible::TextBoundaryType type, TextUnitPlace place,
                           int *startOffset, int *endOffset)
{
    *startOffset = *endOffset = -1;
    const qsizetype length = source.length();
    const qsizetype at = offset == -1 ? length : offset;
    if (at < 0 || at > length)
        return {};
    Span span;
    switch (type) {
    case QAccessible::NoBoundary:
        if (place == TextUnitPlace::At)
            span = {0, length};
        break;
    case QAccessible::LineBoundary:
        span = lineUnit(source, &AccessibleTextSource::rowAround, at, place);
        break;
    case QAccessible::ParagraphBoundary:
        span = lineUnit(source, &AccessibleTextSource::lineAround, at, place);
        break;
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary:
        span = foundUnit(source, at, type, place);
        break;
    }
    if (span.start < 0)
        return {};
    *startOffset = accessibleOffset(span.start);
    *endOffset = accessibleOffset(span.end);
    return source.text(span.start, span.end);
}

QString accessibleTextUnit(const QString &text, int offset, QAccessible::TextBoundaryType type,
                           TextUnitPlace place, int *startOffset, int *endOffset)
{
    return accessibleTextUnit(StringSource(text), offset, type, place, startOffset, endOffset);
}
