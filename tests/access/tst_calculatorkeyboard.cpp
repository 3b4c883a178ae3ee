// SPDX-License-Identifier: MIT
// "Показать калькулятор" from the keyboard alone: Tab and Shift+Tab walk the keys, Space presses
// the focused one, Ctrl+Enter accepts; Enter, Esc, Backspace and typed characters keep their
// meaning whichever key has the focus. Keys go where a user's keys go: to the focused widget.

#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QAccessible>
#include <QDialog>
#include <QPushButton>
#include <memory>

// Drives the calculator dialog opened by Button8 with simulated key presses and compares the
// display, the focused key and the main form's text area with what is expected. Each test first
// registers a callback with Modal::whenOpen and then clicks Button8; the callback waits for the
// window to become active, presses keys, records what it sees in a shared object and ends the
// dialog. The test body compares the record after the click. Keys and display are identified by
// accessible name, so renaming one in the calculator breaks the tests that look for it.
class TestCalculatorKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row of
    // keySequences starts from its own freshMainForm call.
    void init() { form = Modal::freshMainForm(); }

    void tabWalksEveryKey();
    void focusIsVisible();
    void keySequences_data();
    void keySequences();

private:
    TL4_5_Tulimov_Form1 *form = nullptr;
};

namespace {

// The keys in reading order, by the names screen readers give them.
const QStringList readingOrder = QStringLiteral("Backspace|Clear|OK|Cancel|"
                                                "Memory add|7|8|9|Divide|Square root|"
                                                "Memory store|4|5|6|Multiply|Percent|"
                                                "Memory recall|1|2|3|Subtract|Reciprocal|"
                                                "Memory clear|0|Change sign|Decimal separator|"
                                                "Add|Equals")
                                     .split(u'|');

// Gives a placeholder when nothing has the focus, so that a lost focus shows up as a readable
// mismatch in the comparison.
QString focusedName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name)
                 : QStringLiteral("(nothing)");
}

// What a screen reader finds as the display's value.
QString displayValue(QWidget *calculator)
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(calculator);
    // Looks at the window's direct children only; a display nested deeper would give "(no
    // display)".
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child->text(QAccessible::Name) == u"Display")
            return child->text(QAccessible::Value);
    }
    return QStringLiteral("(no display)");
}

// Presses `keys`, separated by spaces, on the focused widget: named keys ("Tab", "Shift+Tab",
// "Space", "Enter" on the keypad, "Return", "Esc", "Backspace", "Ctrl+Enter", "Ctrl+Return"),
// "Name*n" for n presses of one of them, anything else typed character by character. Stops
// once the window has closed.
void pressKeys(QWidget *window, const QString &keys)
{
    // Qt delivers Shift+Tab as Key_Backtab with Shift held, not as Key_Tab, hence the separate key
    // code. Lookup is case-sensitive: a misspelt name is not found and gets typed as text.
    static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
        {"Shift+Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Space", {Qt::Key_Space, Qt::NoModifier}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
        {"Return", {Qt::Key_Return, Qt::NoModifier}},
        {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
        {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}},
        {"Ctrl+Enter", {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}},
        {"Ctrl+Return", {Qt::Key_Return, Qt::ControlModifier}},
    };
    for (const QString &token : keys.split(u' ', Qt::SkipEmptyParts)) {
        // Checked between tokens, not between the repeats of one "Name*n" token.
        if (!window->isVisible())
            return;
        // The part before the first star decides: "Tab*6" gives "Tab", a named key, while "2*3"
        // gives "2", which is not in the table, so the whole token is typed and its star reaches
        // the calculator as multiplication.
        const QString name = token.section(u'*', 0, 0);
        if (!named.contains(name)) {
            QTest::keyClicks(QApplication::focusWidget(), token);
            continue;
        }
        const auto [key, modifiers] = named.value(name);
        // "Tab*6" gives 6 and a plain "Tab" gives 1; a star without a number after it gives 0, so
        // nothing is pressed.
        const int times = token.contains(u'*') ? token.section(u'*', 1).toInt() : 1;
        // The focused widget is asked for anew on each press, because a Tab moves the focus and
        // the next key has to go to the new one.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
}

// The defaults describe a closed window without focus, which is also what remains if the callback
// never fills it in.
struct Outcome
{
    QString display;
    QString focus;
    bool open = false;
};

// Opens the calculator with Button8, waits until it has the keyboard, presses `keys` and gives
// what the window shows then; a window left open is cancelled.
Outcome runCalculator(QWidget *button, const QString &keys)
{
    // Shared because the lambda captures by value: its copy of the pointer still refers to the
    // object read after the click.
    auto outcome = std::make_shared<Outcome>();
    Modal::whenOpen([=](QWidget *window) {
        // Keys are sent to the application's focus widget, so nothing may be pressed before this
        // window is active. On failure the display stays empty, which no row expects, so the row
        // fails.
        if (!QTest::qWaitForWindowActive(window)) {
            outcome->focus = QStringLiteral("(the window never became active)");
            window->close();
            return;
        }
        pressKeys(window, keys);
        // The state has to be read before the reject below, which would make every window look
        // closed.
        outcome->open = window->isVisible();
        outcome->display = displayValue(window);
        outcome->focus = outcome->open ? focusedName() : QString();
        // Cancelled, not accepted, so that the clean-up adds nothing to the text area; rows that
        // leave the window open expect no text.
        if (window->isVisible())
            qobject_cast<QDialog *>(window)->reject();
    });
    Modal::click(button);
    return *outcome;
}

} // namespace

void TestCalculatorKeyboard::tabWalksEveryKey()
{
    auto forward = std::make_shared<QStringList>();
    auto backward = std::make_shared<QStringList>();
    // If the window never becomes active both lists stay empty and the comparisons below fail.
    Modal::whenOpen([=](QWidget *window) {
        if (QTest::qWaitForWindowActive(window)) {
            forward->append(focusedName());
            for (qsizetype i = 0; i < readingOrder.size(); ++i) {
                pressKeys(window, "Tab");
                forward->append(focusedName());
            }
            for (qsizetype i = 0; i < readingOrder.size(); ++i) {
                pressKeys(window, "Shift+Tab");
                // Prepending turns the backward walk round into reading order, so it can be
                // compared with the same list.
                backward->prepend(focusedName());
            }
        }
        qobject_cast<QDialog *>(window)->reject();
    });
    Modal::click(form->Button8);

    // The focus starts on "=", goes round every key once and comes back to it.
    QCOMPARE(*forward, QStringList{"Equals"} + readingOrder);
    // The backward walk goes from "=" to Add first and ends on "=" again. Reversed, that is
    // Equals, then Backspace to Add: the reading order without its last entry, Equals.
    QCOMPARE(*backward, QStringList{"Equals"} + readingOrder.first(readingOrder.size() - 1));
}

void TestCalculatorKeyboard::focusIsVisible()
{
    auto looks = std::make_shared<QList<QImage>>();
    Modal::whenOpen([=](QWidget *window) {
        if (QTest::qWaitForWindowActive(window)) {
            QWidget *clear = nullptr;
            for (auto *key : window->findChildren<QPushButton *>()) {
                if (key->accessibleName() == u"Clear")
                    clear = key;
            }
            // The reference picture, taken while the focus is still on "=".
            looks->append(clear->grab().toImage());
            // From "=" the first Tab wraps to Backspace and the second reaches Clear.
            pressKeys(window, "Tab*2");
            // A null image marks that the focus went elsewhere, so this is reported apart from a
            // key that merely looks the same.
            looks->append(QApplication::focusWidget() == clear ? clear->grab().toImage()
                                                               : QImage());
            pressKeys(window, "Tab");
            looks->append(clear->grab().toImage());
        }
        qobject_cast<QDialog *>(window)->reject();
    });
    Modal::click(form->Button8);

    // Fewer than three pictures means the window never became active; this check also guards the
    // at() calls below.
    QCOMPARE(looks->size(), 3);
    QVERIFY2(!looks->at(1).isNull(), "two Tabs from \"=\" do not reach \"C\"");
    QVERIFY2(looks->at(1) != looks->at(0), "the focused key looks like the others");
    // Once the focus has moved on, the key must look exactly as before, with no trace of the focus
    // mark.
    QCOMPARE(looks->at(2), looks->at(0));
}

void TestCalculatorKeyboard::keySequences_data()
{
    // A new row counts its Tabs from "=", where the focus starts, along readingOrder.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("focus"); // empty once the window closed
    QTest::addColumn<QString>("text"); // what the command added to the text area

    QTest::newRow("focus starts on =") << ""
                                       << "0"
                                       << "Equals"
                                       << "";
    // Shift+Tab goes from "=" to Add, Space presses it, and the typed 3 and Enter complete 12 + 3
    // = 15 with the focus still on Add.
    QTest::newRow("Space presses the focused key") << "12 Shift+Tab Space 3 Enter"
                                                   << "15"
                                                   << "Add"
                                                   << "";
    QTest::newRow("Space on = at the start") << "7+8 Space"
                                             << "15"
                                             << "Equals"
                                             << "";
    // Six Tabs pass Backspace, Clear, OK, Cancel and Memory add and stop on 7; two presses give
    // 77.
    QTest::newRow("Space presses a digit key") << "Tab*6 Space Space"
                                               << "77"
                                               << "7"
                                               << "";
    QTest::newRow("Ctrl+Enter accepts") << "12+3 Enter Ctrl+Enter"
                                        << "15"
                                        << ""
                                        << "15\r\n";
    QTest::newRow("Ctrl+Return accepts; the pending + is dropped") << "2+3 Ctrl+Return"
                                                                   << "3"
                                                                   << ""
                                                                   << "3\r\n";
    QTest::newRow("Ctrl+Enter refused in the error state") << "1/0 Enter Ctrl+Enter"
                                                           << "Error"
                                                           << "Equals"
                                                           << "";
    // The refused Ctrl+Enter must leave the window open, or pressKeys would stop before Esc and
    // the display would still read Error.
    QTest::newRow("Esc clears the error, then Ctrl+Enter accepts")
        << "1/0 Enter Ctrl+Enter Esc Ctrl+Enter"
        << "0"
        << ""
        << "0\r\n";
    QTest::newRow("Space on OK accepts") << "42 Tab*3 Space"
                                         << "42"
                                         << ""
                                         << "42\r\n";
    QTest::newRow("Space on OK refused in the error state") << "1/0 Enter Tab*3 Space"
                                                            << "Error"
                                                            << "OK"
                                                            << "";
    QTest::newRow("Space on Cancel cancels") << "42 Tab*4 Space"
                                             << "42"
                                             << ""
                                             << "";
    // The Tab puts the focus on Backspace, so a result of 5 shows that Enter calculated instead of
    // pressing that key.
    QTest::newRow("Enter on a focused key is still =") << "2+3 Tab Enter"
                                                       << "5"
                                                       << "Backspace"
                                                       << "";
    QTest::newRow("Return on a focused key is still =") << "2*3 Shift+Tab Return"
                                                        << "6"
                                                        << "Add"
                                                        << "";
    QTest::newRow("Esc on a focused key clears and keeps the window") << "12 Tab*2 Esc"
                                                                      << "0"
                                                                      << "Clear"
                                                                      << "";
    // The focus is on Add, so 12 shows that the key deleted a digit wherever the focus was.
    QTest::newRow("Backspace on a focused key deletes a digit") << "123 Shift+Tab Backspace"
                                                                << "12"
                                                                << "Add"
                                                                << "";
}

void TestCalculatorKeyboard::keySequences()
{
    QFETCH(QString, keys);
    const Outcome outcome = runCalculator(form->Button8, keys);
    QTEST(outcome.display, "display");
    QTEST(outcome.focus, "focus");
    QFETCH(QString, focus);
    // An empty focus column stands for a closed window, so the expected open state is derived from
    // it and needs no column of its own.
    QCOMPARE(outcome.open, !focus.isEmpty());
    // Compares the whole text, not just an addition, and so depends on the form init provides for
    // each row.
    QTEST(form->Memo1->Lines->Text(), "text");
}

PLATFORM_TEST_MAIN(TestCalculatorKeyboard)

#include "tst_calculatorkeyboard.moc"
