// SPDX-License-Identifier: MIT
#pragma once

#include "text/layout/textrowalphabet.h"
#include "text/layout/textrowclusters.h"

#include <QChar>
#include <QDeadlineTimer>
#include <QFont>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Finds where QTextLayout would break the rows of a long line of simple text, without laying it
// out: letters of Latin and Cyrillic, digits, punctuation, spaces, kana and CJK ideographs, in a
// line shown left to right. Each character's advance is measured once per font (beside each
// neighbour it meets, for kerning) and kept; rows are broken with the rules QTextLayout applies:
// words that fit, then anywhere within a word longer than a row, each row's last glyph allowed
// to reach past its advance. Letters a ligature of the font joins are measured as the clusters
// they shape into (TextRowClusters), with no break inside. Text it cannot measure so (other
// scripts, marks, controls, tabs) stops it: the caller lays that out with QTextLayout and starts
// it again after.
class TextRowBreaker
{
public:
    // What breaking goes on from: a row start, and what the text before it decided.
    struct State
    {
        qsizetype rowStart = 0;
        qsizetype itemStart = 0; // where the run of text shaped together holding it begins
        QChar::Script script = QChar::Script_Common; // that run's script, Common until known
        qsizetype breaksFrom = 0; // a point at or before rowStart where break rules start afresh
    };

    // `text(from, to)` gives the line's characters [from, to); the line has `length` of them.
    using TextSource = std::function<QString(qsizetype from, qsizetype to)>;

    // Without `fastPaths`, every character takes the plain way: no eight at a time, no dense
    // tables of the pairs met, and the characters and pairs lately met are looked up where all
    // that was measured is kept, not in the small caches in front of it; the rows are the same,
    // which the tests compare.
    TextRowBreaker(const QFont &font, qreal width, bool fastPaths = true);

    bool matches(const QFont &font, qreal width) const;
    // Starts on a line at `state` (a fresh state: the line's start).
    void start(TextSource text, qsizetype length, const State &state);
    // The start of the row after the current one, which then becomes current; the line's length
    // when the current row is its last; -1 when text that is not simple decides the row;
    // outOfTime when measuring it is still under way at `deadline` (what was measured is kept for
    // the next call).
    static constexpr qsizetype outOfTime = -2;
    qsizetype nextRow(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // The state at the current row's start.
    const State &state() const { return m_state; }
    // The text up to here decided the rows found so far.
    qsizetype decidedUntil() const { return std::max(m_breaksKnown, m_measured) + 1; }

private:
    struct Metrics
    {
        qint32 advance = 0; // in 1/64 pixel, before kerning
        qint32 rightBearing = 0; // how far its ink reaches past the advance, negative or 0
        bool simple = false;
        bool noGlyph = false; // the font has none: a box is shown
    };
    enum Flag : quint8 {
        Space = 1,
        BreakBefore = 2,
        ItemStart = 4,
        Complex = 8,
        // Of the character's kind, so that break rules between letters need not look it up. A
        // digit is a Letter too: between the two no break either.
        Letter = 16,
        Ideograph = 32,
        // Shown by the glyph of the character before, a ligature: no break before it, and no
        // advance of its own (the cluster's is the first character's).
        Joined = 64,
        Digit = 128,
    };
    struct RowEnd
    {
        qsizetype end = -1; // -1: not simple
        bool wider = false; // words do not fit: break anywhere
    };

    struct Kerning
    {
        qint32 first = 0; // what it adds to the first character's advance; notSimple: a ligature
        qint32 second = 0; // and to the second's
    };
    // Whether the deadline has passed, looked at now and then: measuring what was never met
    // shapes text, which takes its time.
    bool timeUp()
    {
        if (!m_outOfTime && ++m_checks % 16 == 0)
            m_outOfTime = m_deadline.hasExpired();
        return m_outOfTime;
    }
    const Metrics &metrics(QChar::Script script, char16_t c);
    Kerning kerning(QChar::Script script, char16_t c, char16_t next);
    // Makes the window reach `position` + 1 at least (or the line's end).
    bool reach(qsizetype position)
    {
        return position + 2 <= m_base + m_text.size() || extend(position);
    }
    bool extend(qsizetype position);
    void findBreaks(qsizetype until);
    void measure(qsizetype from, qsizetype to);
    // Measures on from `p` (before `to`) while each character and the next are simple and of the
    // run being measured, from what is known of their pairs; returns where it stopped.
    qsizetype measureRun(qsizetype p, qsizetype to);
    // The number of `c` in the alphabet of the run being measured, or 0 for none.
    quint8 numberOf(TextRowAlphabet &alphabet, char16_t c)
    {
        const quint8 number = alphabet.number(c);
        if (number == TextRowAlphabet::unnumbered)
            return numberAnew(alphabet, c);
        return number == TextRowAlphabet::refused ? 0 : number;
    }
    quint8 numberAnew(TextRowAlphabet &alphabet, char16_t c);
    // Measures the letters from `p` that ligatures join, and p + 1 with them, as their clusters;
    // the character after them, or -1 where they cannot be measured so. Advances before
    // `published` are final: rows were broken on them.
    qsizetype measureGroup(qsizetype p, qsizetype published);
    // Whether `position` may stand in such a group, and whether one starts there.
    bool joinable(qsizetype position);
    bool startsGroup(qsizetype position);
    RowEnd layOutRow(qsizetype from, bool anywhere);
    // The words from `pos` on that the row surely holds whatever the bearings, added at once:
    // the start of the word after them and the row's width there, from `width` at `pos`; `pos`
    // where there is none.
    struct Fitting
    {
        qsizetype end;
        qint64 width;
    };
    Fitting fittingWords(qsizetype pos, qint64 width) const;
    qsizetype itemEndAfter(qsizetype position);
    qsizetype itemStartOf(qsizetype position) const;
    // The first of the runs measured that starts after `position`.
    std::vector<qsizetype>::const_iterator itemStartAfter(qsizetype position) const;
    // The character whose glyph QTextLayout takes as the one before `position`, or -1 for none.
    qsizetype glyphBefore(qsizetype position)
    {
        if (position <= 0)
            return -1;
        return has(position, ItemStart) ? glyphBeforeRun(position) : position - 1;
    }
    qsizetype glyphBeforeRun(qsizetype position);
    // The right bearing of the glyph that shows `position`, a ligature's where it is joined.
    qint32 rightBearingOf(qsizetype position);
    QChar::Script scriptAt(qsizetype position) const
    {
        return QChar::Script(m_scripts[size_t(position - m_base)]);
    }
    char16_t at(qsizetype position) const { return m_text.at(position - m_base).unicode(); }
    quint8 &flags(qsizetype position) { return m_flags[size_t(position - m_base)]; }
    bool has(qsizetype position, Flag flag) const
    {
        return m_flags[size_t(position - m_base)] & flag;
    }

    QFont m_font;
    qreal m_width;
    bool m_fastPaths;
    qint32 m_width64;
    qint32 m_minRightBearing;
    QHash<quint32, Metrics> m_metrics; // by script and character
    QHash<quint64, Kerning> m_pairs; // by script and both characters
    struct RecentMetrics
    {
        quint32 key = ~0u;
        Metrics metrics;
    };
    struct RecentKerning
    {
        quint64 key = ~0ull;
        Kerning kerning;
    };
    // A character's advance before the next one, kerning with it included, and what kerning
    // adds to the next: what measuring a run mostly asks for, kept for the pairs lately met.
    struct Step
    {
        quint64 key = ~0ull;
        enum Kind : quint8 { Simple, NotSimple, Ligature } kind = Simple;
        qint32 advance = 0;
        qint32 second = 0;
    };
    const Step &stepOf(QChar::Script script, char16_t c, char16_t next);
    // A character's advance between the two beside it (noNeighbour where none is shaped with
    // it), measured so: where the font engine rounds each glyph's advance to whole pixels after
    // kerning, the kerning with both neighbours is rounded together, and the two pairs' own
    // rounded kerning no longer add up to it.
    qint32 advanceBetween(QChar::Script script, char16_t before, char16_t c, char16_t next);
    QHash<quint64, qint32> m_between; // by script and the three characters
    bool m_fractional = false; // an advance of the font is not whole pixels: nothing is rounded
    qsizetype m_roundedUntil = 0; // advances before here may have been rounded
    qsizetype m_lastJoined = -1; // the last character measured as part of a cluster
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    bool m_outOfTime = false;
    quint32 m_checks = 0;
    TextRowClusters m_clusters;
    std::vector<Step> m_steps = std::vector<Step>(4096);
    std::vector<RecentMetrics> m_recentMetrics = std::vector<RecentMetrics>(1024);
    std::vector<RecentKerning> m_recentKerning = std::vector<RecentKerning>(4096);
    std::unordered_map<int, std::unique_ptr<TextRowAlphabet>> m_alphabets; // by script
    TextRowAlphabet *m_alphabet = nullptr; // the one lately used, of this script
    QChar::Script m_alphabetScript = QChar::Script_Common;

    TextSource m_source;
    qsizetype m_length = 0;
    State m_state;
    // The window of the line being broken: its characters from m_base, what is known of each,
    // and their advances where measured.
    qsizetype m_base = 0;
    QString m_text;
    std::vector<quint8> m_flags;
    std::vector<qint32> m_advances;
    // The script of the run each character is shaped in, a byte each.
    static_assert(QChar::ScriptCount <= 256);
    std::vector<quint8> m_scripts;
    qsizetype m_breaksKnown = 0; // break opportunities are known before here
    qsizetype m_measured = 0; // advances are known before here
    qsizetype m_itemStart = 0; // of the run being measured
    QChar::Script m_script = QChar::Script_Common;
    qsizetype m_commonUntil = 0; // no letter of a script comes before here
    std::vector<qsizetype> m_itemStarts; // of the runs measured
    mutable size_t m_itemCursor = 0; // where in them a run was found last
    qint32 m_carry = 0; // what kerning adds to the advance of the next character to measure
    bool m_carryKnown = false;
};
