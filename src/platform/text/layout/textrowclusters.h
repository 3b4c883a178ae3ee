// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

// What a font's ligatures make of the letters they join, for the row breaker: a group of letters
// that shapes into fewer glyphs (DejaVu's and Noto's ff, fi, fl, ffi, ffl) is a row of clusters,
// each one or more characters shown by one glyph, with no break inside. Each is measured once
// per font, alone and beside the character before and after it, by shaping it with QTextLayout.
class TextRowClusters
{
public:
    struct Cluster
    {
        qsizetype length = 0; // characters
        qint32 advance = 0; // in 1/64 pixel, the group shaped alone
        qint32 rightBearing = 0; // of its glyph, negative or 0, as QTextLayout finds it
    };
    struct Group
    {
        bool valid = false; // shaped into clusters whose glyphs are known
        std::vector<Cluster> clusters;
    };
    // What shaping a group beside a neighbour changes: the advance of the first of the two (its
    // last cluster) and of the second (its first cluster); not valid where the pair shapes into
    // other glyphs than the two apart.
    struct Kerning
    {
        bool valid = false;
        qint32 first = 0;
        qint32 second = 0;
    };

    // A group as it stands in the text: its clusters, and what shaping it beside the characters
    // before and after it changes, where there are such.
    struct Occurrence
    {
        Group group;
        Kerning before;
        Kerning after;
    };
    // No character beside a group.
    static constexpr char16_t noNeighbour = 0xFFFF;

    explicit TextRowClusters(const QFont &font);

    // The group of letters `text` of `script` between `before` and `after`, whose advance alone
    // is `afterAdvance`; either may be noNeighbour. Found in one look-up once met: a group
    // stands at every few words of English.
    const Occurrence &occurrence(QChar::Script script, char16_t before, QStringView text,
                                 char16_t after, qint32 afterAdvance);
    // The right bearing of a cluster of a group met before.
    qint32 rightBearing(QChar::Script script, QStringView cluster) const;

    // The longest group measured so.
    static constexpr qsizetype longestGroup = 32;

private:
    // The script and up to two texts, each of a group or a character: built at every look-up
    // (a group is met at every few words of English), so it holds them in place.
    struct Key
    {
        quint8 length = 0;
        std::array<char16_t, 2 * longestGroup + 3> chars; // only the first `length` are read
        bool operator==(const Key &other) const
        {
            return length == other.length
                && std::equal(chars.begin(), chars.begin() + length, other.chars.begin());
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashBits(key.chars.data(), key.length * sizeof(char16_t), seed);
        }
    };
    static Key keyOf(QChar::Script script, QStringView first, QStringView second = {});
    // The group of letters of `script` alone.
    const Group &group(QChar::Script script, QStringView text);
    // `c` followed by the group; the group followed by `c`, whose advance alone is `cAdvance`.
    Kerning before(QChar::Script script, char16_t c, QStringView text);
    Kerning after(QChar::Script script, QStringView text, char16_t c, qint32 cAdvance);

    QFont m_font;
    QHash<Key, Group> m_groups;
    QHash<Key, Kerning> m_kerning;
    QHash<Key, qint32> m_bearings; // by script and the cluster's characters
    QHash<Key, Occurrence> m_occurrences; // by script, the group and the characters beside it
};

// A character of the script that text shaped with it starts with, or none for Common.
QString textRowLeader(QChar::Script script);
