// SPDX-License-Identifier: MIT
// Rows of simple text broken from measured advances, against QTextLayout's rows of the same text.
#include "memofixture.h"
#include "testmain.h"
#include "text/layout/textrowbreaker.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRandomGenerator>

namespace {

// The row starts the breaker finds, going on from its own state every `restartEvery` rows (as a
// cache that kept it would) or never (0); stops at the first row it leaves to QTextLayout.
QList<qsizetype> breakerRows(const QString &text, const QFont &font, qreal width,
                             int restartEvery = 7, int *outOfTime = nullptr, bool fastPaths = true)
{
    TextRowBreaker breaker(font, width, fastPaths);
    const auto source = [&text](qsizetype from, qsizetype to) {
        return text.mid(from, to - from);
    };
    breaker.start(source, text.size(), {});
    QList<qsizetype> starts{0};
    for (int row = 1;; ++row) {
        // Given no time, it measures a little each call and goes on from there.
        qsizetype next = TextRowBreaker::outOfTime;
        while (next == TextRowBreaker::outOfTime) {
            next = breaker.nextRow(outOfTime ? QDeadlineTimer(0) : QDeadlineTimer::Forever);
            if (outOfTime && next == TextRowBreaker::outOfTime)
                ++*outOfTime;
        }
        if (next < 0 || next >= text.size())
            return starts;
        starts << next;
        if (restartEvery > 0 && row % restartEvery == 3) {
            const TextRowBreaker::State kept = breaker.state();
            breaker.start(source, text.size(), kept);
        }
    }
}

// The rows the breaker must find: all of them, or, where the font's advances are whole pixels
// and its ligatures are left to QTextLayout, the rows up to where it stopped.
QList<qsizetype> rowsToFind(const QList<qsizetype> &found, const QList<qsizetype> &all,
                            const QFont &font)
{
    return advancesInWholePixels(font) ? all.mid(0, found.size()) : all;
}

QString randomText(int length, QStringView alphabet, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    while (text.size() < length)
        text += alphabet.at(random.bounded(int(alphabet.size())));
    return text;
}

QString words(int count, QStringView alphabet, QStringView separators, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < count; ++i) {
        const int length = 1 + random.bounded(random.bounded(10) == 0 ? 40 : 10);
        for (int j = 0; j < length; ++j)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        text += separators.at(random.bounded(int(separators.size())));
    }
    return text;
}

QFont fontOf(const char *family, int size, bool italic = false, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(size);
    font.setItalic(italic);
    font.setBold(bold);
    return font;
}

// The fonts a Debian desktop installs, at the text area's size and a larger one; Noto Sans where
// it is installed.
QList<QFont> desktopFonts()
{
    QStringList families = {QStringLiteral("DejaVu Sans"),      QStringLiteral("DejaVu Serif"),
                            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans"),
                            QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Mono")};
    if (QFontDatabase::hasFamily(QStringLiteral("Noto Sans")))
        families << QStringLiteral("Noto Sans");
    QList<QFont> fonts;
    for (const QString &family : families) {
        for (const int size : {QApplication::font().pointSize(), 16}) {
            QFont font(family);
            font.setPointSize(size);
            if (QFontInfo(font).family() != family)
                qFatal("the font %s is not installed", qPrintable(family));
            fonts << font;
        }
    }
    return fonts;
}

// Words of English, as often joined by ligatures as prose is, and words of ligatures alone.
QString englishWords(int count, quint32 seed)
{
    const QStringList common
        = QStringLiteral(
              "the of and to in is that for it as with was on be by this first office find flow "
              "life "
              "off file after waffle affair official effect field floor often staff from which "
              "people "
              "fifty fluffy sniff fjord AVATAR To Yo LT Type WAffle ff fff ffff ffi fffi ffl fl fi")
              .split(u' ');
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < count; ++i) {
        text += common.at(random.bounded(int(common.size())));
        const int mark = random.bounded(12);
        text += mark == 0 ? QStringLiteral(", ") : mark == 1 ? QStringLiteral(". ") : u" "_qs;
    }
    return text;
}

} // namespace

class TestTextRowBreaker : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void longLines_data();
    void longLines();
    void outOfTime_data();
    void outOfTime();
    void stopsAtOtherText_data();
    void stopsAtOtherText();
};

void TestTextRowBreaker::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<qreal>("width");

    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString cyrillic = QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМН");
    const QString cjk
        = QString::fromUtf8("的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年");
    const QString punctuation = QStringLiteral(".,;:!?-()[]{}'\"/%$+#&*@<=>^_`|~\\");
    QString alphabet;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        alphabet += QChar(c);
    const struct
    {
        const char *name;
        QString text;
    } texts[] = {
        {"no spaces", QString(latin.left(26)).repeated(200)},
        {"one letter, longer than a run", QString(9000, u'w')},
        {"words", words(400, latin, u" ", 1)},
        {"words and punctuation", words(400, latin + punctuation, u"  ,.-", 2)},
        {"Cyrillic words", words(400, cyrillic, u" ", 3)},
        {"numbers", words(500, u"0123456789", u" .,-", 4)},
        {"words of letters and digits", words(500, u"abcxyz0123456789", u"   (", 25)},
        {"Latin and Cyrillic in one word", words(400, latin.left(8) + cyrillic.left(8), u" ", 5)},
        {"ideographs", randomText(2000, cjk, 6)},
        {"ideographs, Latin and spaces", words(400, cjk + latin.left(10), u"  ,", 7)},
        {"runs of spaces", words(300, latin, QString(9, u' ') + QChar(0x3001), 8)},
        {"anything printable", randomText(2500, alphabet + cyrillic.left(5), 9)},
        {"kerning pairs",
         QStringLiteral("AVATAR To Ta Ty LT Yo P. V, \"A' r. y, WA ").repeated(60)},
        {"Latin-1 and dashes", words(400, QString::fromUtf8("àéîõüßçñøÆ¿¡«»–—…‘’“”"), u" ", 10)},
        {"English words", englishWords(500, 16)},
        {"random letters and digits",
         randomText(3000, u"abcdefghijklmnopqrstuvwxyz0123456789", 17)},
        {"ligatures in long words", words(300, u"fffffilt", u" -", 18)},
        {"ligatures beside punctuation and ideographs",
         words(400, QString::fromUtf8("fil.,-AT的一"), u" ", 19)},
    };
    QList<QFont> fonts = desktopFonts();
    fonts << QFont() << fontOf("DejaVu Serif", 12, true)
          << fontOf("Liberation Serif", 14, false, true);
    for (const auto &text : texts) {
        for (const QFont &font : std::as_const(fonts)) {
            for (const qreal width : {279.0, 41.5}) {
                QTest::addRow("%s, %s %d, %g", text.name, qPrintable(font.family()),
                              font.pointSize(), width)
                    << text.text << font << width;
            }
        }
    }
}

void TestTextRowBreaker::rows()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(qreal, width);
    const QList<qsizetype> expected = layoutRows(text, font, width);
    // All the way, with its fast paths and without: ligatures are measured as the clusters
    // they make.
    for (const bool fastPaths : {true, false}) {
        const QList<qsizetype> rows = breakerRows(text, font, width, 7, nullptr, fastPaths);
        const QList<qsizetype> toFind = rowsToFind(rows, expected, font);
        QCOMPARE(rows.size(), toFind.size());
        QCOMPARE(rows, toFind);
    }
}

void TestTextRowBreaker::longLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");

    // More characters of one script than are measured the fast way, in words and in one, with
    // the ligatures of DejaVu's ff, fi and fl among them.
    QString many;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        many += QChar(c);
    for (char16_t c = 0xC0; c < 0x250; ++c)
        many += QChar(c);
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // Far longer than the text the breaker holds at once, which it reads on and drops behind.
    const struct
    {
        const char *name;
        QString text;
    } texts[] = {
        {"no spaces", latin.repeated(3500)},
        {"words", words(12000, latin + latin.toUpper() + QStringLiteral(".,"), u" ", 13)},
        {"many characters, words", words(3000, many, u" ", 14)},
        {"many characters, no spaces", randomText(20000, many, 15)},
        {"English words", englishWords(12000, 20)},
        // A run of text shaped together at every change of script, far ahead of the rows.
        {"Latin and Cyrillic in one word",
         words(12000, QString::fromUtf8("abcdefghijабвгдежзий"), u" ", 24)},
        {"random letters and digits",
         randomText(60000, u"abcdefghijklmnopqrstuvwxyz0123456789", 21)},
    };
    const QFont fonts[] = {QFont(), fontOf("Liberation Serif", 14, false, true),
                           fontOf("DejaVu Sans", 16), fontOf("DejaVu Serif", 9)};
    for (const auto &text : texts) {
        for (const QFont &font : fonts) {
            QTest::addRow("%s, %s %d", text.name, qPrintable(font.family()), font.pointSize())
                << text.text << font;
        }
    }
}

void TestTextRowBreaker::longLines()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    const QList<qsizetype> expected = layoutRows(text, font, 279);
    // In one go, and going on from its own state now and then.
    for (const int restartEvery : {0, 700}) {
        for (const bool fastPaths : {true, false}) {
            const QList<qsizetype> rows
                = breakerRows(text, font, 279, restartEvery, nullptr, fastPaths);
            const QList<qsizetype> toFind = rowsToFind(rows, expected, font);
            QCOMPARE(rows.size(), toFind.size());
            QCOMPARE(rows, toFind);
        }
    }
}

void TestTextRowBreaker::outOfTime_data()
{
    QTest::addColumn<QString>("text");
    // Pairs and ligatures all met for the first time, each measured by shaping it.
    QString ideographs;
    for (char16_t c = 0x4E00; c < 0x4E00 + 2000; ++c)
        ideographs += QChar(c);
    QTest::newRow("ideographs") << randomText(3000, ideographs, 22);
    QTest::newRow("English words") << englishWords(600, 23);
}

void TestTextRowBreaker::outOfTime()
{
    // Out of time, it stops within a row and goes on where it stopped, to the same rows.
    QFETCH(QString, text);
    const QFont font(QStringLiteral("DejaVu Sans"));
    int stops = 0;
    const QList<qsizetype> rows = breakerRows(text, font, 279, 7, &stops);
    QCOMPARE(rows, rowsToFind(rows, layoutRows(text, font, 279), font));
    QVERIFY(stops > 0);
}

void TestTextRowBreaker::stopsAtOtherText_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("Hebrew") << QString::fromUtf8("שלום");
    QTest::newRow("a combining mark") << QString::fromUtf8("e\xCC\x81");
    QTest::newRow("a tab") << QStringLiteral("\t");
    QTest::newRow("a soft hyphen") << QString(QChar(0xAD));
    QTest::newRow("a no-break space") << QString(QChar(0xA0));
    QTest::newRow("a surrogate pair") << QString::fromUtf8("\xF0\x9D\x84\x9E");
}

void TestTextRowBreaker::stopsAtOtherText()
{
    QFETCH(QString, other);
    const QString before = words(200, u"abcdegh", u" ", 11);
    const QString text = before + other + words(200, u"abcdegh", u" ", 12);
    const QList<qsizetype> rows = breakerRows(text, QFont(), 279);
    const QList<qsizetype> expected = layoutRows(text, QFont(), 279);
    QCOMPARE(rows, expected.mid(0, rows.size()));
    // It stops at the row that holds the other text, or at the one before, whose end the word
    // holding it decides.
    QVERIFY(rows.size() < expected.size());
    QVERIFY(rows.last() <= before.size());
    QVERIFY(expected.value(rows.size() + 1, text.size()) > before.size());
}

PLATFORM_TEST_MAIN(TestTextRowBreaker)
#include "tst_textrowbreaker.moc"
