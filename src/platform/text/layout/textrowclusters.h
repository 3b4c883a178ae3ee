// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>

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

    explicit TextRowClusters(const QFont &font);

    // The group of letters of `script` alone.
    const Group &group(QChar::Script script, QStringView text);
    // `c` followed by the group; the group followed by `c`, whose advance alone is `cAdvance`.
    Kerning before(QChar::Script script, char16_t c, QStringView text);
    Kerning after(QChar::Script script, QStringView text, char16_t c, qint32 cAdvance);
    // The right bearing of a cluster of a group met before.
    qint32 rightBearing(QChar::Script script, QStringView cluster) const;

private:
    static QString keyOf(QChar::Script script, QStringView first, QStringView second = {});

    QFont m_font;
    QHash<QString, Group> m_groups;
    QHash<QString, Kerning> m_kerning;
    QHash<QString, qint32> m_bearings; // by script and the cluster's characters
};

// A character of the script that text shaped with it starts with, or none for Common.
QString textRowLeader(QChar::Script script);
