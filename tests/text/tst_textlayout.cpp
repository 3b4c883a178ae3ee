// SPDX-License-Identifier: MIT
// Rows of long lines, laid out a segment at a time, against a layout of the whole line.
#include "memofixture.h"
#include "testmain.h"
#include "text/layout/textlayoutcache.h"
#include "text/store/textcodec.h"
#include "text/store/textstore.h"

#include <QRandomGenerator>

namespace {

constexpr qreal width = 279;

// The row starts of `line` laid out whole, in its own direction.
QList<qsizetype> wholeLineRows(const QString &line, const QFont &font)
{
    return layoutRows(line, font, width, line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// The row starts the cache gives for the line starting at `lineStart`, walking down.
QList<qsizetype> cachedRows(TextLayoutCache &cache, qsizetype lineStart)
{
    QList<qsizetype> starts;
    for (TextRow row = cache.rowAt(lineStart); row.isValid() && row.lineStart == lineStart;
         row = cache.nextRow(row))
        starts << row.start - lineStart;
    return starts;
}

QString words(int count, QRandomGenerator &random, QStringView alphabet)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const int length = 1 + random.bounded(12);
        for (int j = 0; j < length; ++j)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        text += random.bounded(10) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    return text;
}

TextStore storeOf(const QString &text)
{
    return DecodeText(text.toUtf8());
}

} // namespace

class TestTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void longLineRows_data();
    void longLineRows();
    void rowsAfterEdits();
    void learningEndsAtItsDeadline();
    void rowsBelowAnEdit();
    void rowsUpwards();
    void onlyLineBreaksBreak();
    void marksAnywhere_data();
    void marksAnywhere();
};

void TestTextLayout::longLineRows_data()
{
    QTest::addColumn<QString>("line");
    QRandomGenerator random(7);
    QTest::newRow("no spaces") << QString(30000, u'x');
    QTest::newRow("words") << words(5000, random, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");
    QTest::newRow("Cyrillic words") << words(4000, random, u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    QTest::newRow("a word longer than a segment")
        << words(300, random, u"abc") + QString(9000, u'w') + words(300, random, u"abc");
    QTest::newRow("right to left") << words(4000, random, u"אבגדהוזחטיכלמנסעפצקרשת");
    QTest::newRow("marks for form feed and separators")
        << QString::fromUtf16(u"a\u00B6b\u21B2c\u240Cd ").repeated(3000);
}

void TestTextLayout::longLineRows()
{
    QFETCH(QString, line);
    const QString text = QStringLiteral("first line\n") + line + QStringLiteral("\nlast");
    const TextStore store = storeOf(text);
    QCOMPARE(store.lineCount(), 3);
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    QCOMPARE(cachedRows(cache, 11), wholeLineRows(line, QFont()));
}

void TestTextLayout::rowsAfterEdits()
{
    QRandomGenerator random(11);
    QString line = words(6000, random, u"abcdefghij");
    TextStore store = storeOf(line);
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    // Row starts learnt before an edit hold only as far as the text before it decided them.
    QCOMPARE(cachedRows(cache, 0), wholeLineRows(line, QFont()));
    for (int round = 0; round < 6; ++round) {
        const qsizetype at = random.bounded(int(line.size()));
        const QString added = round % 2 ? QStringLiteral("inserted words here ") : QString();
        const qsizetype removed = round % 3 ? 7 : 0;
        cache.aboutToChange(at, at + removed, 0);
        store.insert(at + removed, added);
        store.remove(at, at + removed);
        line.replace(at, removed, added);
        QCOMPARE(cachedRows(cache, 0), wholeLineRows(line, QFont()));
    }
    // A line break put in the middle makes two lines, each laid out as a whole.
    const qsizetype at = line.size() / 2;
    cache.aboutToChange(at, at, 1);
    store.insert(at, u"\n");
    QCOMPARE(cachedRows(cache, 0), wholeLineRows(line.left(at), QFont()));
    QCOMPARE(cachedRows(cache, at + 1), wholeLineRows(line.mid(at), QFont()));
}

void TestTextLayout::learningEndsAtItsDeadline()
{
    // A slice of learning rows ahead of need that is out of time ends at the next row, or
    // sooner while the pairs and ligatures it meets for the first time are measured: a key
    // waits no longer.
    QRandomGenerator random(5);
    const QString line = words(12000, random, u"abcdefghijklmnopqrstuvwxyzffffiiill");
    const TextStore store = storeOf(line);
    const QFont font(QStringLiteral("DejaVu Sans"));
    TextLayoutCache cache(&store);
    cache.setFont(font);
    cache.setWidth(width);
    int slices = 1;
    while (!cache.learnRows(0, QDeadlineTimer(0)))
        ++slices;
    const QList<qsizetype> rows = wholeLineRows(line, font);
    // Where the font's ligatures are left to QTextLayout, their rows are laid out in one go.
    if (!advancesInWholePixels(font))
        QVERIFY2(slices >= rows.size(), qPrintable(QString::number(slices)));
    // The rows so learned are those of the whole line.
    QCOMPARE(cachedRows(cache, 0), rows);
}

void TestTextLayout::rowsBelowAnEdit()
{
    // Long lines of different rows below the edited one, each learnt before the edit, keep the
    // rows of their own text as the breaks above them come and go.
    QRandomGenerator random(3);
    QString text = QStringLiteral("top\n") + words(2000, random, u"abcdefghij") + u'\n'
        + QString(9000, u'x') + u'\n' + words(1500, random, u"абвгдежзийклмн") + u'\n'
        + words(2500, random, u"ab") + QStringLiteral("\nend");
    TextStore store = storeOf(text);
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    auto check = [&] {
        const QStringList lines = text.split(u'\n');
        qsizetype lineStart = 0;
        for (const QString &line : lines) {
            if (cachedRows(cache, lineStart) != wholeLineRows(line, QFont()))
                return false;
            lineStart += line.size() + 1;
        }
        return true;
    };
    QVERIFY(check());
    auto edit = [&](qsizetype from, qsizetype to, const QString &added) {
        cache.aboutToChange(from, to, added.count(u'\n'));
        store.insert(to, added);
        store.remove(from, to);
        text.replace(from, to - from, added);
    };
    edit(1, 1, QStringLiteral("\n")); // a typed line break
    QVERIFY(check());
    edit(1, 2, QString()); // and its removal
    QVERIFY(check());
    edit(2, 4, QStringLiteral("p\nsplit\n")); // two breaks for one
    QVERIFY(check());
    const qsizetype inLong = text.indexOf(u'\n', 20) + 5000; // inside the line of x
    edit(inLong, inLong, QStringLiteral("\n"));
    QVERIFY(check());
    edit(0, 0, QStringLiteral("T")); // typed above them: no line moves
    QVERIFY(check());
    // From inside one long line to inside the next, replaced by as many breaks: the lines
    // below keep their numbers, the two edited ones their rows only before the edit.
    const qsizetype cyrillicEnd = text.indexOf(u'\n', text.indexOf(u'б'));
    edit(cyrillicEnd - 3000, cyrillicEnd + 3000, QStringLiteral(" new\nrow "));
    QVERIFY(check());
    edit(3, text.indexOf(u'\n', 20) + 10, QString()); // lines joined into one
    QVERIFY(check());
}

void TestTextLayout::rowsUpwards()
{
    QRandomGenerator random(5);
    const QString line = words(3000, random, u"abcdefghij");
    const TextStore store = storeOf(QStringLiteral("a\n") + line + QStringLiteral("\nb"));
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    // From the very end upwards, before anything of the long line was laid out.
    QList<qsizetype> starts;
    TextRow row = cache.lastRow();
    QCOMPARE(row.start, store.size() - 1);
    for (row = cache.previousRow(row); row.isValid() && row.line == 1; row = cache.previousRow(row))
        starts.prepend(row.start - 2);
    QCOMPARE(starts, wholeLineRows(line, QFont()));
    QVERIFY(row.isValid());
    QCOMPARE(row.start, 0);
    QVERIFY(!cache.previousRow(row).isValid());
}

void TestTextLayout::onlyLineBreaksBreak()
{
    // Form feed, vertical tab, next line and the Unicode separators are characters of the line,
    // shown as marks, never breaks of a row.
    const TextStore store = storeOf(QString::fromUtf16(u"a\u2029b\u2028c\fd\ve\u0085f\nnext"));
    QCOMPARE(store.lineCount(), 2);
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    const TextRow first = cache.rowAt(0);
    QCOMPARE(first.start, 0);
    QCOMPARE(first.end, 11);
    const TextRow second = cache.nextRow(first);
    QCOMPARE(second.line, 1);
    QCOMPARE(second.start, 12);
    QCOMPARE(first.layout->text(), QString::fromUtf16(u"a\u00B6b\u21B2c\u240Cd\u240Be\u2424f"));
}

void TestTextLayout::marksAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const struct
    {
        char16_t mark;
        char16_t shown;
    } marks[] = {
        {0x000B, 0x240B}, {0x000C, 0x240C}, {0x0085, 0x2424}, {0x2028, 0x21B2}, {0x2029, 0x00B6}};
    // Text is looked through for marks several characters at a time: one at every place of such
    // a block, and after it.
    for (const auto &mark : marks) {
        for (const int at : {0, 3, 7, 8, 12, 21}) {
            const QString before = QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(at);
            QTest::addRow("U+%04X after %d", unsigned(mark.mark), at) << before + QChar(mark.mark)
                    + QStringLiteral("xyz") << before + QChar(mark.shown) + QStringLiteral("xyz");
        }
    }
}

void TestTextLayout::marksAnywhere()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const TextStore store = storeOf(text);
    TextLayoutCache cache(&store);
    cache.setFont(QFont());
    cache.setWidth(width);
    QCOMPARE(cache.rowAt(0).layout->text(), shown);
}

PLATFORM_TEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
