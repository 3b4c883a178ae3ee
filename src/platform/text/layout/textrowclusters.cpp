// SPDX-License-Identifier: MIT
#include "textrowclusters.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace {

// Text shaped in one unwrapped row, left to right, as the text area lays out simple text.
class Shaped
{
public:
    // Shapes the text once, here; everything read later comes from that one line. m_line refers
    // into m_layout, so it is usable only while this object lives.
    Shaped(const QString &text, const QFont &font)
        : m_layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_layout.endLayout();
        // Summed over all runs, since one text may be split into several. The callers compare
        // these totals to see whether two pieces set side by side still shape into the same number
        // of glyphs.
        for (const QGlyphRun &run : m_layout.glyphRuns())
            m_glyphs += run.glyphIndexes().size();
    }
    qsizetype glyphs() const { return m_glyphs; }
    // The advance of the characters [from, to), in 1/64 pixel; exact where both ends are
    // cluster boundaries.
    qint32 span(qsizetype from, qsizetype to) const
    {
        return qRound((m_line.cursorToX(int(to)) - m_line.cursorToX(int(from))) * 64);
    }
    const QTextLayout &layout() const { return m_layout; }

private:
    QTextLayout m_layout;
    QTextLine m_line;
    qsizetype m_glyphs = 0;
};

// The glyph's right bearing as QTextLayout takes it, which QFontMetricsF gives only for a
// character: the character itself, or the presentation form of the ligature the glyph shows.
bool bearingOf(const QFont &font, const QRawFont &raw, quint32 glyph, QStringView cluster,
               qint32 *bearing)
{
    const QFontMetricsF metrics(font);
    // Accepts c only if the font maps it to exactly this one glyph, as the bearing would otherwise
    // be that of another. A positive bearing becomes 0; -1.25 pixels becomes -80.
    const auto tryCharacter = [&](char16_t c) {
        const QString text(QChar{c});
        if (raw.glyphIndexesForString(text) != QList<quint32>{glyph})
            return false;
        *bearing = std::min(0, qint32(metrics.rightBearing(QChar(c)) * 64));
        return true;
    };
    if (cluster.size() == 1 && tryCharacter(cluster.at(0).unicode()))
        return true;
    // Latin ligatures, ff to st.
    for (char16_t c = 0xFB00; c <= 0xFB06; ++c) {
        if (tryCharacter(c))
            return true;
    }
    // A glyph reached by neither way has no known bearing, which makes the whole group invalid.
    return false;
}

} // namespace

// Put in front of a measured piece so that characters common to all scripts, such as a space after
// a letter, are shaped in a run of this script. The callers measure from its size on, so its own
// advance stays out of the results.
QString textRowLeader(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Latin:
        return QStringLiteral("x");
    case QChar::Script_Cyrillic:
        return QString(QChar(0x0436));
    case QChar::Script_Han:
        return QString(QChar(0x4E00));
    case QChar::Script_Hiragana:
        return QString(QChar(0x3042));
    case QChar::Script_Katakana:
        return QString(QChar(0x30A2));
    default:
        return {};
    }
}

TextRowClusters::TextRowClusters(const QFont &font)
    : m_font(font)
{}

TextRowClusters::Key TextRowClusters::keyOf(QChar::Script script, QStringView first,
                                            QStringView second)
{
    // U+FFFF is no simple character: it never stands in a group or beside one.
    Key key;
    // (Callers hold each text to longestGroup characters.)
    auto at = key.chars.begin();
    *at++ = char16_t(script);
    // The separator behind the first text keeps "f" with "fi" apart from "ff" with "i". With two
    // texts of 32 characters the key takes 1 + 32 + 1 + 32 = 66 places of the array's 67; nothing
    // here checks the bound.
    at = std::copy(first.utf16(), first.utf16() + first.size(), at);
    *at++ = 0xFFFF;
    at = std::copy(second.utf16(), second.utf16() + second.size(), at);
    key.length = quint8(at - key.chars.begin());
    return key;
}

// Shapes the text alone and splits it into clusters by asking for the glyphs of one character at a
// time. The reference points into m_groups, where a later insertion may move it, so it is to be
// used or copied before another group is asked for.
const TextRowClusters::Group &TextRowClusters::group(QChar::Script script, QStringView text)
{
    static const Group none;
    if (text.size() > longestGroup)
        return none;
    const Key key = keyOf(script, text);
    if (auto it = m_groups.constFind(key); it != m_groups.cend())
        return *it;
    Group g;
    // The letters of a script are shaped under it alone: no leader is needed.
    const Shaped shaped(text.toString(), m_font);
    std::vector<quint32> firstGlyphs;
    QRawFont raw;
    qsizetype glyphs = 0;
    bool valid = shaped.glyphs() > 0;
    // Characters whose glyphs, at the same place, are the same belong to one cluster.
    QList<quint32> lastIds;
    QList<QPointF> lastPositions;
    for (qsizetype i = 0; valid && i < text.size(); ++i) {
        const QList<QGlyphRun> runs = shaped.layout().glyphRuns(int(i), 1);
        // A character with no glyphs, or with glyphs in several runs, cannot be given to one
        // cluster.
        if (runs.size() != 1 || runs.at(0).glyphIndexes().isEmpty()) {
            valid = false;
            break;
        }
        const QList<quint32> ids = runs.at(0).glyphIndexes();
        const QList<QPointF> positions = runs.at(0).positions();
        // If "ffi" shows as one glyph, all three characters report the same glyph and place: one
        // cluster of length 3. Two separate f's have equal glyphs but different places, so they
        // stay two clusters.
        if (i > 0 && ids == lastIds && positions == lastPositions) {
            ++g.clusters.back().length;
            continue;
        }
        raw = runs.at(0).rawFont();
        g.clusters.push_back({1, 0, 0});
        firstGlyphs.push_back(ids.at(0));
        glyphs += ids.size();
        lastIds = ids;
        lastPositions = positions;
    }
    // Each glyph has to be accounted for by the clusters. As the total is above 0, a valid group
    // also has at least one cluster, which before() and after() rely on for front() and back().
    valid = valid && glyphs == shaped.glyphs();
    qsizetype start = 0;
    for (size_t c = 0; valid && c < g.clusters.size(); ++c) {
        Cluster &cluster = g.clusters[c];
        cluster.advance = shaped.span(start, start + cluster.length);
        const QStringView chars = text.sliced(start, cluster.length);
        valid = bearingOf(m_font, raw, firstGlyphs[c], chars, &cluster.rightBearing);
        // Kept under the cluster's own characters as well, so that rightBearing() can answer
        // without knowing the group.
        m_bearings.insert(keyOf(script, chars), cluster.rightBearing);
        start += cluster.length;
    }
    // A failure is stored like a success, so text that cannot be measured is shaped only once.
    g.valid = valid;
    if (!valid)
        g.clusters.clear();
    return *m_groups.insert(key, g);
}

// Gets the change as a difference between shaping the two together and apart. If c spans 416 alone
// and 410 before the group, first is -6; if the group's first cluster goes from 604 to 600, second
// is -4.
TextRowClusters::Kerning TextRowClusters::before(QChar::Script script, char16_t c, QStringView text)
{
    const QChar character(c);
    if (text.size() > longestGroup)
        return {};
    const Key key = keyOf(script, QStringView(&character, 1), text);
    if (auto it = m_kerning.constFind(key); it != m_kerning.cend())
        return *it;
    Kerning k;
    const Group &g = group(script, text);
    const QString leader = textRowLeader(script);
    const qsizetype at = leader.size();
    const Shaped pair(leader + character + text.toString(), m_font);
    const Shaped alone(leader + character, m_font);
    const Shaped groupAlone(text.toString(), m_font);
    // The leader counts in both pair and alone and cancels out. Were c drawn into a ligature with
    // the group, the totals would differ and the advances could not be split between the two.
    if (g.valid && pair.glyphs() == alone.glyphs() + groupAlone.glyphs()) {
        k.valid = true;
        k.first = pair.span(at, at + 1) - alone.span(at, at + 1);
        k.second
            = pair.span(at + 1, at + 1 + g.clusters.front().length) - g.clusters.front().advance;
    }
    return *m_kerning.insert(key, k);
}

// The mirror of before(), but c is not shaped alone: its advance comes from the caller. cAdvance
// is not part of the key, so the value of the first call decides what is stored for this pair.
TextRowClusters::Kerning TextRowClusters::after(QChar::Script script, QStringView text, char16_t c,
                                                qint32 cAdvance)
{
    const QChar character(c);
    if (text.size() > longestGroup)
        return {};
    const Key key = keyOf(script, text, QStringView(&character, 1));
    if (auto it = m_kerning.constFind(key); it != m_kerning.cend())
        return *it;
    Kerning k;
    const Group &g = group(script, text);
    const QString leader = textRowLeader(script);
    const qsizetype end = leader.size() + text.size();
    const Shaped pair(leader + text.toString() + character, m_font);
    const Shaped alone(leader + text.toString(), m_font);
    if (g.valid && pair.glyphs() == alone.glyphs() + 1) {
        // Only the last cluster touches c. For Latin "ffi" in one cluster, end is 1 + 3 = 4 and
        // last is 1, so the span covers the whole ligature and not just its i.
        const qsizetype last = end - g.clusters.back().length;
        k.valid = true;
        k.first = pair.span(last, end) - alone.span(last, end);
        k.second = pair.span(end, end + 1) - cAdvance;
    }
    return *m_kerning.insert(key, k);
}

const TextRowClusters::Occurrence &TextRowClusters::occurrence(QChar::Script script,
                                                               char16_t before, QStringView text,
                                                               char16_t after, qint32 afterAdvance)
{
    static const Occurrence none;
    if (text.size() > longestGroup)
        return none;
    // Both sides take a place in the key even when one is noNeighbour, so the same group at the
    // end of a run and before a letter are separate entries.
    const char16_t sides[] = {before, after};
    const Key key = keyOf(script, text, QStringView(sides, 2));
    if (auto it = m_occurrences.constFind(key); it != m_occurrences.cend())
        return *it;
    Occurrence o;
    // Copied, because before() and after() call group() again. A side without a neighbour keeps
    // its default, not valid, just as a pair that failed does; the caller tells them apart by the
    // noNeighbour it passed.
    o.group = group(script, text);
    if (o.group.valid && before != noNeighbour)
        o.before = this->before(script, before, text);
    if (o.group.valid && after != noNeighbour)
        o.after = this->after(script, text, after, afterAdvance);
    return *m_occurrences.insert(key, o);
}

qint32 TextRowClusters::rightBearing(QChar::Script script, QStringView cluster) const
{
    // Only looks up: a cluster not measured yet gives 0, so its group has to be met first. The
    // length is tested before keyOf() fills its fixed array.
    return cluster.size() > longestGroup ? 0 : m_bearings.value(keyOf(script, cluster), 0);
}
