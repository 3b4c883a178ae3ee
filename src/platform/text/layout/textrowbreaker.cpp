// SPDX-License-Identifier: MIT
#include "textrowbreaker.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Text shaped together is cut after this many characters, as QTextLayout cuts it.
constexpr qsizetype runLength = 4096;
// Characters read ahead at a time.
constexpr qsizetype readAhead = 16384;
// Past this, text whose break rules depend on what came before is not followed.
constexpr qsizetype longestRuleSpan = 32768;
constexpr qint32 notSimple = std::numeric_limits<qint32>::min();
constexpr qint32 bearingNotFound = 1;
// No character of this is simple, so none is shaped beside another under it.
constexpr char16_t noNeighbour = 0xFFFF;

enum class Kind : quint8 { Letter, Digit, Ideograph, Space, Other, Complex };

// Letters, digits and ideographs, spaces between them: their break rules need nothing but their
// neighbour, except a digit after spaces, which may join a number before them. Other simple
// characters go to the full rules.
Kind classify(char16_t c)
{
    if (c == u' ')
        return Kind::Space;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return Kind::Letter;
    if (c >= u'0' && c <= u'9')
        return Kind::Digit;
    if (c >= 0x21 && c <= 0x7E)
        return Kind::Other;
    if ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451)
        return Kind::Letter;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return Kind::Ideograph;
    const auto in = [c](char16_t from, char16_t to) {
        return c >= from && c <= to;
    };
    // Latin-1 (without the no-break space and the soft hyphen), Latin Extended A and B,
    // Cyrillic without its combining marks, general punctuation, CJK punctuation and kana
    // without their combining marks, full-width forms, and the marks shown for breaks that do
    // not end a line.
    if ((in(0xA1, 0x24F) && c != 0xAD) || in(0x400, 0x482) || in(0x48A, 0x4FF) || in(0x2010, 0x2027)
        || in(0x3001, 0x3029) || in(0x3030, 0x303F) || in(0x3041, 0x3096) || in(0x309B, 0x30FF)
        || in(0xFF01, 0xFF5E) || c == 0x21B2 || c == 0x240B || c == 0x240C || c == 0x2424)
        return Kind::Other;
    return Kind::Complex;
}

// Every character is looked at several times over: its kind is found in a table.
const std::array<Kind, 0x10000> kinds = [] {
    std::array<Kind, 0x10000> table{};
    for (char32_t c = 0; c < 0x10000; ++c)
        table[c] = classify(char16_t(c));
    return table;
}();

Kind kindOf(char16_t c)
{
    return kinds[c];
}

// The script a character is shaped under, Common for those shaped with any; looked up for every
// character of a run met, so found in a table.
QChar::Script scriptOf(char16_t c)
{
    static const std::array<quint8, 0x10000> scripts = [] {
        std::array<quint8, 0x10000> table{};
        for (char32_t u = 0; u < 0x10000; ++u) {
            // (Ideographs are Han wherever Qt's tables may not yet know them.)
            const QChar::Script script
                = u >= 0x4E00 && u <= 0x9FFF ? QChar::Script_Han : QChar(char16_t(u)).script();
            table[u] = quint8(script <= QChar::Script_Common ? QChar::Script_Common : script);
        }
        return table;
    }();
    return QChar::Script(scripts[c]);
}

bool isTrivial(Kind kind)
{
    return kind == Kind::Letter || kind == Kind::Digit || kind == Kind::Ideograph
        || kind == Kind::Space;
}

// Whether the break before a character of `kind` after one of `before` follows from the pair.
bool isTrivialPair(Kind before, Kind kind)
{
    return isTrivial(kind) && isTrivial(before) && !(kind == Kind::Digit && before == Kind::Space);
}

bool isAnchor(Kind kind)
{
    return kind == Kind::Letter || kind == Kind::Ideograph;
}

qint32 toFixed(qreal value)
{
    // As QTextLayout keeps lengths: 1/64 pixel, cut towards zero.
    return qint32(value * 64);
}

// The advances, in 1/64 pixel, of the characters [from, to) of `text` shaped in one unwrapped
// row, left to right, as the text area lays out simple text; `glyphs`, when given, counts the
// glyphs of the whole row.
QList<qint32> shapedAdvances(const QString &text, const QFont &font, int from, int to,
                             qsizetype *glyphs = nullptr)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (glyphs) {
        *glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            *glyphs += run.glyphIndexes().size();
    }
    QList<qint32> advances;
    for (int i = from; i < to; ++i)
        advances << qRound((line.cursorToX(i + 1) - line.cursorToX(i)) * 64);
    return advances;
}

struct MeasureTables
{
    const char16_t *text;
    qint32 *advances;
    quint8 *scripts;
    const quint8 *numbers;
    const TextRowAlphabet::Pair *pairs;
    quint8 script;
};

struct KnownPairs
{
    qsizetype stop;
    quint8 c;
    qint32 carry;
};

// Mostly measuring comes to this: pairs met before, advances taken as they are. A function of
// its own, so that all it needs stays in registers.
Q_NEVER_INLINE KnownPairs measureKnownPairs(const MeasureTables t, qsizetype i,
                                            const qsizetype last, quint8 c, qint32 carry)
{
    for (; i < last; ++i) {
        const quint8 next = t.numbers[t.text[i + 1]];
        const TextRowAlphabet::Pair &pair = t.pairs[TextRowAlphabet::pairAt(c, next)];
        if (pair.kind != TextRowAlphabet::Pair::Simple)
            break;
        t.advances[i] = carry + pair.advance;
        t.scripts[i] = t.script;
        carry = pair.second;
        c = next;
    }
    return {i, c, carry};
}

} // namespace

TextRowBreaker::TextRowBreaker(const QFont &font, qreal width, bool fastPaths)
    : m_font(font)
    , m_width(width)
    , m_fastPaths(fastPaths)
    , m_width64(toFixed(width))
    , m_minRightBearing(std::min(0, toFixed(QFontMetricsF(font).minRightBearing())))
    , m_clusters(font)
{}

bool TextRowBreaker::matches(const QFont &font, qreal width) const
{
    return width == m_width && font == m_font && font.resolveMask() == m_font.resolveMask();
}

const TextRowBreaker::Metrics &TextRowBreaker::metrics(QChar::Script script, char16_t c)
{
    const quint32 key = quint32(script) << 16 | c;
    // The characters lately met are found again without a hash.
    RecentMetrics &recent = m_recentMetrics[(key * 2654435761u) >> 22];
    if (m_fastPaths && recent.key == key)
        return recent.metrics;
    recent.key = key;
    auto it = m_metrics.constFind(key);
    if (it != m_metrics.cend())
        return recent.metrics = *it;
    Metrics m;
    if (kindOf(c) != Kind::Complex
        && (script == QChar::Script_Common || !textRowLeader(script).isEmpty())) {
        // One glyph, and its advance before kerning, as shaping starts from.
        QTextLayout layout(QString(QChar(c)), m_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const QFontMetricsF metrics(m_font);
        m.advance = qRound(metrics.horizontalAdvance(QChar(c)) * 64);
        m.rightBearing = std::min(0, toFixed(metrics.rightBearing(QChar(c))));
        m.noGlyph = runs.size() == 1 && runs.at(0).glyphIndexes() == QList<quint32>{0};
        m.simple = runs.size() == 1 && runs.at(0).glyphIndexes().size() == 1 && m.advance > 0;
        if (m.advance % 64 != 0)
            m_fractional = true;
    }
    return recent.metrics = *m_metrics.insert(key, m);
}

TextRowBreaker::Kerning TextRowBreaker::kerning(QChar::Script script, char16_t c, char16_t next)
{
    const quint64 key = quint64(script) << 32 | quint64(c) << 16 | next;
    RecentKerning &recent = m_recentKerning[size_t((key * 0x9E3779B97F4A7C15ull) >> 52)];
    if (m_fastPaths && recent.key == key)
        return recent.kerning;
    recent.key = key;
    auto it = m_pairs.constFind(key);
    if (it != m_pairs.cend())
        return recent.kerning = *it;
    // Kerning changes the advances of two characters shaped together, the first's and, with
    // some fonts, the second's too.
    const QString leader = textRowLeader(script);
    const auto advances = [&](const QString &text, qsizetype *glyphs) {
        return shapedAdvances(leader + text, m_font, int(leader.size()),
                              int(leader.size() + text.size()), glyphs);
    };
    qsizetype pairGlyphs = 0, aloneGlyphs = 0;
    const QList<qint32> pair = advances(QString(QChar(c)) + QChar(next), &pairGlyphs);
    const QList<qint32> alone = advances(QString(QChar(c)), &aloneGlyphs);
    Kerning k;
    if (pairGlyphs != aloneGlyphs + 1) {
        k.first = notSimple; // a ligature
    } else {
        k.first = pair.at(0) - alone.at(0);
        k.second = pair.at(1) - metrics(script, next).advance;
    }
    return recent.kerning = *m_pairs.insert(key, k);
}

const TextRowBreaker::Step &TextRowBreaker::stepOf(QChar::Script script, char16_t c, char16_t next)
{
    const quint64 key = quint64(script) << 32 | quint64(c) << 16 | next;
    Step &step = m_steps[size_t((key * 0x9E3779B97F4A7C15ull) >> 52)];
    if (m_fastPaths && step.key == key)
        return step;
    step.key = key;
    const Metrics &m = metrics(script, c);
    if (!m.simple) {
        step.kind = Step::NotSimple;
        return step;
    }
    const Kerning k = kerning(script, c, next);
    step.kind = k.first == notSimple ? Step::Ligature : Step::Simple;
    step.advance = m.advance + (k.first == notSimple ? 0 : k.first);
    step.second = k.second;
    return step;
}

qint32 TextRowBreaker::advanceBetween(QChar::Script script, char16_t before, char16_t c,
                                      char16_t next)
{
    const quint64 key = quint64(script) << 48 | quint64(before) << 32 | quint64(c) << 16 | next;
    auto it = m_between.constFind(key);
    if (it != m_between.cend())
        return *it;
    QString text = textRowLeader(script);
    if (before != noNeighbour)
        text += QChar(before);
    const int index = int(text.size());
    text += QChar(c);
    if (next != noNeighbour)
        text += QChar(next);
    const qint32 advance = shapedAdvances(text, m_font, index, index + 1).at(0);
    m_between.insert(key, advance);
    return advance;
}

void TextRowBreaker::start(TextSource text, qsizetype length, const State &state)
{
    m_source = std::move(text);
    m_length = length;
    m_state = state;
    m_base = std::max<qsizetype>(
        0, std::min({state.breaksFrom - 2, state.itemStart, state.rowStart - 1}));
    m_text.clear();
    m_flags.clear();
    m_advances.clear();
    m_scripts.clear();
    m_breaksKnown = state.breaksFrom;
    m_measured = state.rowStart;
    m_itemStart = state.itemStart;
    m_script = state.script;
    m_commonUntil = 0;
    m_itemStarts.assign(1, state.itemStart);
    m_itemCursor = 0;
    m_carryKnown = false;
    m_lastJoined = -1;
    if (reach(state.rowStart))
        flags(state.itemStart) |= ItemStart;
}

bool TextRowBreaker::extend(qsizetype position)
{
    const qsizetype want = std::min(m_length, position + 2);
    qsizetype end = m_base + m_text.size();
    if (want <= end)
        return true;
    // What lies well before the current row is no longer needed.
    const qsizetype keep = std::min({m_state.rowStart - 2 * runLength, m_breaksKnown - 2,
                                     m_itemStart - 2, m_state.itemStart - 2});
    if (keep - m_base > 4 * readAhead) {
        const qsizetype drop = keep - m_base;
        m_text.remove(0, drop);
        m_flags.erase(m_flags.begin(), m_flags.begin() + drop);
        m_advances.erase(m_advances.begin(), m_advances.begin() + drop);
        m_scripts.erase(m_scripts.begin(), m_scripts.begin() + drop);
        m_base += drop;
    }
    const qsizetype to = std::min(m_length, std::max(want, end + readAhead));
    const QString more = m_source(end, to);
    if (more.size() != to - end)
        return false;
    m_text += more;
    m_flags.resize(m_text.size());
    m_advances.resize(m_text.size());
    m_scripts.resize(m_text.size(), quint8(QChar::Script_Common));
    const char16_t *chars = reinterpret_cast<const char16_t *>(m_text.utf16()) + (end - m_base);
    quint8 *flagsAt = m_flags.data() + (end - m_base);
    // What each character's kind says of it, as flags.
    static const std::array<quint8, 0x10000> kindFlags = [] {
        std::array<quint8, 0x10000> table{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            const Kind kind = kindOf(char16_t(c));
            table[c] = kind == Kind::Space ? Space
                : kind == Kind::Complex    ? Complex
                : kind == Kind::Letter     ? Letter
                : kind == Kind::Digit      ? quint8(Letter | Digit)
                : kind == Kind::Ideograph  ? Ideograph
                                           : 0;
        }
        return table;
    }();
    for (qsizetype i = 0; i < to - end; ++i)
        flagsAt[i] = kindFlags[chars[i]];
    return true;
}

void TextRowBreaker::findBreaks(qsizetype until)
{
    until = std::min(until, m_length);
    while (m_breaksKnown <= until && m_breaksKnown < m_length) {
        const qsizetype p = m_breaksKnown;
        if (!reach(p))
            return;
        const Kind kind = kindOf(at(p));
        Kind before = p > 0 ? kindOf(at(p - 1)) : Kind::Complex;
        if (p > 0 && isTrivialPair(before, kind)) {
            // Between letters and digits no break; after spaces, and beside an ideograph, one.
            // (The last character before the spaces is a letter, a digit or an ideograph here.)
            const qsizetype stop = std::min({until + 1, m_length, m_base + m_text.size()});
            quint8 *flagsAt = m_flags.data();
            qsizetype i = p - m_base;
            const qsizetype last = stop - m_base;
            quint8 previous = flagsAt[i - 1];
            const bool eightAtATime = m_fastPaths;
            for (; i < last; ++i) {
                // Eight at a time, each byte of the flags a lane, while none of them leaves the
                // pair rule: the rule below, on all eight at once.
                constexpr quint64 each = 0x0101010101010101ull;
                while (eightAtATime && i + 8 <= last) {
                    quint64 eight;
                    std::memcpy(&eight, flagsAt + i, 8);
                    // Mostly: letters and digits after one, with no break between any of them.
                    if ((eight & each * Letter) == each * Letter
                        && !(previous & (Space | Ideograph))) {
                        eight &= ~(each * BreakBefore);
                        std::memcpy(flagsAt + i, &eight, 8);
                        i += 8;
                        previous = Letter;
                        continue;
                    }
                    // (Made from the lanes, not read: bytes just written cannot be read back
                    // at another offset without waiting for the write.)
                    const quint64 left = eight << 8 | previous;
                    // A lane of none of the kinds (a zero byte among them), or a digit after a
                    // space.
                    const quint64 lanes = eight & each * (Letter | Ideograph | Space);
                    if (((lanes - each) & ~lanes & each * 0x80) || ((eight >> 7) & left & each))
                        break;
                    static_assert(Space == 1 && Ideograph == 32 && Digit == 128);
                    const quint64 sides = (left | eight) & each * (Space | Ideograph);
                    const quint64 breaks = (sides | sides >> 5) & ~eight & each * Space;
                    eight = (eight & ~(each * BreakBefore)) | breaks * BreakBefore;
                    std::memcpy(flagsAt + i, &eight, 8);
                    i += 8;
                    previous = quint8(eight >> 56);
                }
                if (i >= last)
                    break;
                const quint8 f = flagsAt[i];
                if (!(f & (Letter | Ideograph | Space)) || ((f & Digit) && (previous & Space))) {
                    // A comma or a full stop between a letter and a space, as prose has at
                    // every few words: no break before it, nor before the space.
                    const char16_t c = m_text.at(i).unicode();
                    if (m_fastPaths && (c == u',' || c == u'.')
                        && (previous & (Letter | Digit)) == Letter && i + 1 < last
                        && (flagsAt[i + 1] & Space)) {
                        flagsAt[i] = quint8(f & ~BreakBefore);
                        previous = f;
                        continue;
                    }
                    break;
                }
                const bool breaks = !(f & Space) && ((previous | f) & (Space | Ideograph));
                flagsAt[i] = quint8((f & ~BreakBefore) | (breaks ? BreakBefore : 0));
                previous = f;
            }
            m_breaksKnown = std::max(m_base + i, p + 1);
            continue;
        }
        if (p == 0 && isAnchor(kind)) {
            m_breaksKnown = 1;
            continue;
        }
        // The full rules, from the last letter or ideograph before (their rules start afresh
        // after one) to the first after this that follows another simple character.
        qsizetype from = m_base;
        for (qsizetype q = p - 1; q > 0 && q >= m_base; --q) {
            if (isAnchor(kindOf(at(q)))) {
                from = q;
                break;
            }
        }
        qsizetype lastOther = p;
        qsizetype end = p + 1;
        for (;; ++end) {
            if (end >= m_length) {
                end = m_length;
                break;
            }
            if (end - from > longestRuleSpan || !reach(end))
                break;
            const Kind k = kindOf(at(end));
            if (!isTrivial(k))
                lastOther = end;
            else if (isAnchor(k) && end - 1 > lastOther) {
                ++end; // the anchor itself belongs in
                break;
            }
        }
        end = std::min(end, m_length);
        if (!reach(end - 1))
            return;
        const QChar *chars = m_text.constData() + (from - m_base);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, chars, end - from);
        for (qsizetype q = p; q < end; ++q)
            flags(q) &= quint8(~BreakBefore);
        for (qsizetype b = finder.toNextBoundary(); b > 0 && from + b < end;
             b = finder.toNextBoundary()) {
            if (from + b >= p && !has(from + b, Joined))
                flags(from + b) |= BreakBefore;
        }
        m_breaksKnown = end;
    }
}

void TextRowBreaker::measure(qsizetype from, qsizetype to)
{
    to = std::min(to, m_length);
    if (m_measured < from) {
        m_measured = from;
        m_carryKnown = false;
    }
    // (A stretch measured before already looked at the group that may start where it ended.)
    if (m_measured >= to)
        return;
    const qsizetype published = m_measured;
    qsizetype reached = to; // a group measured whole may end past `to`
    for (qsizetype p = m_measured;; ++p) {
        if (p >= to) {
            // The character before a group is measured beside the group's glyphs: the two are
            // measured together.
            if (p > to || p >= m_length - 1 || !startsGroup(p))
                break;
            to = p + 1;
        }
        if (!reach(p))
            return;
        p = measureRun(p, to);
        if (p >= to) {
            --p;
            continue;
        }
        // Out of time: what was measured holds (a group's first character is never the first
        // measured next time, as the one before it is measured beside it).
        if (timeUp() && !startsGroup(p)) {
            m_measured = std::max(m_measured, p);
            return;
        }
        if (!reach(p))
            return;
        const char16_t c = at(p);
        const QChar::Script own = scriptOf(c);
        if (p - m_itemStart >= runLength
            || (own != QChar::Script_Common && m_script != QChar::Script_Common
                && own != m_script)) {
            m_itemStart = p;
            if (own != QChar::Script_Common)
                m_script = own;
            flags(p) |= ItemStart;
            m_itemStarts.push_back(p);
            m_carry = 0;
        } else if (p == m_itemStart) {
            flags(p) |= ItemStart;
        }
        if (m_script == QChar::Script_Common && p >= m_commonUntil) {
            // Text before the first letter of a script is shaped with that script.
            qsizetype q = p;
            for (; q < p + readAhead && q < m_length && reach(q); ++q) {
                const QChar::Script next = scriptOf(at(q));
                if (next != QChar::Script_Common) {
                    m_script = next;
                    break;
                }
            }
            m_commonUntil = q;
        }
        m_scripts[size_t(p - m_base)] = quint8(m_script);
        if (has(p, Complex)) {
            m_advances[size_t(p - m_base)] = 0;
            m_carry = 0;
            m_carryKnown = true;
            continue;
        }
        // Kerning with the character before was found with it.
        if (!m_carryKnown) {
            m_carry = 0;
            if (!has(p, ItemStart) && p > m_base && !has(p - 1, Complex)) {
                const Kerning k = kerning(m_script, at(p - 1), c);
                m_carry = k.first == notSimple ? 0 : k.second;
            }
        }
        qint32 advance = m_carry;
        m_carry = 0;
        m_carryKnown = true;
        bool sameRun = false;
        if (p + 1 < m_length && reach(p + 1)) {
            const QChar::Script nextOwn = scriptOf(at(p + 1));
            sameRun = p + 1 - m_itemStart < runLength
                && (nextOwn == QChar::Script_Common || nextOwn == m_script) && !has(p + 1, Complex);
        }
        if (sameRun) {
            const quint64 key = quint64(m_script) << 32 | quint64(c) << 16 | at(p + 1);
            const Step &slot = m_steps[size_t((key * 0x9E3779B97F4A7C15ull) >> 52)];
            const Step &step
                = m_fastPaths && slot.key == key ? slot : stepOf(m_script, c, at(p + 1));
            if (step.kind == Step::Ligature) {
                const qsizetype after = measureGroup(p, published);
                if (after > p) {
                    reached = std::max(reached, after);
                    p = after - 1;
                    continue;
                }
            }
            if (step.kind != Step::Simple) {
                flags(p) |= Complex;
                if (step.kind == Step::Ligature)
                    flags(p + 1) |= Complex;
                continue;
            }
            advance += step.advance;
            m_carry = step.second;
        } else {
            const Metrics &m = metrics(m_script, c);
            if (!m.simple) {
                flags(p) |= Complex;
                continue;
            }
            advance += m.advance;
        }
        if (!m_fractional) {
            const bool after = !has(p, ItemStart) && p > m_base && !has(p - 1, Complex);
            advance = advanceBetween(m_script, after ? at(p - 1) : noNeighbour, c,
                                     sameRun ? at(p + 1) : noNeighbour);
            m_roundedUntil = p + 1;
        }
        m_advances[size_t(p - m_base)] = advance;
    }
    m_measured = std::max({m_measured, reached, to});
}

bool TextRowBreaker::startsGroup(qsizetype position)
{
    // Two letters first: most text is decided there.
    if (!m_fractional || position + 1 >= m_base + m_text.size()
        || (m_flags[size_t(position - m_base)] & m_flags[size_t(position + 1 - m_base)] & Letter)
            == 0)
        return false;
    return joinable(position) && joinable(position + 1)
        && stepOf(m_script, at(position), at(position + 1)).kind == Step::Ligature;
}

bool TextRowBreaker::joinable(qsizetype position)
{
    return position < m_length && reach(position) && position - m_itemStart < runLength
        && (m_flags[size_t(position - m_base)] & (Letter | Complex | Joined)) == Letter
        && scriptOf(at(position)) == m_script;
}

qsizetype TextRowBreaker::measureGroup(qsizetype p, qsizetype published)
{
    // Rounded advances depend on both neighbours' glyphs: those are laid out.
    constexpr qsizetype longestGroup = TextRowClusters::longestGroup;
    if (!m_fractional || !joinable(p) || !joinable(p + 1))
        return -1;
    const auto joins = [this](qsizetype q) {
        return stepOf(m_script, at(q), at(q + 1)).kind == Step::Ligature;
    };
    // Where a row starts after a ligature of the group, the group starts before the row.
    qsizetype start = p;
    while (start > m_base && p - start < longestGroup && !has(start, ItemStart)
           && joinable(start - 1) && joins(start - 1))
        --start;
    // The letters joined, and any group right after them, which shapes with them.
    qsizetype end = p + 2;
    for (;;) {
        if (end - start > longestGroup)
            return -1;
        if (!joinable(end))
            break;
        if (joins(end - 1))
            ++end;
        else if (joinable(end + 1) && joins(end))
            end += 2;
        else
            break;
    }
    const QStringView text = QStringView(m_text).sliced(start - m_base, end - start);
    // The character before was measured beside the first letter, not beside its cluster; before
    // `published` it belongs to rows already broken (measuring never parts it from a group but
    // at the start of a row).
    const qsizetype before = start - 1;
    const bool hasBefore = start > m_base && !has(start, ItemStart) && !has(before, Complex);
    const bool fixBefore = hasBefore && before >= published;
    if (hasBefore && (has(before, Joined) || (fixBefore && before < m_roundedUntil)))
        return -1;
    // And the character after, beside its last cluster.
    char16_t next = TextRowClusters::noNeighbour;
    qint32 nextAdvance = 0;
    if (end < m_length && reach(end) && end - m_itemStart < runLength && !has(end, Complex)) {
        const QChar::Script own = scriptOf(at(end));
        const Metrics &m = metrics(m_script, at(end));
        if ((own == QChar::Script_Common || own == m_script) && m.simple) {
            next = at(end);
            nextAdvance = m.advance;
        }
    }
    const TextRowClusters::Occurrence &occurrence = m_clusters.occurrence(
        m_script, hasBefore ? at(before) : TextRowClusters::noNeighbour, text, next, nextAdvance);
    const TextRowClusters::Group &group = occurrence.group;
    if (!group.valid)
        return -1;
    qint32 carry = 0;
    qint32 beforeAdvance = 0;
    if (hasBefore) {
        const Kerning apart = kerning(m_script, at(before), at(start));
        if (!occurrence.before.valid || apart.first == notSimple)
            return -1;
        beforeAdvance = m_advances[size_t(before - m_base)] - apart.first + occurrence.before.first;
        carry = occurrence.before.second;
    }
    qint32 lastKerning = 0;
    qint32 nextCarry = 0;
    if (next != TextRowClusters::noNeighbour) {
        if (!occurrence.after.valid)
            return -1;
        lastKerning = occurrence.after.first;
        nextCarry = occurrence.after.second;
    }
    // Only what comes from `p` on is measured here; `p` must start a cluster.
    qsizetype at = start;
    size_t first = 0;
    for (; first < group.clusters.size() && at < p; ++first)
        at += group.clusters[first].length;
    if (at != p)
        return -1;
    if (fixBefore)
        m_advances[size_t(before - m_base)] = beforeAdvance;
    qsizetype q = p;
    for (size_t c = first; c < group.clusters.size(); ++c) {
        const TextRowClusters::Cluster &cluster = group.clusters[c];
        qint32 advance = cluster.advance + (c == 0 ? carry : 0);
        if (c + 1 == group.clusters.size())
            advance += lastKerning;
        m_minRightBearing = std::min(m_minRightBearing, cluster.rightBearing);
        for (qsizetype k = 0; k < cluster.length; ++k, ++q) {
            quint8 &f = flags(q);
            f = k == 0 ? quint8(f & ~Joined) : quint8((f | Joined) & ~BreakBefore);
            m_advances[size_t(q - m_base)] = k == 0 ? advance : 0;
            if (k > 0)
                m_lastJoined = q;
            m_scripts[size_t(q - m_base)] = quint8(m_script);
        }
    }
    m_carry = nextCarry;
    m_carryKnown = true;
    return end;
}

quint8 TextRowBreaker::numberAnew(TextRowAlphabet &alphabet, char16_t c)
{
    // Only characters that stay in the run and may be simple: any other starts a run or stops.
    const QChar::Script own = scriptOf(c);
    if (kindOf(c) == Kind::Complex || (own != QChar::Script_Common && own != m_script)) {
        alphabet.refuse(c);
        return 0;
    }
    const quint8 added = alphabet.add(c);
    return added == TextRowAlphabet::refused ? 0 : added;
}

qsizetype TextRowBreaker::measureRun(qsizetype p, qsizetype to)
{
    // The first character of a run, one beside text that is not simple, and text before the
    // run's script is known take the full way below.
    if (!m_fastPaths || m_script == QChar::Script_Common || p <= m_itemStart || p <= m_base
        || !m_carryKnown || has(p, Complex) || has(p - 1, Complex))
        return p;
    // Each character measured here is followed by another of its run, within the window.
    const qsizetype end
        = std::min({to, m_length - 1, m_base + m_text.size() - 1, m_itemStart + runLength - 1});
    if (p >= end)
        return p;
    if (!m_alphabet || m_alphabetScript != m_script) {
        auto &slot = m_alphabets[int(m_script)];
        if (!slot)
            slot = std::make_unique<TextRowAlphabet>();
        m_alphabet = slot.get();
        m_alphabetScript = m_script;
    }
    TextRowAlphabet &alphabet = *m_alphabet;
    // Kept at hand: the stores below would otherwise make the compiler read every member anew.
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.utf16());
    qint32 *advances = m_advances.data();
    quint8 *scripts = m_scripts.data();
    const quint8 *numbers = alphabet.numbers();
    TextRowAlphabet::Pair *pairs = alphabet.pairs();
    const quint8 script = quint8(m_script);
    bool fractional = m_fractional;
    qsizetype i = p - m_base;
    const qsizetype last = end - m_base;
    quint8 c = numberOf(alphabet, text[i]);
    quint8 before = fractional ? 0 : numberOf(alphabet, text[i - 1]);
    if (c == 0 || (!fractional && before == 0))
        return p;
    qint32 carry = m_carry;
    while (i < last) {
        if (fractional) {
            const KnownPairs known = measureKnownPairs(
                {text, advances, scripts, numbers, pairs, script}, i, last, c, carry);
            i = known.stop;
            c = known.c;
            carry = known.carry;
            if (i >= last)
                break;
        }
        // A character or a pair met for the first time, or rounded advances.
        quint8 next = numbers[text[i + 1]];
        if (next == TextRowAlphabet::unnumbered)
            next = numberAnew(alphabet, text[i + 1]);
        if (next == 0 || next == TextRowAlphabet::refused)
            break;
        TextRowAlphabet::Pair &pair = pairs[TextRowAlphabet::pairAt(c, next)];
        if (pair.kind == TextRowAlphabet::Pair::Unknown) {
            if (timeUp())
                break;
            const Step &step = stepOf(m_script, text[i], text[i + 1]);
            pair.kind = step.kind == Step::Simple ? TextRowAlphabet::Pair::Simple
                                                  : TextRowAlphabet::Pair::Other;
            pair.advance = step.advance;
            pair.second = step.second;
            // Measuring a character anew may find that the font does not round its advances.
            fractional = m_fractional;
        }
        if (pair.kind != TextRowAlphabet::Pair::Simple)
            break;
        qint32 advance = carry + pair.advance;
        if (!fractional) {
            qint32 &between = alphabet.between(before, c, next);
            if (between == 0)
                between = advanceBetween(m_script, text[i - 1], text[i], text[i + 1])
                    + TextRowAlphabet::known;
            advance = between - TextRowAlphabet::known;
            m_roundedUntil = m_base + i + 1;
        }
        advances[i] = advance;
        scripts[i] = script;
        carry = pair.second;
        before = c;
        c = next;
        ++i;
    }
    m_carry = carry;
    return m_base + i;
}

qsizetype TextRowBreaker::itemEndAfter(qsizetype position)
{
    // No run is longer than runLength.
    if (m_measured <= std::min(m_length - 1, position + runLength))
        measure(m_measured, position + runLength + 1);
    const auto after = itemStartAfter(position);
    if (after != m_itemStarts.end() && *after < m_measured)
        return *after;
    return std::min(m_measured, m_length);
}

std::vector<qsizetype>::const_iterator TextRowBreaker::itemStartAfter(qsizetype position) const
{
    // Rows are broken in order, while runs are measured far ahead of them (text of two scripts
    // starts one at every change): the run found last and the few after it are looked at first.
    const auto begin = m_itemStarts.cbegin();
    const auto end = m_itemStarts.cend();
    auto after = begin + qsizetype(std::min(m_itemCursor, m_itemStarts.size()));
    // A row's start lies a little behind the runs looked at last, for the glyph before a run.
    for (int i = 0; i < 8 && after != begin && *(after - 1) > position; ++i)
        --after;
    if (after == begin || *(after - 1) <= position) {
        for (int i = 0; i < 8 && after != end && *after <= position; ++i)
            ++after;
        if (after == end || *after > position) {
            m_itemCursor = size_t(after - begin);
            return after;
        }
    }
    after = std::upper_bound(begin, end, position);
    m_itemCursor = size_t(after - begin);
    return after;
}

qsizetype TextRowBreaker::itemStartOf(qsizetype position) const
{
    const auto after = itemStartAfter(position);
    return after == m_itemStarts.begin() ? m_itemStarts.front() : *(after - 1);
}

qsizetype TextRowBreaker::glyphBeforeRun(qsizetype position)
{
    // QTextLayout looks the glyph up in the run that begins here, at the index the character
    // before had in its own run.
    const qsizetype before = itemStartOf(position - 1);
    const qsizetype end = itemEndAfter(position);
    qsizetype index = position - 1 - before;
    qsizetype glyph = position + index;
    if (m_lastJoined >= before) {
        // Each cluster that a ligature makes is one glyph: the flags are counted eight at a time
        // (a run holds thousands of characters).
        const quint8 *flagsAt = m_flags.data() - m_base;
        const auto joinedOfEight = [flagsAt](qsizetype q) {
            static_assert(Joined == 64);
            quint64 eight;
            std::memcpy(&eight, flagsAt + q, 8);
            return std::popcount(eight >> 6 & 0x0101010101010101ull);
        };
        qsizetype q = std::max(before + 1, m_base);
        for (; m_fastPaths && q + 8 <= position; q += 8)
            index -= joinedOfEight(q);
        for (; q < position; ++q)
            index -= has(q, Joined) ? 1 : 0;
        // The glyph at `index` of the next run: before it, `index` characters that start one.
        glyph = end;
        q = position;
        for (; m_fastPaths && q + 8 <= end && 8 - joinedOfEight(q) <= index; q += 8)
            index -= 8 - joinedOfEight(q);
        for (; q < end; ++q) {
            if (!has(q, Joined) && index-- == 0) {
                glyph = q;
                break;
            }
        }
    }
    return glyph >= end ? -1 : glyph;
}

qint32 TextRowBreaker::rightBearingOf(qsizetype position)
{
    const qsizetype windowEnd = m_base + m_text.size();
    const bool joined = has(position, Joined);
    if (!joined && !(position + 1 < windowEnd && has(position + 1, Joined)))
        return metrics(scriptAt(position), at(position)).rightBearing;
    // A ligature's glyph: its cluster's.
    qsizetype start = position;
    while (start > m_base && has(start, Joined))
        --start;
    qsizetype end = position + 1;
    while (end < windowEnd && has(end, Joined))
        ++end;
    return m_clusters.rightBearing(scriptAt(start),
                                   QStringView(m_text).sliced(start - m_base, end - start));
}

TextRowBreaker::Fitting TextRowBreaker::fittingWords(qsizetype pos, qint64 width) const
{
    // Advances before m_measured are final, and so are the breaks before m_breaksKnown.
    const qsizetype limit = std::min({m_measured, m_breaksKnown - 1, m_length - 1});
    // A word that ends within this never reaches the row's end with any glyph's bearing.
    const qint64 bound = m_width64 + m_minRightBearing;
    const quint8 *flagsAt = m_flags.data() - m_base;
    const qint32 *advances = m_advances.data() - m_base;
    Fitting last{pos, width};
    qsizetype lastFrom = pos; // the advances from here to last.end are still to be added to it
    qsizetype q = pos;
    // Eight at a time while none of them is text that is not simple or takes width away, and all
    // fit: the last word start among the eight after them is remembered.
    constexpr quint64 each = 0x0101010101010101ull;
    for (; q + 8 <= limit; q += 8) {
        quint64 eight, after;
        std::memcpy(&eight, flagsAt + q, 8);
        std::memcpy(&after, flagsAt + q + 1, 8);
        qint32 sum = 0, signs = 0;
        for (int k = 0; k < 8; ++k) {
            sum += advances[q + k];
            signs |= advances[q + k];
        }
        if ((eight & each * Complex) || signs < 0 || width + sum > bound)
            break;
        static_assert(Space == 1 && BreakBefore == 2);
        // A word starts after a space or at a break, never at a space.
        const quint64 starts = ~after & (eight | after >> 1) & each;
        if (starts) {
            last = {q + 1 + qsizetype(std::bit_width(starts) / 8), width};
            lastFrom = q;
        }
        width += sum;
    }
    // Then one at a time.
    for (; q < limit; ++q) {
        if ((flagsAt[q] & Complex) || advances[q] < 0 || width + advances[q] > bound)
            break;
        width += advances[q];
        if (!(flagsAt[q + 1] & Space) && (flagsAt[q] & Space || flagsAt[q + 1] & BreakBefore)) {
            last = {q + 1, width};
            lastFrom = q + 1;
        }
    }
    for (; lastFrom < last.end; ++lastFrom)
        last.width += advances[lastFrom];
    return last;
}

TextRowBreaker::RowEnd TextRowBreaker::layOutRow(qsizetype from, bool anywhere)
{
    // Lengths as QTextLayout keeps them, in 1/64 pixel.
    qsizetype lineLength = 0, pendingLength = 0, spaceLength = 0;
    qint64 lineWidth = 0, pendingWidth = 0, spaceWidth = 0;
    qint32 bearing = bearingNotFound;
    bool spaceLast = true;
    const auto negative = [&bearing]() -> qint64 {
        return bearing == bearingNotFound ? 0 : -qint64(bearing);
    };
    const auto ensure = [this](qsizetype p) {
        if (p >= m_measured || p >= m_breaksKnown) {
            const qsizetype to = std::min(m_length, p + runLength);
            findBreaks(to + 1);
            measure(m_measured, to + 1);
        }
        return p < m_measured && p < m_breaksKnown;
    };
    qsizetype pos = from;
    if (!ensure(pos))
        return {};
    qsizetype itemEnd = itemEndAfter(pos);
    qsizetype anywhereEnd = -1; // where breaking anywhere ends the row, while in the first word
    bool found = false;
    bool skipped = false; // words that surely fit were looked for
    while (pos < m_length) {
        if (!ensure(pos))
            return {};
        if (pos >= itemEnd)
            itemEnd = itemEndAfter(pos);
        bearing = bearingNotFound;
        if (has(pos, Complex))
            return {};
        if (m_fastPaths && !anywhere && !skipped && pendingLength == 0
            && (lineLength > 0 || spaceLength > 0) && !has(pos, Space)) {
            // The words that surely fit are added at once, as they would be one by one.
            skipped = true;
            const Fitting fitting = fittingWords(pos, lineWidth + spaceWidth);
            if (fitting.end > pos) {
                qsizetype spaces = fitting.end;
                spaceWidth = 0;
                while (has(spaces - 1, Space))
                    spaceWidth += m_advances[size_t(--spaces - m_base)];
                lineLength = spaces - from;
                lineWidth = fitting.width - spaceWidth;
                spaceLength = fitting.end - spaces;
                pos = fitting.end;
                continue;
            }
        }
        if (has(pos, Space)) {
            spaceLast = true;
            while (pos < itemEnd && ensure(pos) && has(pos, Space)) {
                ++spaceLength;
                spaceWidth += m_advances[size_t(pos - m_base)];
                ++pos;
            }
            if (spaceWidth > m_width64) {
                spaceWidth = m_width64;
                found = true;
                break;
            }
            continue;
        }
        spaceLast = false;
        // QTextLayout takes the bearing of the glyph before a word that does not fit.
        const qsizetype before = glyphBefore(pos);
        const auto shown = [this](qsizetype glyph) {
            return glyph >= 0 && !metrics(scriptAt(glyph), at(glyph)).noGlyph;
        };
        // A first word wider than the row is broken anywhere: where that breaks it is followed
        // on the way, as no character before it counts.
        const bool firstWord = !anywhere && lineLength == 0 && spaceLength == 0;
        bool atBreak = false;
        qsizetype last = pos;
        do {
            if (!anywhere) {
                // Characters that neither end the word nor fill the row are added up at once.
                const qsizetype stop = std::min({m_measured, m_breaksKnown, itemEnd, m_length}) - 1;
                const qint64 room = m_width64 - lineWidth - spaceWidth;
                const bool watch = firstWord && anywhereEnd < 0;
                const quint8 *flagsAt = m_flags.data();
                const qint32 *advances = m_advances.data();
                const bool eightAtATime = m_fastPaths;
                constexpr quint64 each = 0x0101010101010101ull;
                for (; pos < stop; ++pos) {
                    const size_t i = size_t(pos - m_base);
                    // Eight at a time while none ends the word and none takes width away, so
                    // that the width only grows and the last of them decides whether all fit.
                    if (eightAtATime && pos + 8 < stop) {
                        quint64 eight, after;
                        std::memcpy(&eight, flagsAt + i, 8);
                        std::memcpy(&after, flagsAt + i + 1, 8);
                        qint32 sum = 0, signs = 0;
                        for (int k = 0; k < 8; ++k) {
                            sum += advances[i + size_t(k)];
                            signs |= advances[i + size_t(k)];
                        }
                        const qint64 width = pendingWidth + sum;
                        if (!(eight & each * Complex) && !(after & each * (Space | BreakBefore))
                            && signs >= 0 && width <= room
                            && !(watch && width - m_minRightBearing > m_width64)) {
                            pendingWidth = width;
                            pendingLength += 8;
                            last = pos + 7;
                            pos += 7;
                            continue;
                        }
                    }
                    if ((flagsAt[i] & Complex) || (flagsAt[i + 1] & (Space | BreakBefore)))
                        break;
                    const qint64 width = pendingWidth + advances[i];
                    if (width > room
                        || (watch && pos > from && width - m_minRightBearing > m_width64))
                        break;
                    pendingWidth = width;
                    ++pendingLength;
                    last = pos;
                }
            }
            if (!ensure(pos))
                return {};
            if (has(pos, Complex))
                return {};
            // QTextLayout adds a cluster whole, and looks at the row only after it.
            qsizetype cluster = pos;
            while (cluster > from && has(cluster, Joined))
                --cluster;
            ++pendingLength;
            pendingWidth += m_advances[size_t(pos - m_base)];
            ++pos;
            // (The rest of a cluster was measured with its first character.)
            while (pos < m_measured && has(pos, Joined)) {
                ++pendingLength;
                ++pos;
            }
            last = pos - 1;
            if (firstWord && anywhereEnd < 0 && cluster > from
                && pendingWidth - m_minRightBearing > m_width64
                && pendingWidth - rightBearingOf(last) > m_width64)
                anywhereEnd = cluster;
            if (pos >= m_length || !ensure(pos) || has(pos, Space) || has(pos, BreakBefore)) {
                atBreak = pos >= m_length || has(pos, Space) || has(pos, BreakBefore);
                if (!atBreak)
                    return {};
                break;
            }
            if (anywhere)
                break;
            if (lineWidth + spaceWidth + pendingWidth > m_width64) {
                // This word no longer fits, whatever follows of it.
                if (lineLength == 0)
                    return firstWord && anywhereEnd > from ? RowEnd{anywhereEnd, false}
                                                           : RowEnd{-1, true};
                // It goes to the next row. Where it runs on into text shaped apart, QTextLayout
                // takes the glyph before it from the last such run.
                qsizetype glyph = shown(before) ? before : -1;
                for (; pos < m_length; ++pos) {
                    if (pos - last > longestRuleSpan || !ensure(pos) || has(pos, Complex))
                        return {};
                    if (has(pos, Space) || has(pos, BreakBefore))
                        break;
                    if (has(pos, ItemStart)) {
                        glyph = glyphBefore(pos);
                        if (glyph >= 0 && metrics(scriptAt(glyph), at(glyph)).noGlyph)
                            glyph = -1;
                    }
                }
                bearing = rightBearingOf(glyph >= 0 ? glyph : pos - 1);
                lineWidth += negative();
                if (lineWidth > m_width64)
                    return {-1, true};
                return {from + lineLength + spaceLength, false};
            }
        } while (pos < itemEnd);
        if (atBreak || anywhere) {
            const qint64 base = lineWidth + pendingWidth + spaceWidth;
            if (base - m_minRightBearing > m_width64)
                bearing = rightBearingOf(last);
            if (lineLength > 0 && base + negative() > m_width64) {
                if (shown(before))
                    bearing = rightBearingOf(before);
                found = true;
                pos = last + 1;
                break;
            }
            lineLength += pendingLength + spaceLength;
            lineWidth += pendingWidth + spaceWidth;
            pendingLength = pendingWidth = spaceLength = spaceWidth = 0;
        }
    }
    if (!found) {
        // The end of the line: spaces left over stay on the row.
        const qint64 width = lineWidth + spaceWidth + negative();
        if (!(lineLength > 0 && width > m_width64)) {
            lineLength += spaceLength;
            lineWidth += spaceWidth;
            spaceLength = spaceWidth = 0;
        }
    }
    if (bearing == bearingNotFound && !spaceLast && pos > 0)
        bearing = rightBearingOf(pos - 1);
    lineWidth += negative();
    if (lineLength == 0) {
        lineLength = pendingLength;
        lineWidth += pendingWidth;
    }
    if (!anywhere && lineWidth > m_width64)
        return {-1, true};
    return {from + lineLength + spaceLength, false};
}

qsizetype TextRowBreaker::nextRow(QDeadlineTimer deadline)
{
    const qsizetype from = m_state.rowStart;
    if (from >= m_length)
        return m_length;
    m_deadline = deadline;
    RowEnd row = layOutRow(from, false);
    if (row.wider && !m_outOfTime)
        row = layOutRow(from, true);
    m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    if (std::exchange(m_outOfTime, false))
        return outOfTime;
    if (row.end < 0 || row.end <= from)
        return -1;
    // The state at the new row's start.
    m_state.rowStart = row.end;
    if (row.end < m_length) {
        measure(m_measured, row.end + 1);
        m_state.itemStart = itemStartOf(row.end);
        m_state.script = scriptAt(row.end);
        // Break rules start afresh after a letter or ideograph among simple characters.
        for (qsizetype q = row.end; q >= 2 && q > m_base + 1 && q > row.end - 256; --q) {
            if (q <= m_breaksKnown && isAnchor(kindOf(at(q - 1))) && isTrivial(kindOf(at(q - 2)))) {
                m_state.breaksFrom = q;
                break;
            }
        }
    }
    return row.end;
}
