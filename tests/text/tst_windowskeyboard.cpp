// SPDX-License-Identifier: MIT
// Typing on Qt's Windows platform through Wine's keyboard, as a user with a German layout types:
// the keys come from the X server Wine shows its windows on, pressed through its test extension
// (tests/support/x-input), and the text area types what a bare QPlainTextEdit types for them.
#include "controls/memo.h"
#include "nativedialogdriver.h"
#include "testmain.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <functional>

namespace {

// Input through the X server, from a program of the Unix side, as a keyboard's or a mouse's.
// Wine cannot wait for a Unix program, so the caller waits for what the input does.
bool xInput(const QStringList &arguments)
{
    return QProcess::startDetached(QStringLiteral("Z:/usr/bin/python3"),
                                   QStringList{QStringLiteral(X_INPUT)} + arguments);
}

} // namespace

class TestWindowsKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedAsInQtsEditor();
};

void TestWindowsKeyboard::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    if (!runsUnderWine())
        QSKIP("the keys come through the X server that Wine shows its windows on");
}

// AltGr of the German layout, and Ctrl+Alt, which Windows takes for AltGr, type the same text in
// both; Ctrl+letter types nothing. Under Wine, AltGr comes without Ctrl and Alt held, and
// Ctrl+Alt+Q with Ctrl and Alt held and the key's own letter.
void TestWindowsKeyboard::typedAsInQtsEditor()
{
    // The period after the keys tells that they have all come.
    const QStringList keys{
        "ISO_Level3_Shift+q", "ISO_Level3_Shift+e", "ISO_Level3_Shift+7",  "Control_L+Alt_L+q",
        "Control_L+Alt_L+e",  "Control_L+q",        "Control_L+Shift_L+e", "period"};
    const auto typeInto = [&](QWidget *editor, const std::function<QString()> &text, int left) {
        editor->setWindowTitle(QStringLiteral("keys"));
        editor->setGeometry(left, 60, 320, 200);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QPoint centre = editor->mapToGlobal(editor->rect().center());
        QVERIFY(xInput({"click", QString::number(centre.x()), QString::number(centre.y())}));
        QTRY_VERIFY(editor->hasFocus());
        QVERIFY(xInput(QStringList{"key"} + keys));
        QTRY_VERIFY2(text().endsWith(u'.'), qPrintable(text()));
    };

    QPlainTextEdit peer;
    typeInto(
        &peer, [&] { return peer.toPlainText(); }, 20);
    if (QTest::currentTestFailed())
        return;
    const QString typed = peer.toPlainText();
    QVERIFY2(typed.startsWith(QString::fromUtf8("@€{")),
             qPrintable("not a German keyboard's AltGr: " + typed));
    peer.hide();

    TMemo memo;
    typeInto(
        &memo, [&] { return memo.store().text(0, memo.store().size()); }, 400);
    QCOMPARE(memo.store().text(0, memo.store().size()), typed);
}

PLATFORM_TEST_MAIN(TestWindowsKeyboard)
#include "tst_windowskeyboard.moc"
