// SPDX-License-Identifier: MIT
// The text area's primary selection as other programs on the same X display paste it: what is
// selected, what stays after the selection or the text changes, and what a huge selection leaves.
// Runs on a virtual X server of its own (tests/support/with-xserver): the offscreen platform has
// no primary selection.
#include "controls/memo.h"
#include "controls/memolines.h"
#include "memofixture.h"
#include "testmain.h"
#include "text/view/textprimaryselection.h"

#include <QClipboard>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QTimer>

#include <iterator>
#include <memory>

namespace {

// What another program pastes from the primary selection or the clipboard, "<no text>" when it
// holds none. This program answers the other's requests from its event loop meanwhile.
QString pasted(QClipboard::Mode mode = QClipboard::Selection)
{
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    reader.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/" READER_FILE_NAME),
        {mode == QClipboard::Selection ? QStringLiteral("primary") : QStringLiteral("clipboard")});
    if (!reader.waitForStarted())
        return QStringLiteral("<reader not started: %1>").arg(reader.errorString());
    timeout.start(20000);
    if (reader.state() != QProcess::NotRunning)
        loop.exec();
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("<reader still waiting after 20 s>");
    }
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 2)
        return QStringLiteral("<no text>");
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QStringLiteral("<reader failed: %1>").arg(reader.exitCode());
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Lines of words in three scripts picked at random, `units` UTF-16 units in all, so that a text
// read from the wrong place differs. Each word is more than the undo history keeps in a step's
// own bytes, so that deleting one keeps it as chunks.
QString linesOfUnits(qsizetype units)
{
    const QString words[] = {QStringLiteral(u"достопримечательность"),
                             QStringLiteral(u"internationalization"), QStringLiteral(u"λογοτεχνία"),
                             QStringLiteral(u"электростанция"), QStringLiteral(u"officeholders")};
    QRandomGenerator random(23);
    QString text;
    text.reserve(units + 8);
    qsizetype lineStart = 0;
    while (text.size() < units) {
        text += words[random.bounded(int(std::size(words)))];
        if (text.size() - lineStart > 60) {
            text += u'\n';
            lineStart = text.size();
        } else {
            text += u' ';
        }
    }
    text.truncate(units);
    return text;
}

} // namespace

class TestPrimarySelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offered_data();
    void offered();
    void selectedByMouse();
    void keptAfterward_data();
    void keptAfterward();
    void keptWhenTheTextGoes();
    void pastedWithTheMiddleButton();
    void hugeSelection_data();
    void hugeSelection();
    void hugeSelectionGivenUpWithTheText();

private:
    QPoint pointOf(qsizetype position) const
    {
        return m_memo->characterRect(position).center() - QPoint(1, 0);
    }

    std::unique_ptr<TMemo> m_memo;
};

void TestPrimarySelection::initTestCase()
{
    QVERIFY2(QGuiApplication::clipboard()->supportsSelection(),
             "needs an X display (the xcb platform); tests/support/with-xserver gives one");
}

void TestPrimarySelection::init()
{
    m_memo = std::make_unique<TMemo>();
    QVERIFY(showAsMemo1(m_memo.get()));
    m_memo->setFocus();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void TestPrimarySelection::cleanup()
{
    m_memo.reset();
}

void TestPrimarySelection::offered_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("offered");

    QTest::newRow("nothing selected") << "one |two" << QStringList{"Right"} << "<no text>";
    QTest::newRow("Shift+arrows") << "one |two three"
                                  << QStringList{"Shift+Right", "Shift+Right", "Shift+Right"}
                                  << "two";
    QTest::newRow("the latest selection")
        << "|abc def" << QStringList{"Shift+Right", "End", "Shift+Left"} << "f";
    QTest::newRow("Ctrl+A over lines of Cyrillic")
        << QString::fromUtf8("один\nдва\n|три") << QStringList{"Ctrl+A"}
        << QString::fromUtf8("один\nдва\nтри");
    QTest::newRow("Ctrl+Shift+End") << "ab|c\nd" << QStringList{"Ctrl+Shift+End"} << "c\nd";
    QTest::newRow("a surrogate pair")
        << QString::fromUtf8("a|\xF0\x9F\x98\x80"
                             "b")
        << QStringList{"Shift+Right"} << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void TestPrimarySelection::offered()
{
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    QFETCH(QString, offered);
    setMarked(m_memo.get(), before);
    press(m_memo.get(), keys);
    QCOMPARE(pasted(), offered);
}

void TestPrimarySelection::selectedByMouse()
{
    TMemo *memo = m_memo.get();
    QWidget *view = memo->viewport();
    setMarked(memo, "alpha beta gamma");
    QTest::mousePress(view, Qt::LeftButton, {}, pointOf(6));
    QTest::mouseMove(view, pointOf(9));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(9));
    QCOMPARE(pasted(), QString("bet"));
    // A double-click selects the word, offered as the button goes up.
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointOf(12), later);
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(12));
    QCOMPARE(pasted(), QString("gamma"));
}

void TestPrimarySelection::keptAfterward_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("after");

    // Each starts from "two" selected in "one two three".
    QTest::newRow("a click clears the selection") << QStringList{"Right"} << "one two| three";
    QTest::newRow("typing before it") << QStringList{"Home", ":ab"} << "ab|one two three";
    QTest::newRow("deleting right before it")
        << QStringList{"Left", "Backspace"} << "one|two three";
    QTest::newRow("typing right after it") << QStringList{"Right", ":x"} << "one twox| three";
    QTest::newRow("typing over it") << QStringList{":X"} << "one X| three";
    QTest::newRow("deleting it") << QStringList{"Del"} << "one | three";
    QTest::newRow("cutting it") << QStringList{"Ctrl+X"} << "one | three";
    QTest::newRow("typing inside it") << QStringList{"Left", "Right", ":ab"} << "one tab|wo three";
    QTest::newRow("deleting inside it, a character at a time")
        << QStringList{"Left", "Right", "Del", "Backspace", "Del"} << "one | three";
    QTest::newRow("deleting it and undoing that")
        << QStringList{"Del", "Ctrl+Z"} << "one two| three";
    // The text moved first: what is kept is still what was selected.
    QTest::newRow("typing before it, then deleting over it")
        << QStringList{"Home", ":ab", "End", "Ctrl+Backspace", "Ctrl+Backspace"} << "abone |";
}

void TestPrimarySelection::keptAfterward()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, after);
    setMarked(m_memo.get(), "one |two three");
    press(m_memo.get(), {"Shift+Right", "Shift+Right", "Shift+Right"});
    press(m_memo.get(), keys);
    QCOMPARE(markedText(m_memo.get()), after);
    QCOMPARE(pasted(), QString("two"));
}

void TestPrimarySelection::keptWhenTheTextGoes()
{
    setMarked(m_memo.get(), "one |two three");
    press(m_memo.get(), {"Shift+Right", "Shift+Right", "Shift+Right"});
    m_memo->Lines->SetText("other");
    QCOMPARE(pasted(), QString("two"));
    press(m_memo.get(), {"Shift+Right", "Shift+Right"});
    m_memo.reset();
    QCOMPARE(pasted(), QString("ot"));
}

void TestPrimarySelection::pastedWithTheMiddleButton()
{
    TMemo *memo = m_memo.get();
    QWidget *view = memo->viewport();
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    setMarked(memo, "one two three");
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointOf(5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(5));
    // A click clears the selection; its text is still there to paste.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(1), later);
    QTest::mouseClick(view, Qt::MiddleButton, {}, pointOf(0));
    QCOMPARE(markedText(memo), QString("two|one two three"));
    // So is the text of a selection deleted.
    press(memo, {"Shift+Right", "Shift+Right", "Shift+Right", "Del"});
    QTest::mouseClick(view, Qt::MiddleButton, {}, pointOf(0));
    QCOMPARE(markedText(memo), QString("one|two two three"));
}

void TestPrimarySelection::hugeSelection_data()
{
    QTest::addColumn<qsizetype>("units");
    QTest::addColumn<QStringList>("keys");

    const qsizetype more = PrimarySelection::copiedUnits + 1;
    QTest::newRow("deleting inside it") << more << QStringList{"Ctrl+Home", "Del"};
    QTest::newRow("typing inside it") << more << QStringList{"Ctrl+Home", "Right", ":ab", "Del"};
    QTest::newRow("deleting across its end") << more << QStringList{"Ctrl+Backspace"};
    QTest::newRow("deleting inside it, undoing that and deleting again")
        << more
        << QStringList{"Ctrl+Home", "Down", "Right", "Ctrl+Del", "Ctrl+Z", "Right", "Backspace"};
    QTest::newRow("as much as is copied, deleting inside it")
        << PrimarySelection::copiedUnits << QStringList{"Ctrl+Home", "Del"};
}

void TestPrimarySelection::hugeSelection()
{
    QFETCH(qsizetype, units);
    QFETCH(QStringList, keys);
    TMemo *memo = m_memo.get();
    const QString text = linesOfUnits(units);
    memo->Lines->SetText(text);
    press(memo, {"Ctrl+A", "Ctrl+C"});
    QVERIFY(pasted() == text);
    // An edit after it keeps it as it was.
    press(memo, {"Ctrl+End", ":y"});
    QVERIFY(pasted() == text);
    // So does an edit inside it, whatever its size, as the clipboard keeps its copy.
    press(memo, keys);
    QVERIFY(memo->Lines->Text() != text);
    QVERIFY(pasted() == text);
    QVERIFY(pasted(QClipboard::Clipboard) == text);
}

void TestPrimarySelection::hugeSelectionGivenUpWithTheText()
{
    TMemo *memo = m_memo.get();
    memo->Lines->SetText(linesOfUnits(PrimarySelection::copiedUnits + 1));
    press(memo, {"Ctrl+A"});
    // Another text in the area: copying what was selected then would cost what the offer saved.
    memo->Lines->SetText("other");
    QCOMPARE(pasted(), QString("<no text>"));
}

PLATFORM_TEST_MAIN(TestPrimarySelection)
#include "tst_primaryselection.moc"
