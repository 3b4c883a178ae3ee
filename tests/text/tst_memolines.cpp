// SPDX-License-Identifier: MIT
#include "files.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "testmain.h"
#include "unit1.h"

#include <QClipboard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>

// The text area's lines: text held exactly whatever the editor makes of it, lines appended
// after loaded text, and the failures of loading and saving.
class TestMemoLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void longLineIsExactAndStaysSoWhileEdited();
    void copyAndPasteKeepTheText();
    void addAfterLoadedText_data();
    void addAfterLoadedText();
    void failures_data();
    void failures();

private:
    void load(const QByteArray &bytes);

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    QTemporaryDir m_dir;
};

void TestMemoLines::init()
{
    QVERIFY(m_dir.isValid());
    m_form = Modal::freshMainForm();
}

void TestMemoLines::load(const QByteArray &bytes)
{
    const QString fileName = m_dir.filePath("in.txt");
    QVERIFY(writeFile(fileName, bytes));
    m_form->Memo1->Lines->LoadFromFile(fileName);
}

void TestMemoLines::longLineIsExactAndStaysSoWhileEdited()
{
    // One line of 10000 characters: the editor holds it in pieces, the text is one line.
    QString line;
    for (int i = 0; i < 10000; ++i)
        line += QChar(u'a' + i % 26);
    load(line.toUtf8() + "\nnext");
    TMemo *memo = m_form->Memo1;
    QVERIFY(memo->document()->blockCount() > 2);
    QCOMPARE(memo->Lines->Count(), 2);
    QString expected = line + "\r\nnext";
    QCOMPARE(memo->Lines->Text(), expected);
    // Within the long line, each piece before a position is one break of the editor's, no
    // character of the text.
    const auto textPosition = [memo](int position) {
        return position - memo->document()->findBlock(position).blockNumber();
    };

    // Typing inside the second piece, then at the very start of it.
    const QTextBlock second = memo->document()->firstBlock().next();
    QTextCursor cursor(second);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    memo->setTextCursor(cursor);
    memo->setFocus();
    QTest::keyClicks(memo, "XY");
    expected.insert(textPosition(second.position() + 5), "XY");
    QCOMPARE(memo->Lines->Text(), expected);

    memo->setTextCursor(QTextCursor(second));
    QTest::keyClicks(memo, "Z");
    expected.insert(textPosition(second.position()), "Z");
    QCOMPARE(memo->Lines->Text(), expected);

    // Backspace at the start of a piece takes away only the break between pieces, no character;
    // the text stays exact and the line whole.
    const QTextBlock third = memo->document()->firstBlock().next().next();
    const int thirdStart = textPosition(third.position());
    memo->setTextCursor(QTextCursor(third));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->Lines->Text(), expected);
    QCOMPARE(memo->Lines->Count(), 2);
    // Undoing that brings the break back as it was, not as a line break; redo takes it again.
    memo->undo();
    QCOMPARE(memo->Lines->Text(), expected);
    QCOMPARE(memo->Lines->Count(), 2);
    memo->redo();
    // Enter where the break was is a line break of the user's.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->Lines->Text(), QString(expected).insert(thirdStart, "\r\n"));
    memo->undo();
    QCOMPARE(memo->Lines->Text(), expected);
    QTest::keyClick(memo, Qt::Key_Backspace);
    expected.remove(thirdStart - 1, 1); // the character before the old break
    QCOMPARE(memo->Lines->Text(), expected);

    // Enter in the middle starts a new line there.
    QTextCursor middle(memo->document());
    middle.setPosition(7000);
    const int at = textPosition(7000);
    memo->setTextCursor(middle);
    QTest::keyClick(memo, Qt::Key_Return);
    expected.insert(at, "\r\n");
    QCOMPARE(memo->Lines->Text(), expected);
    QCOMPARE(memo->Lines->Count(), 3);

    // Undo brings the text back as it was before the Enter.
    memo->undo();
    expected.remove(at, 2);
    QCOMPARE(memo->Lines->Text(), expected);
}

void TestMemoLines::copyAndPasteKeepTheText()
{
    const QString line = QString(QStringLiteral(u"длинная строка без конца ")).repeated(400);
    load((line + QStringLiteral(u"\u2029after\n")).toUtf8());
    TMemo *memo = m_form->Memo1;
    memo->selectAll();
    memo->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), line + QStringLiteral(u"\u2029after\n"));

    // Pasted in the middle of a line: the pasted text is held as exactly as a loaded file's,
    // also when undone and redone.
    const QString before = memo->Lines->Text();
    QGuiApplication::clipboard()->setText(QStringLiteral(u"A\r\nB\u2029") + QString(9000, u'z'));
    QTextCursor cursor(memo->document());
    cursor.setPosition(3);
    memo->setTextCursor(cursor);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    const QString pasted
        = QString(before).insert(3, QStringLiteral(u"A\r\nB\u2029") + QString(9000, u'z'));
    QCOMPARE(memo->Lines->Text(), pasted);
    memo->undo();
    QCOMPARE(memo->Lines->Text(), before);
    memo->redo();
    QCOMPARE(memo->Lines->Text(), pasted);
}

void TestMemoLines::addAfterLoadedText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << 0 << QString("new\r\n");
    QTest::newRow("ends with a break") << QByteArray("a\n") << 1 << QString("a\r\nnew\r\n");
    QTest::newRow("ends inside a line") << QByteArray("a\nb") << 2 << QString("a\r\nb\r\nnew\r\n");
    QTest::newRow("ends with U+2029, which is no line break")
        << QByteArray("a\xE2\x80\xA9") << 1 << QStringLiteral(u"a\u2029\r\nnew\r\n");
    QTest::newRow("ends with a long line")
        << QByteArray(9000, 'x') << 1 << QString(9000, u'x') + "\r\nnew\r\n";
}

void TestMemoLines::addAfterLoadedText()
{
    QFETCH(QByteArray, file);
    QFETCH(int, index);
    QFETCH(QString, text);

    load(file);
    QCOMPARE(m_form->Memo1->Lines->Add("new"), index);
    QCOMPARE(m_form->Memo1->Lines->Text(), text);
    QCOMPARE(m_form->Memo1->Lines->Count(), index + 1);
    QCOMPARE(m_form->Memo1->textCursor().position(),
             m_form->Memo1->document()->characterCount() - 1);
}

void TestMemoLines::failures_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("load a folder") << false << "folder"
                                   << "Unable to open file \"%1\"";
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

    QVERIFY(QDir(m_dir.path()).mkpath("folder"));
    const QString path = m_dir.filePath(name);
    m_form->Memo1->Lines->SetText("kept");
    try {
        if (save)
            m_form->Memo1->Lines->SaveToFile(path);
        else
            m_form->Memo1->Lines->LoadFromFile(path);
        QFAIL("no failure");
    } catch (const EFileStreamError &e) {
        QCOMPARE(e.Message, message.arg(path));
    }
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("kept"));
    QVERIFY(QFileInfo(m_dir.filePath("folder")).isDir());
}

PLATFORM_TEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
