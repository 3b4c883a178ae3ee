// SPDX-License-Identifier: MIT
#include "textlayoutcache.h"

#include "text/store/textstore.h"

#include <QtMath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

namespace {

// Layouts kept beyond those a screen needs; trimming goes down to the newer half.
constexpr qsizetype keptLayouts = 400;

// Characters QTextLayout would break a row at, which are no line breaks of the text: they show
// as marks of their own, one unit each, so that positions stay as they are.
void showBreaksAsMarks(QString &text)
{
    // Text mostly holds none of them, and is only read until one shows up.
    const QChar *chars = text.constData();
    qsizetype first = 0;
#if defined(__SSE2__)
    // Eight characters at a time.
    const __m128i marks[] = {_mm_set1_epi16(0x000B), _mm_set1_epi16(0x000C), _mm_set1_epi16(0x0085),
                             _mm_set1_epi16(0x2028), _mm_set1_epi16(0x2029)};
    for (; first + 8 <= text.size(); first += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + first));
        __m128i found = _mm_cmpeq_epi16(eight, marks[0]);
        for (int m = 1; m < 5; ++m)
            found = _mm_or_si128(found, _mm_cmpeq_epi16(eight, marks[m]));
        if (_mm_movemask_epi8(found))
            break;
    }
#endif
    for (; first < text.size(); ++first) {
        const char16_t c = chars[first].unicode();
        // Printable ASCII and most other text at once; the rest one by one.
        if (c - 0x0Du < 0x85u - 0x0Du || (c > 0x85 && c < 0x2028) || c > 0x2029)
            continue;
        if (c == 0x000B || c == 0x000C || c == 0x0085 || c == 0x2028 || c == 0x2029)
            break;
    }
    if (first == text.size())
        return;
    for (QChar &c : std::span(text.data() + first, size_t(text.size() - first))) {
        switch (c.unicode()) {
        case 0x000B: // vertical tab
            c = QChar(0x240B);
            break;
        case 0x000C: // form feed
            c = QChar(0x240C);
            break;
        case 0x0085: // next line
            c = QChar(0x2424);
            break;
        case 0x2028: // line separator
            c = QChar(0x21B2);
            break;
        case 0x2029: // paragraph separator
            c = QChar(0x00B6);
            break;
        default:
            break;
        }
    }
}

// As Qt's plain text editor stacks its rows: leading included, a negative one taken off.
qreal rowHeight(const QTextLine &row)
{
    return row.height() + (row.leading() < 0 ? qCeil(row.leading()) : 0);
}

} // namespace

qreal TextRow::height() const
{
    return rowHeight(textLine());
}

qreal TextRow::xOf(qsizetype position) const
{
    return textLine().cursorToX(toLayout(std::clamp(position, start, end)));
}

qsizetype TextRow::positionAt(qreal x) const
{
    return fromLayout(textLine().xToCursor(x));
}

int TextRow::toLayout(qsizetype position) const
{
    const int at = int(position - layoutStart);
    return preeditAt >= 0 && at >= preeditAt ? at + preeditLength : at;
}

qsizetype TextRow::fromLayout(int at) const
{
    if (preeditAt >= 0 && at > preeditAt)
        at = std::max(preeditAt, at - preeditLength);
    return layoutStart + at;
}

TextLayoutCache::TextLayoutCache(const TextStore *store)
    : m_store(store)
{
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TextLayoutCache::~TextLayoutCache() = default;

void TextLayoutCache::setFont(const QFont &font)
{
    if (font == m_font && font.resolveMask() == m_font.resolveMask())
        return;
    m_font = font;
    clear();
}

void TextLayoutCache::setWidth(qreal width)
{
    width = std::max<qreal>(width, 1);
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    clear();
}

void TextLayoutCache::setWrapping(bool on)
{
    if (on == m_wrap)
        return;
    m_wrap = on;
    m_option.setWrapMode(on ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    clear();
}

void TextLayoutCache::clear()
{
    m_layouts.clear();
    m_longLines.clear();
    m_breakerLine = -1;
    // Composed text stays where it is, laid out afresh.
    const Preedit preedit = std::exchange(m_preedit, Preedit());
    setPreedit(preedit.position, preedit.text, preedit.formats);
}

void TextLayoutCache::aboutToChange(qsizetype from, qsizetype to, qsizetype addedBreaks)
{
    const qsizetype first = m_store->lineAt(from);
    const qsizetype offset = from - m_store->lineStart(first);
    const qsizetype last = m_store->lineAt(to);
    const qsizetype shift = addedBreaks - (last - first);
    // A change of the head of a line may change its direction, and so every row of it.
    const bool headChanged = offset < SegmentLength;
    m_breakerLine = -1;
    m_preedit = Preedit();
    trim();
    // Taken before anything changes: renumbering the layouts below allocates nothing more.
    std::vector<decltype(m_layouts)::node_type> moved;
    if (shift != 0)
        moved.reserve(m_layouts.size());

    // Row starts decided by text before the edit still hold; lines after it only move.
    const auto keepHead = [&](LineSegments &segments) {
        auto stale = std::find_if(segments.starts.begin() + 1, segments.starts.end(),
                                  [&](const Checkpoint &c) { return c.dependsUntil > offset; });
        segments.starts.erase(stale, segments.starts.end());
        // The last segment kept no longer knows where it ends.
        segments.starts.back().cut = false;
        segments.finalSegment = -1;
        if (headChanged)
            segments.direction = Qt::LayoutDirectionAuto;
    };
    if (shift == 0) {
        for (auto it = m_longLines.begin(); it != m_longLines.end();) {
            if (it.key() == first)
                keepHead(it.value());
            if (it.key() > first && it.key() <= last)
                it = m_longLines.erase(it);
            else
                ++it;
        }
    } else {
        QHash<qsizetype, LineSegments> kept;
        for (auto it = m_longLines.begin(); it != m_longLines.end(); ++it) {
            if (it.key() < first) {
                kept.insert(it.key(), std::move(it.value()));
            } else if (it.key() == first) {
                keepHead(it.value());
                kept.insert(first, std::move(it.value()));
            } else if (it.key() > last) {
                kept.insert(it.key() + shift, std::move(it.value()));
            }
        }
        m_longLines = std::move(kept);
    }

    // So do the layouts: only those of the text the edit touches go. The rest stay where they
    // are, and those after it are renumbered without being made anew: edits come one after
    // another, and each would otherwise cost as much as all the layouts kept.
    const auto firstSegments = m_longLines.constFind(first);
    const auto keeps = [&](const Key &key, const Entry &e) {
        // A segment's rows hold while the start of the one after does.
        return key.line == first && !e.final && !headChanged && e.end <= offset
            && firstSegments != m_longLines.cend()
            && key.segment + 1 < int(firstSegments->starts.size());
    };
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        const Key &key = it->first;
        if (key.line < first || (key.line <= last && keeps(key, it->second)))
            ++it;
        else if (key.line > last && shift == 0)
            ++it;
        else if (key.line > last)
            moved.push_back(m_layouts.extract(it++));
        else
            it = m_layouts.erase(it);
    }
    for (auto &node : moved) {
        node.key().line += shift;
        m_layouts.insert(std::move(node));
    }
}

void TextLayoutCache::trim()
{
    if (qsizetype(m_layouts.size()) <= keptLayouts)
        return;
    std::vector<quint64> uses;
    uses.reserve(m_layouts.size());
    for (const auto &[key, e] : m_layouts)
        uses.push_back(e.used);
    auto middle = uses.begin() + uses.size() / 2;
    std::nth_element(uses.begin(), middle, uses.end());
    const quint64 oldest = *middle;
    std::erase_if(m_layouts, [oldest](const auto &item) { return item.second.used < oldest; });
}

bool TextLayoutCache::learnRows(qsizetype line, QDeadlineTimer deadline)
{
    if (line < 0 || line >= m_store->lineCount() || m_store->lineLength(line) <= SegmentLength)
        return true;
    do {
        const LineSegments &known = segmentsOf(line);
        if (known.finalSegment >= 0)
            return true;
        if (!breakRows(line, deadline)) {
            bool final = false;
            layOut(line, int(known.starts.size()) - 1, &final);
            if (final)
                return true;
        }
    } while (!deadline.hasExpired());
    return segmentsOf(line).finalSegment >= 0;
}

TextLayoutCache::LineSegments &TextLayoutCache::segmentsOf(qsizetype line)
{
    return m_longLines[line];
}

bool TextLayoutCache::isCut(const LineSegments &segments, int segment)
{
    return segments.starts.at(segment).cut
        && (segment == segments.finalSegment || segment + 1 < int(segments.starts.size()));
}

Qt::LayoutDirection TextLayoutCache::directionOf(qsizetype line, LineSegments &segments)
{
    // Every segment takes the direction of the whole line, as its start decides it.
    if (segments.direction == Qt::LayoutDirectionAuto) {
        const qsizetype lineStart = m_store->lineStart(line);
        const QString head = m_store->text(lineStart, lineStart + SegmentLength);
        segments.direction = head.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }
    return segments.direction;
}

bool TextLayoutCache::breakRows(qsizetype line, QDeadlineTimer deadline)
{
    LineSegments &segments = segmentsOf(line);
    const int segment = int(segments.starts.size()) - 1;
    if (!m_wrap || !segments.starts.back().breakable
        || directionOf(line, segments) != Qt::LeftToRight)
        return false;
    if (!m_breaker || !m_breaker->matches(m_font, m_width))
        m_breaker = std::make_unique<TextRowBreaker>(m_font, m_width);
    const qsizetype lineStart = m_store->lineStart(line);
    const qsizetype length = m_store->lineLength(line);
    const qsizetype start = segments.starts.back().start;
    // Going on where it stopped saves reading the text again.
    if (m_breakerLine != line || m_breakerAt != start) {
        m_breaker->start(
            [store = m_store, lineStart](qsizetype from, qsizetype to) {
                QString text = store->text(lineStart + from, lineStart + to);
                showBreaksAsMarks(text);
                return text;
            },
            length, segments.starts.back().state);
    }
    m_breakerLine = -1;
    // The segment ends at `row`, and the next one starts there with the breaker's state.
    const auto endSegmentAt = [&](qsizetype row) {
        segments.starts.back().cut = true;
        Checkpoint checkpoint{row, m_breaker->decidedUntil()};
        checkpoint.state = m_breaker->state();
        segments.starts.push_back(checkpoint);
        m_breakerLine = line;
        m_breakerAt = row;
        return true;
    };
    qsizetype row = start;
    for (;;) {
        const qsizetype next = m_breaker->nextRow(deadline);
        if (next == TextRowBreaker::outOfTime && row == start) {
            // Not a row yet: the next slice goes on measuring where this one stopped.
            m_breakerLine = line;
            m_breakerAt = start;
            return true;
        }
        // A segment ends once it is long enough, or early where learning ahead of need is out
        // of time: a key waits no longer than that.
        if (next == TextRowBreaker::outOfTime)
            return endSegmentAt(row);
        if (next < 0)
            break;
        if (next >= length) {
            segments.starts.back().cut = true;
            segments.finalSegment = segment;
            return true;
        }
        row = next;
        if (row - start >= SegmentLength || deadline.hasExpired())
            return endSegmentAt(row);
    }
    // Text that is not simple: the row that holds it is laid out from its start.
    if (row == start) {
        segments.starts.back().breakable = false;
        segments.starts.back().cut = false;
        return false;
    }
    segments.starts.back().cut = true;
    Checkpoint checkpoint{row, m_breaker->decidedUntil()};
    checkpoint.breakable = false;
    segments.starts.push_back(checkpoint);
    return true;
}

std::unique_ptr<QTextLayout> TextLayoutCache::layOutText(QString text, const QTextOption &option,
                                                         int preeditAt) const
{
    showBreaksAsMarks(text);
    auto layout = std::make_unique<QTextLayout>(text, m_font);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (preeditAt >= 0) {
        QString preedit = m_preedit.text;
        showBreaksAsMarks(preedit);
        layout->setPreeditArea(preeditAt, preedit);
        // The layout counts its formats in its text with the composed text in place.
        QList<QTextLayout::FormatRange> formats = m_preedit.formats;
        for (QTextLayout::FormatRange &range : formats)
            range.start += preeditAt;
        layout->setFormats(formats);
    }
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(m_width);
        row.setPosition(QPointF(0, y));
        y += rowHeight(row);
    }
    layout->endLayout();
    return layout;
}

std::unique_ptr<QTextLayout> TextLayoutCache::layOut(qsizetype line, int segment, bool *final)
{
    const qsizetype lineStart = m_store->lineStart(line);
    const qsizetype length = m_store->lineLength(line);
    const bool isLong = length > SegmentLength;
    LineSegments *segments = isLong ? &segmentsOf(line) : nullptr;
    const qsizetype start = isLong ? segments->starts.at(segment).start : 0;

    QTextOption option = m_option;
    if (isLong)
        option.setTextDirection(directionOf(line, *segments));
    // A segment whose rows were broken ends where the next starts.
    const bool cut = isLong && isCut(*segments, segment);
    const qsizetype cutEnd = !cut || segment == segments->finalSegment
        ? length
        : segments->starts.at(segment + 1).start;

    for (qsizetype span = SegmentLength;; span *= 2) {
        const qsizetype end = cut ? cutEnd : isLong ? std::min(length, start + span) : length;
        auto layout = layOutText(m_store->text(lineStart + start, lineStart + end), option, -1);

        *final = end == length;
        if (cut)
            return layout;
        if (*final) {
            if (isLong) {
                segments->finalSegment = segment;
                segments->starts.resize(segment + 1);
            }
            return layout;
        }
        const int rows = layout->lineCount();
        if (rows >= 2) {
            // The last row may go on past this text: the next segment lays it out again.
            const qsizetype next = start + layout->lineAt(rows - 1).textStart();
            if (qsizetype(segments->starts.size()) == segment + 1)
                segments->starts.push_back({next, end});
            return layout;
        }
        // One row longer than the text laid out: take more.
    }
}

void TextLayoutCache::setPreedit(qsizetype position, const QString &text,
                                 const QList<QTextLayout::FormatRange> &formats)
{
    m_preedit = Preedit();
    if (text.isEmpty())
        return;
    m_preedit.position = std::clamp<qsizetype>(position, 0, m_store->size());
    m_preedit.text = text;
    m_preedit.formats = formats;
    m_preedit.line = m_store->lineAt(m_preedit.position);
}

const TextLayoutCache::Entry *TextLayoutCache::preeditEntry(qsizetype line, int segment)
{
    if (line != m_preedit.line)
        return nullptr;
    const qsizetype lineStart = m_store->lineStart(line);
    const qsizetype length = m_store->lineLength(line);
    const qsizetype offset = m_preedit.position - lineStart;
    if (m_preedit.segment < 0)
        m_preedit.segment = segmentAt(line, offset);
    if (segment != m_preedit.segment)
        return nullptr;
    Entry &e = m_preedit.entry;
    if (!e.layout) {
        // The segment's own text up to where the next one starts, so that the rows after it
        // stay as they are; the rows the composed text takes all belong to this segment.
        const qsizetype start = segmentStart(line, segment);
        const LineSegments *segments = length > SegmentLength ? &segmentsOf(line) : nullptr;
        e.final = !segments || segments->finalSegment == segment;
        e.end = e.final ? length : segments->starts.at(segment + 1).start;
        QTextOption option = m_option;
        if (segments)
            option.setTextDirection(directionOf(line, segmentsOf(line)));
        e.layout = layOutText(m_store->text(lineStart + start, lineStart + e.end), option,
                              int(offset - start));
        e.rows = e.layout->lineCount();
    }
    e.used = ++m_clock;
    return &e;
}

TextRow TextLayoutCache::preeditRow(int offset)
{
    if (m_preedit.line < 0)
        return {};
    const TextRow shown = rowAt(m_preedit.position);
    const QTextLine textLine = shown.layout->lineForTextPosition(
        shown.preeditAt + std::clamp(offset, 0, shown.preeditLength));
    return textLine.isValid() ? row(shown.line, shown.segment, textLine.lineNumber()) : shown;
}

int TextLayoutCache::segmentAt(qsizetype line, qsizetype offset)
{
    if (m_store->lineLength(line) <= SegmentLength)
        return 0;
    for (;;) {
        LineSegments &segments = segmentsOf(line);
        const auto after = std::upper_bound(
            segments.starts.begin(), segments.starts.end(), offset,
            [](qsizetype value, const Checkpoint &c) { return value < c.start; });
        const int segment = int(after - segments.starts.begin()) - 1;
        const bool known
            = segment == segments.finalSegment || segment + 1 < int(segments.starts.size());
        if (known)
            return segment;
        if (breakRows(line))
            continue;
        // Learn where the next segment starts from this one's layout.
        bool final = false;
        std::unique_ptr<QTextLayout> layout = layOut(line, segment, &final);
        const LineSegments &now = segmentsOf(line);
        if (final || offset < now.starts.at(segment + 1).start) {
            m_layouts[Key{line, segment}] = entryOf(line, segment, std::move(layout), final);
            return segment;
        }
    }
}

qsizetype TextLayoutCache::segmentStart(qsizetype line, int segment) const
{
    return segment == 0 ? 0 : m_longLines.constFind(line)->starts.at(segment).start;
}

int TextLayoutCache::lastSegment(qsizetype line)
{
    return segmentAt(line, m_store->lineLength(line));
}

TextLayoutCache::Entry TextLayoutCache::entryOf(qsizetype line, int segment,
                                                std::unique_ptr<QTextLayout> layout, bool final)
{
    const qsizetype end = segmentStart(line, segment) + layout->text().size();
    // The last row of a segment that does not reach the line's end belongs to the next one,
    // unless the segment ends where the next starts.
    const bool cut
        = m_store->lineLength(line) > SegmentLength && isCut(*m_longLines.constFind(line), segment);
    const int rows = final || cut ? layout->lineCount() : layout->lineCount() - 1;
    return Entry{std::move(layout), final, end, rows, ++m_clock};
}

const TextLayoutCache::Entry &TextLayoutCache::entry(qsizetype line, int segment)
{
    if (const Entry *e = preeditEntry(line, segment))
        return *e;
    auto it = m_layouts.find(Key{line, segment});
    if (it == m_layouts.end()) {
        bool final = false;
        std::unique_ptr<QTextLayout> layout = layOut(line, segment, &final);
        it = m_layouts.emplace(Key{line, segment}, entryOf(line, segment, std::move(layout), final))
                 .first;
    }
    it->second.used = ++m_clock;
    return it->second;
}

int TextLayoutCache::rowCountOf(const Entry &e) const
{
    return e.rows;
}

TextRow TextLayoutCache::row(qsizetype line, int segment, int index)
{
    const Entry &e = entry(line, segment);
    TextRow r;
    r.line = line;
    r.lineStart = m_store->lineStart(line);
    r.segment = segment;
    r.index = index;
    r.layout = e.layout.get();
    r.layoutStart = r.lineStart + segmentStart(line, segment);
    if (r.layout->preeditAreaPosition() >= 0) {
        r.preeditAt = r.layout->preeditAreaPosition();
        r.preeditLength = int(r.layout->preeditAreaText().size());
    }
    const QTextLine textLine = r.layout->lineAt(index);
    r.start = r.fromLayout(textLine.textStart());
    r.end = r.fromLayout(textLine.textStart() + textLine.textLength());
    return r;
}

TextRow TextLayoutCache::rowAt(qsizetype position, bool atRowEnd)
{
    position = std::clamp<qsizetype>(position, 0, m_store->size());
    const qsizetype line = m_store->lineAt(position);
    const qsizetype lineStart = m_store->lineStart(line);
    const int segment = segmentAt(line, position - lineStart);
    const qsizetype layoutStart = lineStart + segmentStart(line, segment);
    const Entry &e = entry(line, segment);
    int at = int(position - layoutStart);
    // The text after composed text is laid out after it.
    const int preeditAt = e.layout->preeditAreaPosition();
    if (preeditAt >= 0 && at >= preeditAt)
        at += int(e.layout->preeditAreaText().size());
    const QTextLine textLine = e.layout->lineForTextPosition(at);
    const int index = textLine.isValid() ? textLine.lineNumber() : rowCountOf(e) - 1;
    TextRow r = row(line, segment, std::min(index, rowCountOf(e) - 1));
    if (atRowEnd && position == r.start && !r.isFirstOfLine())
        r = previousRow(r);
    return r;
}

TextRow TextLayoutCache::lastRow()
{
    return rowAt(m_store->size());
}

TextRow TextLayoutCache::nextRow(const TextRow &current)
{
    const Entry &e = entry(current.line, current.segment);
    if (current.index + 1 < rowCountOf(e))
        return row(current.line, current.segment, current.index + 1);
    if (!e.final)
        return row(current.line, current.segment + 1, 0);
    if (current.line + 1 < m_store->lineCount())
        return row(current.line + 1, 0, 0);
    return {};
}

TextRow TextLayoutCache::previousRow(const TextRow &current)
{
    if (current.index > 0)
        return row(current.line, current.segment, current.index - 1);
    if (current.segment > 0) {
        const int rows = rowCountOf(entry(current.line, current.segment - 1));
        return row(current.line, current.segment - 1, rows - 1);
    }
    if (current.line > 0) {
        const int segment = lastSegment(current.line - 1);
        const int rows = rowCountOf(entry(current.line - 1, segment));
        return row(current.line - 1, segment, rows - 1);
    }
    return {};
}
