// SPDX-License-Identifier: MIT
// The caret and selection rules on their own: a store, its layouts and the caret, no widget.
#include "memofixture.h"
#include "testmain.h"
#include "text/store/textcodec.h"
#include "text/store/textstore.h"
#include "text/view/textcaret.h"

#include <QFontMetricsF>

namespace {

using Move = TextCaret::Move;

// A store laid out in rows ten x's wide (or as many as asked), with a caret over it.
struct Fixture
{
    explicit Fixture(const QString &marked, qreal rowWidth = 10.5)
        : layouts(&store)
        , caret(store, layouts)
    {
        const MarkedText m = parseMarked(marked);
        store = DecodeText(m.text.toUtf8());
        // A font every test machine has, not the system's default, which other installed fonts
        // change: the expected places count on its x's.
        const QFont font(QStringLiteral("DejaVu Sans"));
        const qreal x = QFontMetricsF(font).horizontalAdvance(u'x');
        layouts.setFont(font);
        layouts.setWidth(rowWidth * x);
        caret.set(m.anchor, m.caret);
    }
    QString marked() const
    {
        return markedText(store.text(0, store.size()), caret.anchor(), caret.position());
    }

    TextStore store;
    TextLayoutCache layouts;
    TextCaret caret;
};

// "Down", "Shift+NextWord": a move by its name, Shift keeping the anchor.
void apply(TextCaret &caret, QString name)
{
    static const QHash<QString, Move> moves{
        {"NextCharacter", Move::NextCharacter},
        {"PreviousCharacter", Move::PreviousCharacter},
        {"NextWord", Move::NextWord},
        {"PreviousWord", Move::PreviousWord},
        {"Up", Move::Up},
        {"Down", Move::Down},
        {"RowStart", Move::RowStart},
        {"RowEnd", Move::RowEnd},
        {"TextStart", Move::TextStart},
        {"TextEnd", Move::TextEnd},
    };
    const bool select = name.startsWith(u"Shift+");
    if (select)
        name.remove(0, 6);
    if (!moves.contains(name))
        qFatal("no move %s", qPrintable(name));
    caret.move(moves.value(name), select);
}

} // namespace

class TestTextCaret : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void pages();
    void setting();
    void units();
};

void TestTextCaret::moves_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("rowStart"); // of the row the caret shows in

    const QString x25(25, u'x');
    const QString rowEnd = QString(10, u'x') + u'|' + QString(15, u'x');
    QTest::newRow("End of a row broken inside a word stays on it")
        << u'|' + x25 << QStringList{"RowEnd"} << rowEnd << 0;
    // Past the end of a wrapped row the caret goes before its last character, as in Qt's editor.
    QTest::newRow("Down from a row's end") << u'|' + x25 << QStringList{"RowEnd", "Down"}
                                           << QString(19, u'x') + u'|' + QString(6, u'x') << 10;
    QTest::newRow("and Up again") << u'|' + x25 << QStringList{"RowEnd", "Down", "Up"}
                                  << QString(9, u'x') + u'|' + QString(16, u'x') << 0;
    QTest::newRow("Right from a row's end goes into the next row")
        << u'|' + x25 << QStringList{"RowEnd", "NextCharacter"}
        << QString(11, u'x') + u'|' + QString(14, u'x') << 10;
    QTest::newRow("Home from a row's end goes to that row's start")
        << u'|' + x25 << QStringList{"RowEnd", "RowStart"} << u'|' + x25 << 0;
    QTest::newRow("End of a row broken at a space stops before the space")
        << "|xxxx xxxx xxxx xxxx" << QStringList{"RowEnd"} << "xxxx xxxx| xxxx xxxx" << 0;
    QTest::newRow("Down keeps the column through a short line")
        << "abcde|f\nab\nabcdef" << QStringList{"Down", "Down"} << "abcdef\nab\nabcde|f" << 10;
    QTest::newRow("a move across ends the column")
        << "abcde|f\nab\nabcdef" << QStringList{"Down", "PreviousCharacter", "Down"}
        << "abcdef\nab\na|bcdef" << 10;
    QTest::newRow("Up on the first row stays") << "ab|c\nd" << QStringList{"Up"} << "ab|c\nd" << 0;
    QTest::newRow("a selection collapses to its start")
        << "a^bc|d" << QStringList{"PreviousCharacter"} << "a|bcd" << 0;
    QTest::newRow("and to its end") << "a|bc^d" << QStringList{"NextCharacter"} << "abc|d" << 0;
    QTest::newRow("Shift keeps the anchor")
        << "a|bc\ndef" << QStringList{"Shift+Down", "Shift+NextWord"} << "a^bc\ndef|" << 4;
    QTest::newRow("words") << "|one two" << QStringList{"NextWord", "NextWord", "PreviousWord"}
                           << "one |two" << 0;
    QTest::newRow("the ends of the text")
        << "a|b\ncd" << QStringList{"TextEnd", "Shift+TextStart"} << "|ab\ncd^" << 0;
}

void TestTextCaret::moves()
{
    QFETCH(QString, before);
    QFETCH(QStringList, moves);
    Fixture f(before);
    for (const QString &move : moves)
        apply(f.caret, move);
    QTEST(f.marked(), "after");
    QTEST(int(f.caret.row().start), "rowStart");
}

void TestTextCaret::pages()
{
    // Lines "a" to "l" and a view of four whole rows and half of a fifth, with a margin of a
    // quarter row above the first.
    Fixture f("a|b\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl");
    const qreal row = f.layouts.rowAt(0).height();
    TextCaret::View view{0, 4.75 * row, row / 4, f.store.lineStart(8)};
    const auto page = [&](bool down, bool select) {
        view.top = f.caret.movePage(down, select, view);
        return int(f.store.lineAt(view.top));
    };
    const auto caretLine = [&] {
        return f.store.lineAt(f.caret.position());
    };
    // The view goes on to the row it showed in half; the caret keeps its height in the view,
    // which the margin no longer takes, so it goes a row further.
    QCOMPARE(page(true, false), 4);
    QCOMPARE(caretLine(), 5);
    QCOMPARE(f.caret.position() - f.store.lineStart(5), 1); // its column through short lines
    // No further than the view's lowest top; the caret keeps the height it began the run at.
    QCOMPARE(page(true, false), 8);
    QCOMPARE(caretLine(), 9);
    // Back by the four whole rows the view holds.
    QCOMPARE(page(false, true), 4);
    QCOMPARE(caretLine(), 4);
    QCOMPARE(f.caret.anchor(), f.store.lineStart(9) + 1);
    QCOMPARE(page(false, false), 0);
    QCOMPARE(caretLine(), 0);
    // From the view of the start the caret goes to the first row, and stays in its column.
    f.caret.set(f.store.lineStart(3) + 1, f.store.lineStart(3) + 1);
    QCOMPARE(page(false, false), 0);
    QCOMPARE(f.marked(), QString("a|b\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl"));
    QCOMPARE(page(false, true), 0);
    QCOMPARE(f.caret.position(), 1);
    // A view that shows the end stays, and the caret goes to the last row.
    view = {f.store.lineStart(8), 4.75 * row, row / 4, f.store.lineStart(8)};
    f.caret.set(f.store.lineStart(8), f.store.lineStart(8));
    QCOMPARE(page(true, false), 8);
    QCOMPARE(caretLine(), 11);
    QCOMPARE(page(true, false), 8);
    QCOMPARE(caretLine(), 11);
}

void TestTextCaret::setting()
{
    // Placing the caret keeps it within the text and ends a run of Up and Down.
    Fixture f("abcde|f\nab\nabcdef");
    f.caret.set(-4, 99);
    QCOMPARE(f.marked(), QString("^abcdef\nab\nabcdef|"));
    f.caret.set(5, 5);
    apply(f.caret, "Down");
    f.caret.set(f.caret.position(), f.caret.position());
    apply(f.caret, "Down");
    QCOMPARE(f.marked(), QString("abcdef\nab\nab|cdef"));
}

void TestTextCaret::units()
{
    using Unit = TextCaret::Unit;
    Fixture f("alpha beta gamma\nsecond line", 100);
    const TextRow first = f.layouts.rowAt(0);
    f.caret.selectUnit(Unit::Word, 7);
    QCOMPARE(f.marked(), QString("alpha ^beta| gamma\nsecond line"));
    // Words are taken to the edge nearer the pointer; beside a word nothing changes.
    f.caret.extendTo(15, first.xOf(15));
    QCOMPARE(f.marked(), QString("alpha ^beta gamma|\nsecond line"));
    f.caret.extendTo(1, first.xOf(1));
    QCOMPARE(f.marked(), QString("|alpha beta^ gamma\nsecond line"));
    f.caret.extendTo(16, first.xOf(16) + 50);
    QCOMPARE(f.marked(), QString("|alpha beta^ gamma\nsecond line"));
    f.caret.extendTo(8, first.xOf(8));
    QCOMPARE(f.marked(), QString("alpha ^beta| gamma\nsecond line"));

    f.caret.selectUnit(Unit::Line, 20);
    QCOMPARE(f.marked(), QString("alpha beta gamma\n^second line|"));
    f.caret.extendTo(2, 0);
    QCOMPARE(f.marked(), QString("|alpha beta gamma\nsecond line^"));
    QCOMPARE(f.caret.unit(), Unit::Line);
    // Any other move of the caret ends the selection by units.
    f.caret.move(Move::Right, true);
    QCOMPARE(f.caret.unit(), Unit::Character);
    f.caret.extendTo(5, 0);
    QCOMPARE(f.marked(), QString("alpha| beta gamma\nsecond line^"));
}

PLATFORM_TEST_MAIN(TestTextCaret)
#include "tst_textcaret.moc"
