// SPDX-License-Identifier: MIT
#include "files.h"
#include "modal.h"
#include "testmain.h"
#include "text/store/textcodec.h"
#include "unit1.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

// The text file codec: what a file's bytes become in the text area, and what a save writes
// back. Each case loads a file into Memo1, reads its text and saves it again.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other cases and runs none of them if it fails, so they
    // can use the folder unchecked.
    void initTestCase();
    void loadAndSave_data();
    void loadAndSave();
    void piecesDecodeLikeTheWhole();

private:
    // Shared by every row of loadAndSave, which reuses the same two file names in it. The folder
    // goes when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestTextCodec::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTextCodec::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text"); // as Lines->Text gives it, CR LF between lines
    QTest::addColumn<QByteArray>("saved");

    const QString longLine(10000, u'x');
    // Six characters but eleven UTF-8 bytes each time: 18000 characters from 33000 bytes.
    const QString longCyrillic = QStringLiteral(u"слово ").repeated(3000);

    // clang-format off
    QTest::newRow("LF") << QByteArray("a\nb") << QString("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QString("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QString("a\r\nb") << QByteArray("a\r\nb");
    // Only CR followed by LF counts as one break. Here LF ends a line and the CR after it, with no
    // LF behind it, ends another.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QString("a\r\n\r\nb") << QByteArray("a\r\n\r\nb");
    // The first CR stands alone and the second pairs with the LF, so there are two breaks, not
    // three.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QString("a\r\n\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("final break kept") << QByteArray("a\n") << QString("a\r\n") << QByteArray("a\r\n");
    QTest::newRow("only breaks") << QByteArray("\n\n") << QString("\r\n\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();
    // The mark is kept as the character U+FEFF, so a save gives the same three bytes. The literal
    // is split because "a" would otherwise be read as another hex digit of the escape.
    QTest::newRow("byte-order mark stays") << QByteArray("\xEF\xBB\xBF" "a") << QStringLiteral(u"\uFEFFa") << QByteArray("\xEF\xBB\xBF" "a");
    QTest::newRow("valid Cyrillic") << QByteArray("Привет\nмир") << QStringLiteral(u"Привет\r\nмир") << QByteArray("Привет\r\nмир");
    QTest::newRow("four-byte sequence") << QByteArray("\xF0\x9F\x98\x80!") << QStringLiteral(u"\U0001F600!") << QByteArray("\xF0\x9F\x98\x80!");
    // A bad byte becomes a real question mark in the text, and the save writes that mark, not the
    // byte.
    QTest::newRow("stray byte") << QByteArray("a\xFF" "b") << QString("a?b") << QByteArray("a?b");
    // All six bytes have the form of UTF-8 lead bytes, but none is followed by a continuation
    // byte, so each gives its own mark.
    QTest::newRow("single-byte code page") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ok") << QString("?????? ok") << QByteArray("?????? ok");
    // E2 82 is a correct start of a three-byte sequence, so the two bytes share one mark, and the
    // "b" that breaks it off is kept.
    QTest::newRow("cut sequence inside") << QByteArray("a\xE2\x82" "b") << QString("a?b") << QByteArray("a?b");
    // The same two bytes with nothing after them leave no mark at all.
    QTest::newRow("cut sequence at the end dropped") << QByteArray("ab\xE2\x82") << QString("ab") << QByteArray("ab");
    QTest::newRow("cut two-byte at the end dropped") << QByteArray("ab\xD0") << QString("ab") << QByteArray("ab");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString("??") << QByteArray("??");
    // After ED only 80 to 9F may follow. A0 does not continue it, so the three bytes are marked
    // one by one.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString("???") << QByteArray("???");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString("????") << QByteArray("????");
    // The length is given because the constructor would otherwise stop at the NUL itself, and the
    // decoder would never see it.
    QTest::newRow("NUL ends the text") << QByteArray("ab\0cd", 5) << QString("ab") << QByteArray("ab");
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QString() << QByteArray();
    // The NUL ends the text but not the file, so the cut sequence is marked here, not dropped as
    // at the end of a file.
    QTest::newRow("cut sequence before NUL") << QByteArray("a\xD0\0b", 4) << QString("a?") << QByteArray("a?");
    QTest::newRow("U+2028 and U+2029 held as characters")
        << QByteArray("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c") << QStringLiteral(u"a\u2028b\u2029c")
        << QByteArray("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c");
    QTest::newRow("U+2029 at the end and U+FDD0")
        << QByteArray("\xEF\xB7\x90x\xE2\x80\xA9") << QStringLiteral(u"\uFDD0x\u2029") << QByteArray("\xEF\xB7\x90x\xE2\x80\xA9");
    QTest::newRow("long line without spaces") << longLine.toUtf8() << longLine << longLine.toUtf8();
    QTest::newRow("long Cyrillic line with breaks around")
        << ("\n" + longCyrillic + "\r\n").toUtf8() << "\r\n" + longCyrillic + "\r\n"
        << ("\r\n" + longCyrillic + "\r\n").toUtf8();
    // The first run is 21 letters in 42 bytes, longer than two blocks of sixteen, and the breaks
    // and bad bytes fall inside later blocks. The last D0 B0 is a whole letter and must not be
    // marked.
    QTest::newRow("runs with breaks and bad bytes inside")
        << QByteArray("абвгдежзийклмнопрстуф\r\nabcdefghijklmnopqrst\xD0" "abcdefgh\xFF" "абвгдежзийк\xD0\xB0")
        << QStringLiteral(u"абвгдежзийклмнопрстуф\r\nabcdefghijklmnopqrst?abcdefgh?абвгдежзийка")
        << QByteArray("абвгдежзийклмнопрстуф\r\nabcdefghijklmnopqrst?abcdefgh?абвгдежзийка");
    // clang-format on
}

void TestTextCodec::loadAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);

    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    // Text already in the area shows up a load that adds to it or, for an empty file, leaves it
    // alone.
    form->Memo1->Lines->SetText("earlier text\r\nthat goes");
    const QString loaded = m_dir.filePath("loaded.txt");
    QVERIFY(writeFile(loaded, file));

    form->Memo1->Lines->LoadFromFile(loaded);
    QCOMPARE(form->Memo1->Lines->Text(), text);

    const QString savedName = m_dir.filePath("saved.txt");
    form->Memo1->Lines->SaveToFile(savedName);
    QCOMPARE(readFile(savedName), saved);

    // Byte by byte, without the blocks of sixteen, the file decodes to the same text.
    TextStoreBuilder plain(TextStore::defaultChunkBytes, false);
    TextDecoder(plain).decode(file);
    const TextStore store = plain.take();
    // The store holds one LF for each break, so the expected text is brought to that form first.
    QCOMPARE(store.text(0, store.size()), QString(text).replace("\r\n", "\n"));
}

// A file fed to the decoder in pieces of any size decodes as it does whole, with its fast path
// and without; checked on random mixtures of parts whose decoded text is known, cut at random
// places.
void TestTextCodec::piecesDecodeLikeTheWhole()
{
    struct Part
    {
        QByteArray bytes;
        QString text;
    };
    // No part may change the meaning of its neighbour. CR comes with an "x", as a bare one would
    // join a following LF, and no part begins with a continuation byte that could complete a cut
    // sequence before it.
    const Part parts[] = {
        {"word ", "word "},
        {"абвгд ", QStringLiteral(u"абвгд ")},
        {"\r\n", "\n"},
        {"\n", "\n"},
        {"\rx", "\nx"},
        {"\xFF", "?"},
        {"\xE2\x82", "?"},
        {"\xE2\x82\xAC", QStringLiteral(u"€")},
        {"\xF0\x9F\x98\x80", QStringLiteral(u"\U0001F600")},
        {"\xD0", "?"},
        {"ASCII run of some length, ", "ASCII run of some length, "},
        {"Ёлки-палки, ", QStringLiteral(u"Ёлки-палки, ")},
    };
    // The fixed seed gives the same mixtures and cuts on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        QString expected;
        const int count = random.bounded(1, 300);
        for (int i = 0; i < count; ++i) {
            const Part &part = parts[random.bounded(int(std::size(parts)))];
            bytes += part.bytes;
            expected += part.text;
        }
        // Without this a cut sequence could come last, where it is dropped, while the table
        // expects "?".
        bytes += "end";
        expected += "end";

        for (const bool fastPaths : {true, false}) {
            TextStoreBuilder builder(TextStore::defaultChunkBytes, fastPaths);
            // One decoder takes all the pieces, since a cut may fall between CR and LF or inside
            // the three bytes of "€".
            TextDecoder decoder(builder);
            for (qsizetype at = 0; at < bytes.size();) {
                // One to 39 bytes, but no more than are left, so the loop always advances and ends
                // exactly at the last byte.
                const qsizetype size
                    = std::min<qsizetype>(random.bounded(1, 40), bytes.size() - at);
                QVERIFY(decoder.decode(QByteArrayView(bytes).sliced(at, size)));
                at += size;
            }
            const TextStore pieces = builder.take();
            QCOMPARE(pieces.text(0, pieces.size()), expected);
            TextStoreBuilder wholeBuilder(TextStore::defaultChunkBytes, fastPaths);
            TextDecoder(wholeBuilder).decode(bytes);
            const TextStore whole = wholeBuilder.take();
            QCOMPARE(whole.text(0, whole.size()), expected);
        }
    }
}

PLATFORM_TEST_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
