// SPDX-License-Identifier: MIT
#pragma once

#include "text/layout/textrowbreaker.h"

#include <QDeadlineTimer>
#include <QFont>
#include <QHash>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <unordered_map>
#include <vector>

class TextStore;

// One row of the text on screen: a line of the text, or the part of it that wraps onto one row.
// It points into the cache and holds only until the cache is next trimmed or told of an edit.
struct TextRow
{
    qsizetype line = -1;
    qsizetype lineStart = 0; // position of the line's first character
    qsizetype start = 0; // position of the row's first character
    qsizetype end = 0; // position after its last character
    qsizetype layoutStart = 0; // position of the first character the layout holds
    int segment = 0;
    int index = 0; // of the row in its layout
    const QTextLayout *layout = nullptr;
    // Where the layout holds text being composed, which takes no positions of the text.
    int preeditAt = -1;
    int preeditLength = 0;

    bool isValid() const { return line >= 0; }
    bool isFirstOfLine() const { return segment == 0 && index == 0; }
    QTextLine textLine() const { return layout->lineAt(index); }
    // The row's height on screen.
    qreal height() const;
    // Horizontal position of `position` (in the row) and the position nearest to `x`.
    qreal xOf(qsizetype position) const;
    qsizetype positionAt(qreal x) const;
    // A position of the text in the layout, after any composed text at it, and back.
    int toLayout(qsizetype position) const;
    qsizetype fromLayout(int at) const;
    // Rows of composed text alone share their start with the row after them.
    bool operator==(const TextRow &other) const
    {
        return line == other.line && start == other.start && index == other.index;
    }
};

// Lays out the lines of a text store with QTextLayout, only as they are asked for, and keeps the
// layouts of the lines lately shown. Only the store's line breaks start a new line. A line of
// any length is laid out lazily in consecutive segments, each starting at a row start, so that
// its rows are those of a layout of the whole line. Where a segment starts is found by breaking
// its rows without laying them out (TextRowBreaker) where the text is simple, and otherwise from
// a layout of the segment before, whose last row starts the next. The row starts found are
// kept, so a row deep inside a long line is found again at once.
class TextLayoutCache
{
public:
    // The longest text laid out at once.
    static constexpr qsizetype SegmentLength = 4096;

    explicit TextLayoutCache(const TextStore *store);
    ~TextLayoutCache();

    void setFont(const QFont &font);
    // The width rows wrap at; with wrapping off every line is one row.
    void setWidth(qreal width);
    void setWrapping(bool on);
    bool wrapping() const { return m_wrap; }

    // Forgets everything laid out.
    void clear();
    // Told before the text changes: [from, to) becomes `added`, which holds `addedBreaks` breaks.
    // What was laid out of the text before `from` is kept; the lines after `to` move.
    void aboutToChange(qsizetype from, qsizetype to, qsizetype addedBreaks);
    // Lets go of layouts not used lately; rows met before this are no longer valid.
    void trim();
    // Text an input method is composing at `position`, laid out inside its line with `formats`
    // (counted from the composed text's start), so that the rest of the line moves on and wraps
    // with it. It is no part of the text: rows keep the store's positions, and an edit drops it.
    // Empty text shows none.
    void setPreedit(qsizetype position, const QString &text,
                    const QList<QTextLayout::FormatRange> &formats);
    // The row that shows the composed text's `offset`, where the caret goes inside it; invalid
    // when there is none.
    TextRow preeditRow(int offset);
    // Learns the row starts of a long line ahead of need until `deadline`; true once they are
    // all known.
    bool learnRows(qsizetype line, QDeadlineTimer deadline);

    // The row that shows `position`. At the boundary between two rows of a line the position is
    // shown at the start of the later row, unless `atRowEnd` asks for the end of the earlier.
    TextRow rowAt(qsizetype position, bool atRowEnd = false);
    TextRow lastRow();
    // The rows after and before `row`; invalid past either end of the text.
    TextRow nextRow(const TextRow &row);
    TextRow previousRow(const TextRow &row);

private:
    struct Checkpoint
    {
        Checkpoint()
            : Checkpoint(0, 0)
        {}
        Checkpoint(qsizetype at, qsizetype decidedUntil)
            : start(at)
            , dependsUntil(decidedUntil)
            , state{at, at, QChar::Script_Common, at}
        {}
        qsizetype start; // a row start, counted from the line's start
        qsizetype dependsUntil; // the text up to here decided it
        // Rows may be broken on from here, from this state, without a layout.
        bool breakable = true;
        TextRowBreaker::State state;
        // The segment from here was broken so: its layout ends at the next start.
        bool cut = false;
    };
    struct LineSegments
    {
        std::vector<Checkpoint> starts{{0, 0}};
        int finalSegment = -1; // the segment that reaches the line's end, once known
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto; // of the whole line, once known
    };
    struct Entry
    {
        std::unique_ptr<QTextLayout> layout;
        bool final = false; // reaches the line's end
        qsizetype end = 0; // of the text laid out, counted from the line's start
        int rows = 0; // that belong to the segment
        quint64 used = 0;
    };
    struct Preedit
    {
        qsizetype position = -1;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        qsizetype line = -1;
        int segment = -1; // that shows it, once known
        Entry entry; // its layout, once made
    };
    struct Key
    {
        qsizetype line;
        int segment;
        bool operator==(const Key &other) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const { return qHashMulti(0, key.line, key.segment); }
    };

    LineSegments &segmentsOf(qsizetype line);
    // The segment of `line` whose rows hold `offset` (counted from the line's start).
    int segmentAt(qsizetype line, qsizetype offset);
    int lastSegment(qsizetype line);
    qsizetype segmentStart(qsizetype line, int segment) const;
    Qt::LayoutDirection directionOf(qsizetype line, LineSegments &segments);
    // Whether the segment's layout ends where the next segment starts.
    static bool isCut(const LineSegments &segments, int segment);
    // Learns where the segment after the last known one of a long line starts by breaking its
    // rows, and false when the text is not simple enough for that; a segment ends early at
    // `deadline`.
    bool breakRows(qsizetype line,
                   QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Lays out segment `segment` of `line` (its start must be known), learning the next start.
    std::unique_ptr<QTextLayout> layOut(qsizetype line, int segment, bool *final);
    Entry entryOf(qsizetype line, int segment, std::unique_ptr<QTextLayout> layout, bool final);
    // Lays out `text` in rows, with the composed text at `preeditAt` unless that is negative.
    std::unique_ptr<QTextLayout> layOutText(QString text, const QTextOption &option,
                                            int preeditAt) const;
    // The layout of the segment that shows the composed text, or null for any other.
    const Entry *preeditEntry(qsizetype line, int segment);
    const Entry &entry(qsizetype line, int segment);
    TextRow row(qsizetype line, int segment, int index);
    int rowCountOf(const Entry &entry) const;

    const TextStore *m_store;
    QFont m_font;
    QTextOption m_option;
    qreal m_width = 100;
    bool m_wrap = true;
    std::unordered_map<Key, Entry, KeyHash> m_layouts;
    QHash<qsizetype, LineSegments> m_longLines;
    quint64 m_clock = 0;
    std::unique_ptr<TextRowBreaker> m_breaker;
    qsizetype m_breakerLine = -1; // the line it is breaking, its rows known up to m_breakerAt
    qsizetype m_breakerAt = -1;
    Preedit m_preedit;
};
