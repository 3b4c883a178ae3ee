// SPDX-License-Identifier: MIT
#include "files.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "testmain.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The text area's lines: files loaded and saved back byte for byte, lines appended after loaded
// text, and failed loads and saves that leave the text as it was.
class TestMemoLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrips_data();
    void roundTrips();
    void hugeFileEndsAtItsFirstNul();
    void addAfterLoadedText_data();
    void addAfterLoadedText();
    void setTextNormalises();
    void failures_data();
    void failures();

private:
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("in.txt"));

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    QTemporaryDir m_dir;
};

// Qt Test calls this before each data row, so every row gets a new form. The folder lasts as long
// as the test object, and files from earlier rows stay in it until they are overwritten.
void TestMemoLines::init()
{
    QVERIFY(m_dir.isValid());
    m_form = Modal::freshMainForm();
}

QString TestMemoLines::write(const QByteArray &bytes, const QString &name)
{
    const QString fileName = m_dir.filePath(name);
    // QVERIFY returns without a value, so it cannot be used in a function that returns a string;
    // qFatal ends the program instead.
    if (!writeFile(fileName, bytes))
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

void TestMemoLines::roundTrips_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("saved");

    QByteArray longLine;
    longLine.reserve(10 << 20);
    while (longLine.size() < (10 << 20))
        longLine += "длинная_строка_without_spaces_";

    // A save is written a megabyte at a time: this line's break is the first byte that does not
    // fit.
    const QByteArray edgeLine = QByteArray((1 << 20) - 1, 'x') + "\r\nnext";

    // clang-format off
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << 2 << QByteArray("one\r\ntwo\r\n");
    // Each kind of break comes back as CR LF, and a final break ends the last line without adding
    // an empty one to the count.
    QTest::newRow("LF") << QByteArray("one\ntwo\n") << 2 << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("CR") << QByteArray("one\rtwo\r") << 2 << QByteArray("one\r\ntwo\r\n");
    // LF followed by CR is two breaks, not one, so an empty line stands between "d" and "e": a, b,
    // c, d, the empty line and e make 6.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\re") << 6 << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne");
    QTest::newRow("Cyrillic") << QByteArray("Привет,\r\nмир") << 2 << QByteArray("Привет,\r\nмир");
    // The mark stays part of the text: it is expected in Text() as well as in the saved file.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFtext\r\n") << 1 << QByteArray("\xEF\xBB\xBFtext\r\n");
    // FF, C0 and AF become one question mark each. The lone D0 at the end, the start of an
    // unfinished sequence, leaves nothing and adds no line.
    QTest::newRow("bad bytes") << QByteArray("a\xFF\xC0\xAF\r\n\xD0") << 1 << QByteArray("a???\r\n");
    // The length, 8 + 3 + 1 + 5 = 17, is given because a plain C string would end at the NUL and
    // "after" would never reach the file.
    QTest::newRow("NUL") << QByteArray("before\r\nNUL\0after", 17) << 2 << QByteArray("before\r\nNUL");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    QTest::newRow("only a break") << QByteArray("\r\n") << 1 << QByteArray("\r\n");
    QTest::newRow("no final break") << QByteArray("last line") << 1 << QByteArray("last line");
    QTest::newRow("breaks at both ends") << QByteArray("\r\nmiddle\r\n") << 2 << QByteArray("\r\nmiddle\r\n");
    QTest::newRow("10 MB line") << longLine << 1 << longLine;
    // The CR is byte 1,048,576, the last of the first megabyte, and the LF falls one past it, so
    // the pair straddles the edge.
    QTest::newRow("a line up to the save's buffer edge") << edgeLine << 2 << edgeLine;
    QTest::newRow("10 MB line between lines") << "top\r\n" + longLine + "\r\nend" << 3 << "top\r\n" + longLine + "\r\nend";
    // clang-format on
}

void TestMemoLines::roundTrips()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(QByteArray, saved);

    TMemoLines *lines = m_form->Memo1->Lines;
    // Gives the load something to replace: were the file's text added to the old one, the count
    // and text below would differ.
    lines->SetText("earlier\r\ntext");
    lines->LoadFromFile(write(file));
    QCOMPARE(lines->Count(), count);
    QCOMPARE(lines->Text().toUtf8(), saved);
    const QString target = m_dir.filePath("saved.txt");
    // Kept apart from the input file, so that the next load can only see what the save wrote.
    lines->SaveToFile(target);
    QVERIFY(readFile(target) == saved);
    // Loaded again, the saved file is what was loaded.
    lines->LoadFromFile(target);
    QVERIFY(lines->Text().toUtf8() == saved);
}

// Gigabytes of nothing after a short text: the text ends at the first NUL, and the load reads no
// further than it must.
void TestMemoLines::hugeFileEndsAtItsFirstNul()
{
    const QString name = write("text\r\n");
    QFile huge(name);
    // 3 << 30 is 3,221,225,472, more than a 32-bit int holds, hence the cast before the shift. The
    // bytes after the first six read as NUL.
    QVERIFY(huge.resize(qint64(3) << 30)); // sparse: it takes no room
    m_form->Memo1->Lines->LoadFromFile(name);
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("text\r\n"));
}

void TestMemoLines::addAfterLoadedText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // The index is the one Add returns, which equals the number of lines before the call: 0 for an
    // empty text.
    QTest::newRow("empty") << QByteArray() << "new" << 0 << QString("new\r\n");
    QTest::newRow("ends with a break")
        << QByteArray("a\n") << "new" << 1 << QString("a\r\nnew\r\n");
    // The second break ends an empty line, which counts, so the new line's index is 2.
    QTest::newRow("ends with two breaks")
        << QByteArray("a\n\n") << "new" << 2 << QString("a\r\n\r\nnew\r\n");
    // The unfinished "b" is closed with a break first, so the new line does not run on from it.
    QTest::newRow("ends inside a line")
        << QByteArray("a\nb") << "new" << 2 << QString("a\r\nb\r\nnew\r\n");
    // The bytes E2 80 A9 are U+2029. It stays inside the first line, which therefore still needs a
    // CR LF before the new one.
    QTest::newRow("ends with U+2029, which is no line break")
        << QByteArray("a\xE2\x80\xA9") << "new" << 1 << QStringLiteral(u"a\u2029\r\nnew\r\n");
    QTest::newRow("ends with a long line")
        << QByteArray(9000, 'x') << "new" << 1 << QString(9000, u'x') + "\r\nnew\r\n";
    // The seven bytes hold two breaks and a NUL. The NUL cuts off "e", the rest becomes the three
    // lines b, c and d, and the index returned is that of the first.
    QTest::newRow("line with breaks and a NUL")
        << QByteArray("a") << QString::fromUtf8("b\rc\nd\0e", 7) << 1
        << QString("a\r\nb\r\nc\r\nd\r\n");
}

void TestMemoLines::addAfterLoadedText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);

    TMemo *memo = m_form->Memo1;
    memo->Lines->LoadFromFile(write(file));
    // A selection at the start shows that Add writes at the end whatever is selected, and does not
    // replace it.
    memo->setSelection(0, 1);
    QCOMPARE(memo->Lines->Add(line), index);
    QCOMPARE(memo->Lines->Text(), text);
    // After Add the text ends with a break, so the lines number as many as the CR LF pairs.
    QCOMPARE(memo->Lines->Count(), int(text.count("\r\n")));
    // The caret on the empty line after the new one, nothing selected.
    QCOMPARE(memo->cursorPosition(), memo->store().size());
    QCOMPARE(memo->selectionStart(), memo->selectionEnd());
}

void TestMemoLines::setTextNormalises()
{
    TMemoLines *lines = m_form->Memo1->Lines;
    // 13 bytes with the NUL: three kinds of break give four lines, "gone" is dropped, and no break
    // is added after "d".
    lines->SetText(QString::fromUtf8("a\rb\nc\r\nd\0gone", 13));
    QCOMPARE(lines->Text(), QString("a\r\nb\r\nc\r\nd"));
    QCOMPARE(lines->Count(), 4);
    lines->SetText(QString());
    QCOMPARE(lines->Count(), 0);
}

void TestMemoLines::failures_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("load a folder") << false << "folder"
                                   << "Unable to open file \"%1\"";
    // No test here writes a file of this name, so it is absent from the shared folder.
    QTest::newRow("load nothing") << false << "missing.txt"
                                  << "Unable to open file \"%1\"";
    QTest::newRow("save over a folder") << true << "folder"
                                        << "Unable to create file \"%1\"";
}

void TestMemoLines::failures()
{
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(QString, message);

    // Succeeds too when the folder is already there from an earlier row.
    QVERIFY(QDir(m_dir.path()).mkpath("folder"));
    const QString path = m_dir.filePath(name);
    m_form->Memo1->Lines->SetText("kept\r\n");
    try {
        if (save)
            m_form->Memo1->Lines->SaveToFile(path);
        else
            m_form->Memo1->Lines->LoadFromFile(path);
        // Reached only when nothing was thrown; QFAIL marks the failure and returns.
        QFAIL("no failure");
    } catch (const EFileStreamError &e) {
        // The message names the path with the system's own separators, so the expected one is
        // converted before it replaces %1.
        QCOMPARE(e.Message, message.arg(QDir::toNativeSeparators(path)));
    }
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("kept\r\n"));
    // A failed save must not have replaced or removed the folder that stood in its way.
    QVERIFY(QFileInfo(m_dir.filePath("folder")).isDir());
}

PLATFORM_TEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
