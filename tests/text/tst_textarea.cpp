// SPDX-License-Identifier: MIT
// The text area as a user edits it: keys, undo, mouse, clipboard, menu, drops, input methods and
// what a screen reader reads back.
#include "controls/memo.h"
#include "memofixture.h"
#include "testmain.h"
#include "text/store/textcodec.h"
#include "text/view/caretcolor.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QWheelEvent>

#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What screen readers were told, as "insert 9 s", "remove 9 s", "caret 10", "selection 0 9".
QStringList announced;

// Installed as the accessibility update handler, which is a plain function pointer and can carry
// no state, hence the list at namespace level. The event's type decides which class it may be cast
// to. Positions are offsets in the text: typing "s" after nine characters gives "insert 9 s".
void recordAnnouncement(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        announced << QStringLiteral("insert %1 %2").arg(e->changePosition()).arg(e->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        announced << QStringLiteral("remove %1 %2").arg(e->changePosition()).arg(e->textRemoved());
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        announced
            << QStringLiteral("selection %1 %2").arg(e->selectionStart()).arg(e->selectionEnd());
        break;
    }
    case QAccessible::TextCaretMoved:
        announced << QStringLiteral("caret %1")
                         .arg(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
        break;
    // Other events, such as a focus change, are dropped so that tests can compare the whole list.
    default:
        break;
    }
}

} // namespace

class TestTextArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void keyRules_data();
    void keyRules();
    void undoRedo_data();
    void undoRedo();
    void wrappedRows();
    void pages();
    void mouseSelection();
    void clipboard();
    void contextMenu_data();
    void contextMenu();
    void drop();
    void inputMethod();
    void accessibility();
    void longLine();
    void readOnlyAndTabs();
    void caretOnAnyBackground_data();
    void caretOnAnyBackground();

private:
    // A point in the viewport, one pixel left of the character's middle, so that a click there
    // puts the caret before the character and not after it. The position has to be in view, as
    // characterRect gives a null rectangle for one scrolled out.
    QPoint pointOf(qsizetype position) const
    {
        return m_memo->characterRect(position).center() - QPoint(1, 0);
    }

    std::unique_ptr<TMemo> m_memo;
};

// Runs before each test function and each data row, so undo history, caret and read-only state
// start fresh. The clipboard outlives the memo and is cleared too: the context menu rows with no
// text to paste expect a greyed "edit-paste".
void TestTextArea::init()
{
    m_memo = std::make_unique<TMemo>();
    QVERIFY(showAsMemo1(m_memo.get()));
    m_memo->activateWindow();
    m_memo->setFocus();
    QGuiApplication::clipboard()->clear();
}

void TestTextArea::cleanup()
{
    m_memo.reset();
}

// In these texts "|" is the caret and "^" the other end of a selection, the anchor. The caret may
// stand before the anchor: "one |two^" is "two" selected from right to left. A key ":hello" types
// the letters; the others are key sequences.
void TestTextArea::keys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("after");

    QTest::newRow("typing") << "|" << QStringList{":hello"} << "hello|";
    QTest::newRow("typing replaces the selection") << "a^bc|d" << QStringList{":XY"} << "aXY|d";
    QTest::newRow("Enter breaks the line") << "ab|cd" << QStringList{"Return"} << "ab\n|cd";
    QTest::newRow("Shift+Enter too") << "ab|cd" << QStringList{"Shift+Return"} << "ab\n|cd";
    QTest::newRow("Backspace") << "abc|" << QStringList{"Backspace", "Backspace"} << "a|";
    QTest::newRow("Backspace joins lines") << "ab\n|cd" << QStringList{"Backspace"} << "ab|cd";
    // U+1D11E takes two UTF-16 units; deleting one of them would leave half a character.
    QTest::newRow("Backspace takes a surrogate pair whole")
        << QString::fromUtf8("a\xF0\x9D\x84\x9E|") << QStringList{"Backspace"} << "a|";
    // "e" and a combining accent are one cluster on screen but two code points. Backspace takes
    // the accent and leaves the "e", while Delete, further on, takes both.
    QTest::newRow("Backspace takes one code point of a cluster")
        << QString::fromUtf8("e\xCC\x81|") << QStringList{"Backspace"} << "e|";
    QTest::newRow("Backspace deletes the selection")
        << "a^bc|d" << QStringList{"Backspace"} << "a|d";
    QTest::newRow("Delete") << "|abc" << QStringList{"Del"} << "|bc";
    QTest::newRow("Delete joins lines") << "ab|\ncd" << QStringList{"Del"} << "ab|cd";
    QTest::newRow("Delete takes a whole cluster")
        << QString::fromUtf8("|e\xCC\x81x") << QStringList{"Del"} << "|x";
    // Deletes back over the spaces and then the word before them: "two" and its two spaces go.
    QTest::newRow("Ctrl+Backspace to the word's start")
        << "one two  |three" << QStringList{"Ctrl+Backspace"} << "one |three";
    // Forward the order is the other way: the rest of the word, then the spaces after it, up to
    // the start of "three".
    QTest::newRow("Ctrl+Delete to the next word")
        << "one |two  three" << QStringList{"Ctrl+Del"} << "one |three";
    QTest::newRow("Ctrl+Delete inside a word")
        << "one t|wo  three" << QStringList{"Ctrl+Del"} << "one t|three";

    QTest::newRow("Right over a cluster")
        << QString::fromUtf8("|e\xCC\x81x") << QStringList{"Right"}
        << QString::fromUtf8("e\xCC\x81|x");
    QTest::newRow("Right and Left over a line break")
        << "ab|\ncd" << QStringList{"Right", "Right", "Left"} << "ab\n|cd";
    // An arrow without Shift goes to the selection's edge on its side instead of one step from the
    // caret: Left from "a^bc|d" gives 1 and not 2, and Right in the next row gives 3 and not 2.
    QTest::newRow("Left collapses the selection") << "a^bc|d" << QStringList{"Left"} << "a|bcd";
    QTest::newRow("Right collapses the selection") << "a|bc^d" << QStringList{"Right"} << "abc|d";
    QTest::newRow("Ctrl+Right once")
        << "|one two  three.four" << QStringList{"Ctrl+Right"} << "one |two  three.four";
    // The stops in "one two  three.four" are 4, 9, 14, 15 and 19: word starts, the full stop, the
    // letter after it and the end. Three presses reach 14, four reach 15.
    QTest::newRow("Ctrl+Right to punctuation")
        << "|one two  three.four" << QStringList{"Ctrl+Right", "Ctrl+Right", "Ctrl+Right"}
        << "one two  three|.four";
    QTest::newRow("Ctrl+Right past punctuation")
        << "|one two  three.four"
        << QStringList{"Ctrl+Right", "Ctrl+Right", "Ctrl+Right", "Ctrl+Right"}
        << "one two  three.|four";
    QTest::newRow("Ctrl+Right to the end")
        << "one two  three.|four" << QStringList{"Ctrl+Right", "Ctrl+Right"}
        << "one two  three.four|";
    QTest::newRow("Ctrl+Left") << "one two  three.four|" << QStringList{"Ctrl+Left", "Ctrl+Left"}
                               << "one two  three|.four";
    QTest::newRow("Ctrl+Left to the start")
        << "one |two" << QStringList{"Ctrl+Left", "Ctrl+Left"} << "|one two";
    QTest::newRow("Ctrl+Right over a line break")
        << "one|\ntwo" << QStringList{"Ctrl+Right"} << "one\n|two";
    // Going back, the end of the line before is a stop of its own: from 4 the caret goes to 3, not
    // to the start of "one".
    QTest::newRow("Ctrl+Left over a line break")
        << "one\n|two" << QStringList{"Ctrl+Left"} << "one|\ntwo";
    QTest::newRow("Home and End") << "ab|c\nd" << QStringList{"Home"} << "|abc\nd";
    QTest::newRow("End") << "a|bc\nd" << QStringList{"End"} << "abc|\nd";
    QTest::newRow("Ctrl+Home") << "abc\nd|e" << QStringList{"Ctrl+Home"} << "|abc\nde";
    QTest::newRow("Ctrl+End") << "a|bc\nde" << QStringList{"Ctrl+End"} << "abc\nde|";
    QTest::newRow("Down keeps the column")
        << "abcde|f\nab\nabcdef" << QStringList{"Down"} << "abcdef\nab|\nabcdef";
    // The column aimed at, 5, outlives the short line: the caret goes to 2 at the end of "ab",
    // then to 5 in the third line. Taking the column anew from "ab" would give 2.
    QTest::newRow("Down twice comes back to the column")
        << "abcde|f\nab\nabcdef" << QStringList{"Down", "Down"} << "abcdef\nab\nabcde|f";
    QTest::newRow("Up on the first line stays") << "ab|c\nd" << QStringList{"Up"} << "ab|c\nd";
    QTest::newRow("Down on the last line stays") << "a\nb|c" << QStringList{"Down"} << "a\nb|c";

    QTest::newRow("Shift+Right") << "|abc" << QStringList{"Shift+Right", "Shift+Right"} << "^ab|c";
    QTest::newRow("Shift+End") << "a|bc\nd" << QStringList{"Shift+End"} << "a^bc|\nd";
    QTest::newRow("Shift+Down") << "a|bc\ndef" << QStringList{"Shift+Down"} << "a^bc\nd|ef";
    QTest::newRow("Ctrl+Shift+Left") << "one two|" << QStringList{"Ctrl+Shift+Left"} << "one |two^";
    QTest::newRow("Ctrl+Shift+End") << "a|b\ncd" << QStringList{"Ctrl+Shift+End"} << "a^b\ncd|";
    QTest::newRow("Shift+Home then typing") << "ab|c" << QStringList{"Shift+Home", ":x"} << "x|c";
    QTest::newRow("Ctrl+A") << "a|bc\nd" << QStringList{"Ctrl+A"} << "^abc\nd|";
}

void TestTextArea::keys()
{
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    setMarked(m_memo.get(), before);
    press(m_memo.get(), keys);
    QTEST(markedText(m_memo.get()), "after");
}

void TestTextArea::keyRules_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("key"); // a key sequence, or ":" and text typed
    QTest::addColumn<QString>("after"); // from "a^bc|d"
    QTest::addColumn<bool>("taken"); // handled, not passed on to the window
    QTest::addColumn<bool>("beforeShortcuts"); // the window's shortcuts do not get it

    // With a selection, the deleting keys delete it, and text takes its place.
    for (const char *key : {"Del", "Backspace", "Ctrl+Del", "Ctrl+Backspace"})
        QTest::addRow("%s deletes the selection", key) << false << key << "a|d" << true << true;
    QTest::newRow("typed text replaces it") << false << ":x"
                                            << "ax|d" << true << true;
    QTest::newRow("Return too") << false << "Return"
                                << "a\n|d" << true << true;
    QTest::newRow("Ctrl+X cuts it") << false << "Ctrl+X"
                                    << "a|d" << true << true;
    // Read-only, what would change the text goes on to the window, and the rest works.
    for (const char *key : {":x", "Del", "Backspace", "Ctrl+Del", "Ctrl+Backspace", "Return",
                            "Ctrl+X", "Ctrl+V", "Ctrl+Z", "Ctrl+Y"}) {
        // The text area takes the shortcut override yet ignores the key press: a window shortcut
        // on Ctrl+Z does not fire in its place, while the window can still handle the plain key.
        QTest::addRow("read-only: %s", key) << true << key << "a^bc|d" << false << true;
    }
    QTest::newRow("read-only: Right") << true << "Right"
                                      << "abc|d" << true << true;
    QTest::newRow("read-only: Shift+Home") << true << "Shift+Home"
                                           << "|a^bcd" << true << true;
    QTest::newRow("read-only: Ctrl+A") << true << "Ctrl+A"
                                       << "^abcd|" << true << true;
    QTest::newRow("read-only: Ctrl+C") << true << "Ctrl+C"
                                       << "a^bc|d" << true << true;
    // Neither the override nor the press is taken, so a window shortcut on F5 works while the text
    // area has the focus.
    QTest::newRow("a key of none of them") << false << "F5"
                                           << "a^bc|d" << false << false;
}

// What each kind of key does with a selection and in a read-only text area, and which keys the
// text area takes before the window's shortcuts.
void TestTextArea::keyRules()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, key);
    TMemo *memo = m_memo.get();
    setMarked(memo, "a^bc|d");
    memo->setReadOnly(readOnly);
    Qt::Key code = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
    if (key.startsWith(u':')) {
        text = key.mid(1);
        // For ":x" the text is "x" and the key code that of "X", as Qt's key codes for letters are
        // those of the capitals.
        code = Qt::Key(QKeySequence(text.toUpper())[0].key());
    } else {
        const QKeyCombination combination = QKeySequence(key)[0];
        code = combination.key();
        modifiers = combination.keyboardModifiers();
    }
    // The events are built and sent by hand, not through press(), because the test reads their
    // accepted state afterwards. The order is Qt's own: the focused widget is asked with a
    // ShortcutOverride first, and the KeyPress follows.
    QKeyEvent override(QEvent::ShortcutOverride, code, modifiers, text);
    // Starts ignored, so if it ends accepted, the text area did that.
    override.ignore();
    QApplication::sendEvent(memo, &override);
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(memo, &press);
    QTEST(markedText(memo), "after");
    QTEST(press.isAccepted(), "taken");
    QTEST(override.isAccepted(), "beforeShortcuts");
}

void TestTextArea::undoRedo_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("after");

    // Three undo steps: the typed words, the line break and "ab". The rows below undo one, two and
    // three of them; a fourth Ctrl+Z finds nothing and leaves the text empty.
    const QStringList typed{":hello world", "Return", ":ab"};
    QTest::newRow("typing, then Enter, are steps")
        << "|" << typed + QStringList{"Ctrl+Z"} << "hello world\n|";
    QTest::newRow("Enter is a step of its own")
        << "|" << typed + QStringList{"Ctrl+Z", "Ctrl+Z"} << "hello world|";
    QTest::newRow("typing is one step")
        << "|" << typed + QStringList{"Ctrl+Z", "Ctrl+Z", "Ctrl+Z"} << "|";
    QTest::newRow("nothing more to undo")
        << "|" << typed + QStringList{"Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Z"} << "|";
    QTest::newRow("Ctrl+Y redoes")
        << "|" << typed + QStringList{"Ctrl+Z", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y"} << "hello world|";
    QTest::newRow("Ctrl+Shift+Z redoes")
        << "|" << typed + QStringList{"Ctrl+Z", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Shift+Z"}
        << "hello world\nab|";
    QTest::newRow("an edit drops the redo")
        << "|" << typed + QStringList{"Ctrl+Z", ":x", "Ctrl+Y"} << "hello world\nx|";
    // Moving away and back does not end the step. What counts is that the caret is again at 3,
    // where the typing stopped, so one undo takes "abc" and "d" together.
    QTest::newRow("typing goes on where it ended")
        << "|" << QStringList{":abc", "Left", "Right", ":d", "Ctrl+Z"} << "|";
    QTest::newRow("typing elsewhere is a new step")
        << "|" << QStringList{":abcd", "Left", "Left", ":X", "Ctrl+Z"} << "ab|cd";
    // Two runs, one back from the end and one forward from the start, make two steps: "abcd" after
    // the Backspaces, "cd" after the Deletes. The first undo gives "ab|cd", as the next row shows,
    // the second the whole text.
    QTest::newRow("Backspaces are one step")
        << "abcdef|"
        << QStringList{"Backspace", "Backspace", "Home", "Del", "Del", "Ctrl+Z", "Ctrl+Z"}
        << "abcdef|";
    QTest::newRow("Deletes are another")
        << "abcdef|" << QStringList{"Backspace", "Backspace", "Home", "Del", "Del", "Ctrl+Z"}
        << "ab|cd";
    QTest::newRow("typing after Backspace is a new step")
        << "abcdef|" << QStringList{":gh", "Backspace", ":i", "Ctrl+Z"} << "abcdefg|";
    QTest::newRow("Backspace after typing is a step")
        << "abcdef|" << QStringList{":gh", "Backspace", ":i", "Ctrl+Z", "Ctrl+Z"} << "abcdefgh|";
    // Replacing "b" and the typing after it belong together: one undo takes "XY" away and brings
    // "b" back.
    QTest::newRow("typing over a selection and on is one step")
        << "a^b|cdef" << QStringList{":XY", "Ctrl+Z"} << "ab|cdef";
    QTest::newRow("deleting a selection is a step")
        << "a^bc|d" << QStringList{"Del", "Del", "Ctrl+Z"} << "ad|";
    QTest::newRow("Ctrl+Backspace is a step")
        << "one two|" << QStringList{"Ctrl+Backspace", "Ctrl+Z"} << "one two|";
    // The first Del takes the line break, the second the "b". A deletion on one line does not join
    // one of a break, so the undo gives "ab" and the next row's second undo the break.
    QTest::newRow("Deletes across lines: the one after the break is undone alone")
        << "a|\nb" << QStringList{"Del", "Del", "Ctrl+Z"} << "ab|";
    QTest::newRow("and then the break's")
        << "a|\nb" << QStringList{"Del", "Del", "Ctrl+Z", "Ctrl+Z"} << "a\n|b";
    // The removed text outgrows what a step holds in itself, and is joined in chunks.
    QTest::newRow("a long run of Backspaces is one step")
        << "x словарь слово|y" << QStringList(12, "Backspace") + QStringList{"Ctrl+Z"}
        << "x словарь слово|y";
    // Twelve Backspaces take the 5 letters of the last word, the space and 6 of the 7 letters of
    // the word before, which leaves "x с|y".
    QTest::newRow("a long run of Backspaces redone")
        << "x словарь слово|y" << QStringList(12, "Backspace") + QStringList{"Ctrl+Z", "Ctrl+Y"}
        << "x с|y";
    QTest::newRow("a long run of Deletes is one step")
        << QStringLiteral(u"a|\U0001F600 словарь слово")
        << QStringList(10, "Del") + QStringList{"Ctrl+Z"}
        << QStringLiteral(u"a\U0001F600 словарь |слово");
    // The character outside the BMP is two UTF-16 units but one Del: 1 for it, 1 for the space, 7
    // for the word and 1 for the next space make the 10.
    QTest::newRow("a long run of Deletes redone")
        << QStringLiteral(u"a|\U0001F600 словарь слово")
        << QStringList(10, "Del") + QStringList{"Ctrl+Z", "Ctrl+Y"} << "a|слово";
    QTest::newRow("undone, redone and undone again")
        << "|abcdef" << QStringList{"Del", "Del", "Del", "Ctrl+Z", "Ctrl+Y", "Ctrl+Z"} << "abc|def";
    // The undo leaves the typing of "ab" as the latest step. The new Del must not be joined to it
    // or to the step undone, so undoing it gives "ab" and not an empty text.
    QTest::newRow("a Delete after an undo is a step of its own")
        << "|" << QStringList{":ab", "Home", "Del", "Ctrl+Z", "Left", "Del", "Ctrl+Z"} << "a|b";
    // "x" goes in right where the line break's step ended. It is a step of its own all the same:
    // the undo takes "x" and leaves the break.
    QTest::newRow("typing after an undo is a step of its own")
        << "|" << QStringList{":ab", "Return", ":cd", "Ctrl+Z", ":x", "Ctrl+Z"} << "ab\n|";
    QTest::newRow("typing over a selection is a new step")
        << "|d" << QStringList{":abc", "Shift+Right", ":X", "Ctrl+Z"} << "abcd|";
}

void TestTextArea::undoRedo()
{
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    setMarked(m_memo.get(), before);
    press(m_memo.get(), keys);
    QTEST(markedText(m_memo.get()), "after");
}

void TestTextArea::wrappedRows()
{
    TMemo *memo = m_memo.get();
    // A word longer than a row is broken where the row is full; words break at spaces.
    const QString word(120, u'x');
    memo->Lines->SetText(word);
    memo->setFocus();
    const int top = memo->cursorRect().top();
    QTest::keyClick(memo, Qt::Key_End);
    // How many letters fit depends on the font, so the row length is measured from End and not
    // written as a number. The bounds below make sure that the word did wrap.
    const qsizetype rowLength = memo->cursorPosition();
    QVERIFY(rowLength > 5 && rowLength < 120);
    // End stays on the row, at its right edge: one key press from each end of a row.
    QCOMPARE(memo->cursorRect().top(), top);
    // The offset rowLength is both the end of the first row and the start of the second; the caret
    // has to be drawn at the first, in the right half of the view.
    QVERIFY(memo->cursorRect().left() > memo->viewport()->width() / 2);
    QTest::keyClick(memo, Qt::Key_Home);
    QCOMPARE(memo->cursorPosition(), 0);
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_End);
    QCOMPARE(memo->cursorPosition(), 2 * rowLength);
    // This time the caret's row is the second, so Home stops at rowLength, and Right and Up then
    // lead to 1.
    QTest::keyClick(memo, Qt::Key_Home);
    QCOMPARE(memo->cursorPosition(), rowLength);
    QTest::keyClick(memo, Qt::Key_Right);
    QTest::keyClick(memo, Qt::Key_Up);
    QCOMPARE(memo->cursorPosition(), 1);
    QTest::keyClick(memo, Qt::Key_Left);
    QTest::keyClick(memo, Qt::Key_Left);
    QCOMPARE(memo->cursorPosition(), 0);

    // End on a row broken at a space stops before that space.
    QString words;
    for (int i = 0; i < 20; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    memo->Lines->SetText(words);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End);
    const qsizetype end = memo->cursorPosition();
    QCOMPARE(words.at(end), u' ');
    QCOMPARE(memo->cursorRect().top(), top);
    // One step over the space leads to the next row, whose start is therefore end + 1: the space
    // belongs to the row it ends.
    QTest::keyClick(memo, Qt::Key_Right);
    QVERIFY(memo->cursorRect().top() > top);
    QTest::keyClick(memo, Qt::Key_Home);
    QCOMPARE(memo->cursorPosition(), end + 1);
}

void TestTextArea::pages()
{
    TMemo *memo = m_memo.get();
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("line %1\n").arg(i, 2, 10, QLatin1Char('0'));
    memo->Lines->SetText(text);
    memo->setFocus();
    const int rowHeight = memo->characterRect(0).height();
    const int page = (memo->viewport()->height() - 4) / rowHeight;
    // Page Down takes the view on to the row it showed in part, and the caret with it at its
    // height in the view (where exactly, the peer test compares with Qt's editor).
    QTest::keyClick(memo, Qt::Key_PageDown);
    QCOMPARE(memo->characterRect(memo->store().lineStart(page)).top(), 0);
    const int y = memo->cursorRect().top();
    QTest::keyClick(memo, Qt::Key_PageDown);
    const qsizetype second = memo->store().lineAt(memo->cursorPosition());
    QVERIFY(second > 2 * page);
    QCOMPARE(memo->cursorRect().top(), y);
    // The caret, at the start of the line numbered second, becomes the anchor. Moving up by more
    // than a page selects from there back, so the selection ends where the caret was.
    QTest::keyClick(memo, Qt::Key_PageUp, Qt::ShiftModifier);
    QVERIFY(memo->store().lineAt(memo->cursorPosition()) < second - page);
    QCOMPARE(memo->selectionEnd(), memo->store().lineStart(second));
    // Ctrl+End shows the last row at the bottom of the view.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const QRect caret = memo->cursorRect();
    QVERIFY(!caret.isNull());
    QVERIFY(caret.bottom() < memo->viewport()->height());
    // With the check above this pins the caret's row to the bottom: no whole further row fits
    // under it, give or take a pixel.
    QVERIFY(caret.bottom() + rowHeight >= memo->viewport()->height() - 1);
    // A position out of view has no rectangle; the wheel check below relies on that too.
    QVERIFY(memo->characterRect(memo->store().lineStart(50)).isNull());
    // Deleting at the end brings the text above into view: no blank half screen.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(memo, Qt::Key_Backspace, Qt::ControlModifier);
    QVERIFY(memo->cursorRect().bottom() + rowHeight >= memo->viewport()->height() - 1);
    // The wheel moves the view, not the caret: a notch is three rows.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    const QPoint inside = memo->viewport()->rect().center();
    // An angle delta of -120, in eighths of a degree, is one notch of 15 degrees towards the user,
    // which scrolls down.
    QWheelEvent notch(inside, memo->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo->viewport(), &notch);
    QCOMPARE(memo->cursorPosition(), 0);
    QVERIFY(memo->characterRect(memo->store().lineStart(2)).isNull());
    QCOMPARE(memo->characterRect(memo->store().lineStart(3)).top(), 0);

    // Page Up at the top keeps the caret in its column.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Right);
    QTest::keyClick(memo, Qt::Key_PageUp);
    QCOMPARE(memo->cursorPosition(), 1);
}

void TestTextArea::mouseSelection()
{
    TMemo *memo = m_memo.get();
    // The CRLF counts as one position, a plain "\n": "beta" is 6 to 10, "gamma" 11 to 16, the
    // break is at 16 and "second" starts at 17.
    memo->Lines->SetText("alpha beta gamma\r\nsecond line");
    QWidget *view = memo->viewport();

    QTest::mouseClick(view, Qt::LeftButton, {}, pointOf(8));
    QCOMPARE(memo->cursorPosition(), 8);
    QVERIFY(!memo->hasSelection());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, pointOf(13));
    QCOMPARE(memo->selectionStart(), 8);
    QCOMPARE(memo->selectionEnd(), 13);

    // Double click: the word.
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointOf(8));
    QCOMPARE(memo->selectedText(), QString("beta"));
    QCOMPARE(memo->cursorPosition(), 10);
    // Triple click: the line with its break.
    QTest::mousePress(view, Qt::LeftButton, {}, pointOf(8));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(8));
    QCOMPARE(memo->selectedText(), QString("alpha beta gamma\n"));
    // A double click on the left half of a word's first letter takes that word, not the one
    // before.
    QTest::mouseDClick(view, Qt::LeftButton, {}, memo->characterRect(6).topLeft() + QPoint(1, 2));
    QCOMPARE(memo->selectedText(), QString("beta"));

    // Pressing and dragging selects from the press to the pointer; the press comes, by its time
    // stamp, after a further click would have counted.
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    QTest::mousePress(view, Qt::LeftButton, {}, pointOf(20), later);
    QTest::mouseMove(view, pointOf(24));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointOf(24));
    QCOMPARE(memo->anchorPosition(), 20);
    QCOMPARE(memo->cursorPosition(), 24);

    // A click right of a row broken inside a word stays on that row.
    memo->Lines->SetText(QString(120, u'x'));
    const QRect first = memo->characterRect(0);
    // The click lands at the right end of the row. The offset after its last letter is also the
    // start of the next row, and the caret has to show on the row that was clicked.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 3, first.center().y()));
    QCOMPARE(memo->cursorRect().top(), first.top());
    QVERIFY(memo->cursorPosition() > 5);

    // Runs only where the platform has a primary selection, as X11 does. The text goes in at the
    // point clicked, between "a" and "b", with its CRLF made one break.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        memo->Lines->SetText("abc");
        QGuiApplication::clipboard()->setText("X\r\nY", QClipboard::Selection);
        QTest::mouseClick(view, Qt::MiddleButton, {}, pointOf(1));
        QCOMPARE(memo->store().text(0, memo->store().size()), QString("aX\nYbc"));
    }
}

void TestTextArea::clipboard()
{
    TMemo *memo = m_memo.get();
    QClipboard *clipboard = QGuiApplication::clipboard();
    setMarked(memo, "one\n^two|\nthree");
    press(memo, {"Ctrl+C"});
    QCOMPARE(clipboard->text(), QString("two"));
    // The anchor before "two" stays from the copy, so Ctrl+Shift+End extends the selection to the
    // end of the text and the cut takes both lines.
    press(memo, {"Ctrl+Shift+End", "Ctrl+X"});
    QCOMPARE(clipboard->text(), QString("two\nthree"));
    QCOMPARE(markedText(memo), QString("one\n|"));
    press(memo, {"Ctrl+V"});
    QCOMPARE(markedText(memo), QString("one\ntwo\nthree|"));
    // Shift+Del, Ctrl+Ins and Shift+Ins are cut, copy and paste too.
    press(memo, {"Shift+Home", "Ctrl+Ins", "End", "Shift+Ins"});
    // Shift+Home selected "three", End let the selection go, and the paste came after it instead
    // of over it.
    QCOMPARE(markedText(memo), QString("one\ntwo\nthreethree|"));
    press(memo, {"Shift+Left", "Shift+Del"});
    QCOMPARE(clipboard->text(), QString("e"));

    // Pasted text takes line breaks as a file does, and ends at a NUL.
    setMarked(memo, "a|b");
    clipboard->setText(QString::fromUtf16(u"1\r\n2\r3\n4\u0000tail"));
    press(memo, {"Ctrl+V"});
    QCOMPARE(markedText(memo), QString("a1\n2\n3\n4|b"));
    // The paste is one undo step, however many lines it brought.
    press(memo, {"Ctrl+Z"});
    QCOMPARE(markedText(memo), QString("a|b"));
}

void TestTextArea::contextMenu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("clipboardText");
    QTest::addColumn<QString>("entries");

    // Entries as "name+" (enabled) or "name-" (greyed), separators as "|".
    QTest::newRow("empty") << "|" << false << false << false
                           << "edit-undo- edit-redo- | edit-cut- edit-copy- edit-paste- "
                              "edit-delete- | select-all-";
    QTest::newRow("a selection") << "a^b|c" << false << false << true
                                 << "edit-undo- edit-redo- | edit-cut+ edit-copy+ edit-paste+ "
                                    "edit-delete+ | select-all+";
    QTest::newRow("after typing") << "ab|" << false << true << false
                                  << "edit-undo+ edit-redo- | edit-cut- edit-copy- edit-paste- "
                                     "edit-delete- | select-all+";
    QTest::newRow("read-only") << "a^b|c" << true << false << true << "edit-copy+ | select-all+";
}

void TestTextArea::contextMenu()
{
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    QFETCH(bool, typed);
    QFETCH(bool, clipboardText);
    TMemo *memo = m_memo.get();
    setMarked(memo, text);
    if (typed)
        press(memo, {":x"});
    if (clipboardText)
        QGuiApplication::clipboard()->setText("clip");
    // Set after the typing, which a read-only text area would refuse.
    memo->setReadOnly(readOnly);
    const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        // Entries are known by their object names, so the texts shown, which may be translated,
        // play no part.
        entries << (action->isSeparator()
                        ? QStringLiteral("|")
                        : action->objectName() + (action->isEnabled() ? u'+' : u'-'));
    }
    QTEST(entries.join(u' '), "entries");

    // The entries do what they say.
    if (!readOnly && !typed && clipboardText) {
        const auto trigger = [&](const char *name) {
            // A new menu for each entry, since what is enabled depends on the text at that moment:
            // "edit-undo" was greyed in the menu above, and a disabled action ignores trigger().
            const std::unique_ptr<QMenu> fresh(memo->createStandardContextMenu());
            fresh->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        };
        // From "a^b|c" of the one row that gets here: "b" is deleted, comes back with the undo,
        // and the paste replaces all that select-all marked.
        trigger("edit-delete");
        QCOMPARE(markedText(memo), QString("a|c"));
        trigger("edit-undo");
        QCOMPARE(markedText(memo), QString("ab|c"));
        trigger("select-all");
        QCOMPARE(memo->selectedText(), QString("abc"));
        trigger("edit-paste");
        QCOMPARE(markedText(memo), QString("clip|"));
    }
}

void TestTextArea::drop()
{
    TMemo *memo = m_memo.get();
    setMarked(memo, "ab|cd");
    QMimeData mime;
    mime.setText("X\r\nY");
    // Position 3 is before the "d" while the caret is at 2, so the result tells a drop at the
    // pointer from one at the caret.
    const QPoint at = pointOf(3);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(markedText(memo), QString("abc^X\nY|d"));
    press(memo, {"Ctrl+Z"});
    QCOMPARE(markedText(memo), QString("abc|d"));

    // Nothing goes into a read-only text area, and nothing but text goes in at all.
    memo->setReadOnly(true);
    QDragEnterEvent refused(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &refused);
    QVERIFY(!refused.isAccepted());
    // Editable again, so that the picture can be refused just for holding no text.
    memo->setReadOnly(false);
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    QDragEnterEvent notText(at, Qt::CopyAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &notText);
    QVERIFY(!notText.isAccepted());
}

void TestTextArea::inputMethod()
{
    TMemo *memo = m_memo.get();
    setMarked(memo, "ab|c\nnext");
    // An input method is given the line of the caret and not the whole text: "next" is left out.
    QCOMPARE(memo->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("abc"));
    QCOMPARE(memo->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    QVERIFY(memo->inputMethodQuery(Qt::ImEnabled).toBool());
    QVERIFY(memo->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());

    // Text being composed is not the text yet; the committed text is, as one step.
    QInputMethodEvent composing(QString::fromUtf8("ni"), {});
    QApplication::sendEvent(memo, &composing);
    QCOMPARE(markedText(memo), QString("ab|c\nnext"));
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("你"));
    QApplication::sendEvent(memo, &committed);
    QCOMPARE(markedText(memo), QString::fromUtf8("ab你|c\nnext"));
    QInputMethodEvent replacing;
    // Replaces one unit starting one before the caret, as input methods do to correct what they
    // committed. The character goes and "X" comes in one step: a single undo brings it back.
    replacing.setCommitString("X", -1, 1);
    QApplication::sendEvent(memo, &replacing);
    QCOMPARE(markedText(memo), QString::fromUtf8("abX|c\nnext"));
    press(memo, {"Ctrl+Z"});
    QCOMPARE(markedText(memo), QString::fromUtf8("ab你|c\nnext"));
    press(memo, {"Ctrl+Z"});
    QCOMPARE(markedText(memo), QString::fromUtf8("ab|c\nnext"));
}

void TestTextArea::accessibility()
{
    TMemo *memo = m_memo.get();
    memo->setAccessibleName("Текст");
    setMarked(memo, "first line\nsecond|");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Текст"));
    QAccessibleTextInterface *text = accessible->textInterface();
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(text && editable);
    // As in Qt's own editors, a text is no value: nothing a screen reader sets or steps could take
    // its place.
    QVERIFY(!accessible->valueInterface());
    // 10 characters, one for the line break and 6 make 17. The break is a "\n" here, while
    // Lines->Text(), compared further down, writes it as CRLF.
    QCOMPARE(text->characterCount(), 17);
    QCOMPARE(text->text(0, 17), QString("first line\nsecond"));
    QCOMPARE(text->cursorPosition(), 17);
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end),
             QString("first line\n"));
    QCOMPARE(end, 11);
    QCOMPARE(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), QString("line"));
    QCOMPARE(start, 6);

    text->setSelection(0, 6, 10);
    QCOMPARE(memo->selectedText(), QString("line"));
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 6);
    QCOMPARE(end, 10);
    editable->replaceText(6, 10, "row");
    QCOMPARE(memo->Lines->Text(), QString("first row\r\nsecond"));

    // Extents: on screen, and back to the same offset.
    const QRect rect = text->characterRect(2);
    QVERIFY(rect.isValid());
    QVERIFY(QRect(memo->mapToGlobal(QPoint(0, 0)), memo->size()).contains(rect.center()));
    QCOMPARE(text->offsetAtPoint(rect.center()), 2);

    // Edits and caret moves are announced. Qt sends its events only while assistive
    // technology listens; on the offscreen platform nothing does, so the test listens itself.
    QPlatformAccessibility *platform
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QAccessible::installUpdateHandler(recordAnnouncement);
    announced.clear();
    press(memo, {"End", ":s", "Backspace"});
    // The text change is told before the caret move it causes: "s" goes in at 9, then the caret is
    // at 10.
    QCOMPARE(announced,
             QStringList({"caret 9", "insert 9 s", "caret 10", "remove 9 s", "caret 9"}));
    // Deleting a selection tells what went, and that nothing is selected any more.
    announced.clear();
    press(memo, {"Shift+Home", "Delete", "Ctrl+Z"});
    // Stops the recording before the comparison, because a failing QCOMPARE returns from the
    // function at once.
    QAccessible::installUpdateHandler(nullptr);
    platform->setActive(false);
    QCOMPARE(announced,
             QStringList({"selection 0 9", "caret 0", "remove 0 first row", "selection 0 0",
                          "caret 0", "insert 0 first row", "caret 9"}));

    // What a screen reader types goes in as a user's edit would.
    editable->insertText(0, "A ");
    QCOMPARE(memo->Lines->Text(), QString("A first row\r\nsecond"));
    QCOMPARE(memo->cursorPosition(), 2);
    memo->setReadOnly(true);
    editable->deleteText(0, 2);
    // Nothing was deleted: "A first row" has 11 characters, the break 1 and "second" 6, 18 in all.
    QCOMPARE(text->characterCount(), 18);
}

void TestTextArea::longLine()
{
    TMemo *memo = m_memo.get();
    // Ten million characters in one line without a space: one line, laid out lazily.
    const qsizetype size = 10'000'000;
    memo->Lines->SetText(QString(size, u'x'));
    QCOMPARE(memo->Lines->Count(), 1);
    memo->setFocus();
    press(memo, {"End"});
    const qsizetype row = memo->cursorPosition();
    press(memo, {"Ctrl+End", ":y"});
    QCOMPARE(memo->cursorPosition(), size + 1);
    QCOMPARE(memo->store().at(size), u'y');
    QVERIFY(!memo->cursorRect().isNull());
    // The rows there are those of the whole line: every row as long as the first.
    press(memo, {"Home"});
    QCOMPARE(memo->cursorPosition() % row, 0);
    const qsizetype lastRowStart = memo->cursorPosition();
    press(memo, {"Up"});
    QCOMPARE(memo->cursorPosition(), lastRowStart - row);
    press(memo, {"End"});
    // The end of the row above and the start of the last row are the same offset. Right therefore
    // leads one letter into the last row, and the deletion leaves lastRowStart + 1 units.
    QCOMPARE(memo->cursorPosition(), lastRowStart);
    press(memo, {"Right", "Shift+Ctrl+End", "Backspace"});
    QCOMPARE(memo->store().size(), lastRowStart + 1);
    press(memo, {"Ctrl+Z"});
    QCOMPARE(memo->store().size(), size + 1);
    QCOMPARE(memo->store().at(size), u'y');
    press(memo, {"Ctrl+Home", "Down", "Down"});
    QCOMPARE(memo->cursorPosition(), 2 * row);
}

void TestTextArea::readOnlyAndTabs()
{
    TMemo *memo = m_memo.get();
    QWidget other;
    setMarked(memo, "a|bc");
    memo->setReadOnly(true);
    // The first four keys change nothing and the caret still moves: from 1 to 2 with Right, then a
    // selection of "c".
    press(memo, {":x", "Backspace", "Return", "Ctrl+V", "Right", "Shift+Right"});
    QCOMPARE(markedText(memo), QString("ab^c|"));
    memo->setReadOnly(false);

    // Tab is typed only when the text area wants tabs.
    memo->SetWantTabs(true);
    press(memo, {"Tab"});
    QCOMPARE(markedText(memo), QString("ab\t|"));
    memo->SetWantReturns(false);
    press(memo, {"Return"});
    QCOMPARE(markedText(memo), QString("ab\t|"));
}

void TestTextArea::caretOnAnyBackground_data()
{
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("text");

    // TColor has blue in the high byte and red in the low one: 0x800000 is navy and 0x00FFFF
    // yellow.
    QTest::newRow("black, the colour dialog's first choice") << 0x000000 << int(clDefault);
    QTest::newRow("white") << 0xFFFFFF << int(clDefault);
    // Inverting the background would not do here: 0x808080 becomes 0x7F7F7F, almost the same grey.
    QTest::newRow("mid grey") << 0x808080 << int(clDefault);
    // Nor would the text's own colour do, a single step per channel away from the background.
    QTest::newRow("grey text on grey") << 0x7F7F7F << 0x808080;
    QTest::newRow("white text on navy") << 0x800000 << 0xFFFFFF;
    QTest::newRow("yellow") << 0x00FFFF << int(clDefault);
}

void TestTextArea::caretOnAnyBackground()
{
    QFETCH(int, background);
    QFETCH(int, text);
    TMemo *memo = m_memo.get();
    memo->SetColor(TColor(background));
    TFont font;
    font.Color = TColor(text);
    memo->SetFont(font);
    // Spaces about the caret: nothing but the caret is drawn near it.
    setMarked(memo, "ab  |  c");
    // Right after a key the caret shows, whatever its blinking did before.
    press(memo, {"Right", "Left"});
    const QRect caret = memo->cursorRect();
    QVERIFY(!caret.isNull());
    // The shot is of the viewport, since cursorRect is in its coordinates.
    const QImage shot = memo->viewport()->grab().toImage();
    const QColor base = memo->palette().color(QPalette::Base);
    // 1 is the contrast of a colour with itself, the lowest there is, so it stands if nothing is
    // drawn there.
    double seen = 1;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        // The search takes in two pixels on either side of the caret's rectangle; the spaces typed
        // there keep letters out of it.
        for (int x = caret.left() - 2; x <= caret.right() + 2; ++x)
            seen = std::max(seen, contrastRatio(shot.pixelColor(x, y), base));
    }
    // WCAG asks a contrast of 3 of a control's parts against what surrounds them.
    QVERIFY2(seen >= 3, qPrintable(QStringLiteral("contrast %1").arg(seen)));
}

PLATFORM_TEST_MAIN(TestTextArea)
#include "tst_textarea.moc"
