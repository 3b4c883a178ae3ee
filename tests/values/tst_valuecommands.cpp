// SPDX-License-Identifier: MIT
#include "application/application.h"
#include "forms/formreader.h"
#include "modal.h"
#include "unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <memory>

// "Добавить дату" and "Показать калькулятор" driven through the main form as a Russian user
// would: the program starts under a Russian locale (see main), so dates read 28.01.2015 and
// the decimal separator is a comma.
class TestValueCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so a row starts
    // from the form made here. The tests count on that: they expect an empty memo and a calendar
    // that opens on 28 January 2015, whatever the row before them accepted.
    void init() { form = Modal::freshMainForm(); }

    void calendarWindow();
    void calendarAccepts_data();
    void calendarAccepts();
    void calendarCancels_data();
    void calendarCancels();
    void doubleClickOffTheDays_data();
    void doubleClickOffTheDays();
    void lastAcceptedDayCarriesOver();
    void appendRules_data();
    void appendRules();
    void appendDropsSelectionAndUndo();

    void calculatorWindow();
    void calculatorPicturesStandOut_data();
    void calculatorPicturesStandOut();
    void calculatorRuns_data();
    void calculatorRuns();

private:
    using Step = std::function<QString(QDialog *)>;
    // The step runs inside this call, while the dialog is open, so a step may capture the test's
    // local variables by reference.
    QString runDialog(QWidget *button, const Step &step);
    // The lines come joined by "\r\n", so expected texts are written with that break even where
    // the test typed a plain Return.
    QString memoText() const { return form->Memo1->Lines->Text(); }

    // Replaced by init() before each row. A pointer taken from it, such as a button or the memo,
    // is not to be kept from one row to the next.
    TL4_5_Tulimov_Form1 *form = nullptr;
};

namespace {

// The search covers all descendants and gives null when the dialog has no calendar. The helpers
// below use the result without a check, so they are for the calendar dialog only.
QCalendarWidget *calendarOf(QDialog *dialog)
{
    return dialog->findChild<QCalendarWidget *>();
}

// The days are drawn by an item view inside QCalendarWidget. The public interface does not offer
// it, so it is found by its type among the calendar's children.
QAbstractItemView *dayGridOf(QDialog *dialog)
{
    return calendarOf(dialog)->findChild<QAbstractItemView *>();
}

// A button by its caption; a calculator key that shows a picture by the name a screen reader
// gives it, in the language of the Russian user the test runs as.
QPushButton *buttonNamed(QDialog *dialog, const QString &name)
{
    // Only four names need translating. A name not in the table is compared as it stands, so "OK"
    // and "Cancel" are found by their accessible names and "7" by its caption, while "*" is looked
    // up as "Умножить". Captions are compared with their ampersand, as text() returns it.
    static const QHash<QString, QString> pictured{
        {"±", "Смена знака"}, {"*", "Умножить"}, {"-", "Минус"}, {"+", "Плюс"}};
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == name || button->accessibleName() == pictured.value(name, name))
            return button;
    }
    // Null tells the caller that there is no such button; pressKeys() turns it into a "no key"
    // failure.
    return nullptr;
}

// A label by the name a screen reader gives it.
QLabel *labelNamed(QDialog *dialog, const QString &name)
{
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->accessibleName() == name)
            return label;
    }
    return nullptr;
}

// The centre of the day grid's cell at `row` (0 is the row of day names) and `column`.
QPoint cellCentre(QDialog *dialog, int row, int column)
{
    // visualRect() answers in the coordinates of the grid's viewport, so the point has to be used
    // with the viewport and not with the grid or the dialog.
    QAbstractItemView *grid = dayGridOf(dialog);
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// The cell that shows `day` of the month on the page.
QPoint dayOfPage(QDialog *dialog, int day)
{
    // A page also shows the last days of the month before and the first of the month after.
    // Counting starts at the first cell that reads 1: January 2015 begins with 29, 30, 31, 1, so a
    // search for 29 passes over the first cell and stops at the one after 28.
    QAbstractItemModel *cells = dayGridOf(dialog)->model();
    bool inMonth = false;
    for (int row = 1; row < cells->rowCount(); ++row) {
        // Column 0 is a day because the calendar shows no week numbers, which calendarWindow()
        // checks.
        for (int column = 0; column < cells->columnCount(); ++column) {
            const int shown = cells->index(row, column).data().toInt();
            inMonth = inMonth || shown == 1;
            if (inMonth && shown == day)
                return cellCentre(dialog, row, column);
        }
    }
    // Reached for a day the month lacks, such as 30 in February. qFatal() ends the whole program,
    // so no point has to be returned.
    qFatal("day %d is not on the page", day);
}

// A double-click as the window system delivers it: press, release, press, double-click, release.
void doubleClick(QWidget *widget, QPoint pos = QPoint())
{
    // The events go to the top-level window and Qt itself finds the widget beneath the point, so
    // the position is mapped from the widget to its window. A null point stands for the widget's
    // centre, which means that the corner (0, 0) cannot be asked for.
    QWidget *window = widget->window();
    if (pos.isNull())
        pos = widget->rect().center();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, pos));
}

void clickDay(QDialog *dialog, int day)
{
    // dayOfPage() gives viewport coordinates, so the click is sent to the viewport.
    QTest::mouseClick(dayGridOf(dialog)->viewport(), Qt::LeftButton, {}, dayOfPage(dialog, day));
}

QToolButton *navigationButton(QDialog *dialog, const char *name)
{
    // `name` is the object name that Qt gives the button inside the calendar, not a caption. The
    // result is null if no tool button has it.
    return calendarOf(dialog)->findChild<QToolButton *>(QLatin1String(name));
}

QString differs(const char *what, const QString &actual, const QString &expected)
{
    // An empty text means equal, the same convention a step follows. The three values are put in
    // by one arg() call, so a "%" sign in a displayed text is not taken for a placeholder.
    return actual == expected
        ? QString()
        : QStringLiteral("%1 is \"%2\", not \"%3\"").arg(what, actual, expected);
}

} // namespace

// Clicks `button` on the main form and runs `step` on the dialog it opens. `step` gives a
// failure or an empty text; a dialog it leaves open is cancelled and counts as a failure.
QString TestValueCommands::runDialog(QWidget *button, const Step &step)
{
    // The text starts as a failure, so a click that opens nothing is reported without further
    // checks. It is shared with the callback rather than captured by reference, so it stays valid
    // even if the callback runs after this function has returned.
    auto failure = std::make_shared<QString>(QStringLiteral("no dialog opened"));
    Modal::whenOpen([=](QWidget *window) {
        auto *dialog = qobject_cast<QDialog *>(window);
        *failure = dialog ? step(dialog) : QStringLiteral("not a dialog");
        // The step's own failure is kept, and "stayed open" is noted only when the step found
        // nothing wrong. Closing the window here lets the click below come to its end.
        if (window->isVisible()) {
            if (failure->isEmpty())
                *failure = QStringLiteral("the dialog stayed open");
            window->close();
        }
    });
    // The step has to run before this call returns, because its result is read straight
    // afterwards.
    QTest::mouseClick(button, Qt::LeftButton);
    return *failure;
}

void TestValueCommands::calendarWindow()
{
    const QString failure = runDialog(form->Button7, [this](QDialog *dialog) -> QString {
        QCalendarWidget *calendar = calendarOf(dialog);
        QPushButton *ok = buttonNamed(dialog, "&ОК");
        QPushButton *cancel = buttonNamed(dialog, "Отмена");
        // The frames include the title bars, so the two windows are compared as the user sees
        // them. One pixel of difference is allowed below because the centre of a rectangle is
        // rounded to whole pixels.
        const QRect frame = dialog->frameGeometry();
        const QPoint ownerCentre = form->frameGeometry().center();
        QString wrong;
        if (dialog->windowTitle() != u"Select a date")
            wrong = "title " + dialog->windowTitle();
        else if (dialog->minimumSize() != dialog->maximumSize())
            wrong = "the window can be resized";
        else if (!calendar || !ok || !cancel)
            wrong = "a calendar or button is missing";
        else if (calendar->geometry() != QRect(0, 0, dialog->width(), dialog->height() - 32))
            wrong = "the calendar does not fill the window above a 32 pixel strip";
        else if (calendar->selectedDate() != QDate(2015, 1, 28) || calendar->monthShown() != 1
                 || calendar->yearShown() != 2015)
            wrong = "not opened on 28 January 2015";
        else if (calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader
                 || calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader
                 || !calendar->isNavigationBarVisible())
            wrong = "week numbers, day names or headings wrong";
        else if (!ok->isDefault())
            wrong = "OK is not the default button";
        else if (ok->mapTo(dialog, ok->rect().topRight()).x() < dialog->width() - 8
                 || cancel->mapTo(dialog, QPoint()).x() > 8
                 || ok->mapTo(dialog, QPoint()).y() < calendar->height())
            wrong = "OK is not at the right and cancel at the left of the strip";
        else if (ok->width() != 75 || cancel->width() != 75)
            wrong = QStringLiteral("buttons %1 and %2 wide, short captions give 75")
                        .arg(ok->width())
                        .arg(cancel->width());
        else if ((frame.center() - ownerCentre).manhattanLength() > 1)
            wrong = QStringLiteral("not centred over the main window: %1,%2 against %3,%4")
                        .arg(frame.center().x())
                        .arg(frame.center().y())
                        .arg(ownerCentre.x())
                        .arg(ownerCentre.y());
        // A step closes its dialog itself; a window left open would count as a failure even with
        // `wrong` empty.
        cancel->click();
        return wrong;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestValueCommands::calendarAccepts_data()
{
    // `way` picks the branch in calendarAccepts() and `line` is the date expected in the memo.
    // "alt" is not compared there: any way that is not recognised ends up pressing the
    // accelerator, so a new way needs a branch of its own.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("line");

    QTest::newRow("OK button") << "ok"
                               << "15.01.2015";
    QTest::newRow("Enter") << "enter"
                           << "15.01.2015";
    QTest::newRow("OK's accelerator") << "alt"
                                      << "15.01.2015";
    QTest::newRow("double-click on a day") << "double-click"
                                           << "20.01.2015";
    // The page starts on Monday 29 December 2014 in a Russian calendar.
    QTest::newRow("double-click on a greyed day") << "double-click greyed"
                                                  << "29.12.2014";
    // The day names are not a day to choose, so the date accepted is the one selected on opening.
    QTest::newRow("double-click on the day names") << "double-click day names"
                                                   << "28.01.2015";
}

void TestValueCommands::calendarAccepts()
{
    QFETCH(QString, way);
    const QString failure = runDialog(form->Button7, [&](QDialog *dialog) {
        QWidget *grid = dayGridOf(dialog)->viewport();
        if (way == u"double-click") {
            doubleClick(grid, dayOfPage(dialog, 20));
        } else if (way == u"double-click greyed") {
            // Row 1 is the first week and column 0 its Monday, which belongs to December on this
            // page.
            doubleClick(grid, cellCentre(dialog, 1, 0));
        } else if (way == u"double-click day names") {
            // Row 0 holds the day names; column 3 is merely one of them.
            doubleClick(grid, cellCentre(dialog, 0, 3));
        } else {
            // The other three ways accept a day already chosen, so 15 is selected first. It
            // differs from the 28th on opening, which shows that the click counted.
            clickDay(dialog, 15);
            if (way == u"ok")
                buttonNamed(dialog, "&ОК")->click();
            else if (way == u"enter")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, dialog, Qt::Key(u'О'), QStringLiteral("О"),
                                    Qt::AltModifier);
        }
        // An accelerator presses its button with a short animation.
        (void)QTest::qWaitFor([dialog] { return !dialog->isVisible(); });
        // The result of the wait is dropped because runDialog() reports a dialog that is still
        // open.
        return QString();
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QFETCH(QString, line);
    QCOMPARE(memoText(), line + "\r\n");
    // The date is a count of days whose fraction is the time of day. The 28th is 42032, so 15
    // January is 42019; a value such as 42019.5 would fail here, although its date reads the same.
    const double date = form->CalendarDialog1->Date;
    QCOMPARE(date, std::trunc(date));
}

void TestValueCommands::calendarCancels_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void TestValueCommands::calendarCancels()
{
    QFETCH(QString, way);
    QString failure = runDialog(form->Button7, [&](QDialog *dialog) {
        // Another day is selected before cancelling, so that a dialog which stored the choice at
        // once would be caught by the checks on the memo and the date.
        clickDay(dialog, 15);
        if (way == u"button")
            buttonNamed(dialog, "Отмена")->click();
        else if (way == u"esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            dialog->close();
        return QString();
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString());
    // 42032 is 28 January 2015 as a count of days, the date the dialog opened on.
    QCOMPARE(form->CalendarDialog1->Date, 42032.0);

    // The same form opens the dialog a second time, which shows that the cancelled 15th is kept
    // neither in the component nor in the calendar. Accepting without a click then has to add the
    // 28th.
    failure = runDialog(form->Button7, [](QDialog *dialog) {
        const QString wrong = calendarOf(dialog)->selectedDate() == QDate(2015, 1, 28)
            ? QString()
            : QStringLiteral("the cancelled choice came back");
        buttonNamed(dialog, "&ОК")->click();
        return wrong;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString("28.01.2015\r\n"));
}

void TestValueCommands::doubleClickOffTheDays_data()
{
    // "title" has a branch of its own in the test; the other targets are object names that go
    // directly to navigationButton().
    QTest::addColumn<QString>("target");
    QTest::newRow("title") << "title";
    QTest::newRow("month name") << "qt_calendar_monthbutton";
    QTest::newRow("year") << "qt_calendar_yearbutton";
    QTest::newRow("previous month arrow") << "qt_calendar_prevmonth";
    QTest::newRow("next month arrow") << "qt_calendar_nextmonth";
}

void TestValueCommands::doubleClickOffTheDays()
{
    QFETCH(QString, target);
    // The month name opens its menu of months on the press; close whatever pops up.
    QTimer popupCloser;
    connect(&popupCloser, &QTimer::timeout, this, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The timer repeats and also fires in nested event loops, so a popup that holds up the
    // double-click is closed while the step is still waiting on it. It has to run before the
    // dialog opens.
    popupCloser.start(20);

    const QString failure = runDialog(form->Button7, [&](QDialog *dialog) {
        if (target == u"title") {
            // The bare part of the bar lies between the previous month arrow and the month name,
            // and its middle is the target: with the arrow ending at 30 and the name starting at
            // 90, x is 60. Both buttons' positions count from the bar, their parent.
            QWidget *bar = calendarOf(dialog)->findChild<QWidget *>("qt_calendar_navigationbar");
            const int left = navigationButton(dialog, "qt_calendar_prevmonth")->geometry().right();
            const int right = navigationButton(dialog, "qt_calendar_monthbutton")->x();
            doubleClick(bar, QPoint((left + right) / 2, bar->height() / 2));
        } else {
            doubleClick(navigationButton(dialog, qPrintable(target)));
        }
        // A close that was only queued by the double-click has to happen before visibility is
        // checked, or it would be missed.
        Modal::handleQueuedEvents();
        const QString wrong = dialog->isVisible() ? QString() : QStringLiteral("it closed");
        // Rejecting ends the dialog without accepting a date, so the checks on the memo and the
        // date below see only what the double-click did.
        dialog->reject();
        return wrong;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString());
    QCOMPARE(form->CalendarDialog1->Date, 42032.0);
}

void TestValueCommands::lastAcceptedDayCarriesOver()
{
    QString failure = runDialog(form->Button7, [](QDialog *dialog) {
        // Fourteen months on from January 2015 is March 2016: twelve lead to January 2016 and two
        // more to March. The way there crosses the end of a year.
        for (int month = 0; month < 14; ++month)
            QTest::mouseClick(navigationButton(dialog, "qt_calendar_nextmonth"), Qt::LeftButton);
        clickDay(dialog, 1);
        buttonNamed(dialog, "&ОК")->click();
        return QString();
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString("01.03.2016\r\n"));

    failure = runDialog(form->Button7, [](QDialog *dialog) {
        QCalendarWidget *calendar = calendarOf(dialog);
        const QString wrong = calendar->selectedDate() == QDate(2016, 3, 1)
                && calendar->monthShown() == 3 && calendar->yearShown() == 2016
            ? QString()
            : QStringLiteral("not opened on 1 March 2016");
        // A day is chosen and then cancelled, so the checks below show that the accepted 1 March
        // outlasts a later cancelled choice.
        clickDay(dialog, 9);
        buttonNamed(dialog, "Отмена")->click();
        return wrong;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString("01.03.2016\r\n"));
    QCOMPARE(DateTimeToQDate(form->CalendarDialog1->Date), QDate(2016, 3, 1));
}

void TestValueCommands::appendRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // The new line starts on a line of its own, and a break is put before it only where one is
    // lacking: "abc" gets one, "abc\n" does not, and an empty memo gets no blank line at the top.
    // A blank line that the user left is kept.
    QTest::newRow("empty") << ""
                           << "28.01.2015\r\n";
    QTest::newRow("no final line break") << "abc"
                                         << "abc\r\n28.01.2015\r\n";
    QTest::newRow("one final line break") << "abc\n"
                                          << "abc\r\n28.01.2015\r\n";
    QTest::newRow("a blank line at the end") << "abc\n\n"
                                             << "abc\r\n\r\n28.01.2015\r\n";
}

void TestValueCommands::appendRules()
{
    QFETCH(QString, typed);
    form->Memo1->setFocus();
    // The text goes in through key events, as a user types it, so a line break has to be sent as
    // the Return key.
    for (QChar c : typed) {
        if (c == u'\n')
            QTest::keyClick(form->Memo1, Qt::Key_Return);
        else
            QTest::keyClicks(form->Memo1, QString(c));
    }
    const QString failure = runDialog(form->Button7, [](QDialog *dialog) {
        buttonNamed(dialog, "&ОК")->click();
        return QString();
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTEST(memoText(), "text");
    // The caret ends on the empty line after the new one, nothing selected.
    const TMemo *memo = form->Memo1;
    QVERIFY(!memo->hasSelection());
    // The end of the text and the last line are checked separately: the first places the caret by
    // character, the second by line.
    QCOMPARE(memo->cursorPosition(), memo->store().size());
    QCOMPARE(memo->store().lineAt(memo->cursorPosition()), memo->store().lineCount() - 1);
}

void TestValueCommands::appendDropsSelectionAndUndo()
{
    form->Memo1->setFocus();
    QTest::keyClicks(form->Memo1, "abc");
    // With everything selected, text inserted in the ordinary way would replace "abc". The
    // expected memo keeps it, so the line has to be added at the end whatever is selected.
    QTest::keyClick(form->Memo1, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(form->Memo1->hasSelection());
    QString failure = runDialog(form->Button8, [](QDialog *dialog) {
        QTest::keyClicks(dialog, "12");
        buttonNamed(dialog, "OK")->click();
        return QString();
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString("abc\r\n12\r\n"));
    QVERIFY(!form->Memo1->hasSelection());

    // Undo cannot take the new line away again.
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
    // Only the end is checked, which leaves open whether Ctrl+Z does something to the text typed
    // before.
    QVERIFY(memoText().endsWith("\r\n12\r\n"));
}

void TestValueCommands::calculatorWindow()
{
    const QString failure = runDialog(form->Button8, [](QDialog *dialog) -> QString {
        QString wrong;
        QLabel *display = labelNamed(dialog, "Табло");
        QLabel *memory = labelNamed(dialog, "Память");
        const QStringList captions{"0",  "1", "2",  "3",  "4",  "5",  "6",    "7",     "8",   "9",
                                   "±",  ",", "/",  "*",  "-",  "+",  "sqrt", "%",     "1/x", "=",
                                   "<-", "C", "MP", "MS", "MR", "MC", "OK",   "Cancel"};
        // These keys have an icon and no caption, and the others a caption and no icon. The loop
        // below checks both halves: "±" must have an empty text and an icon, "7" a text and no
        // icon.
        const QStringList pictured{"±", "*", "-", "+", "OK", "Cancel"};
        // The available area leaves out the space that task bars and panels take, so the centre
        // can differ from that of the whole screen.
        const QRect screen = dialog->screen()->availableGeometry();
        if (dialog->windowTitle() != u"Calculator")
            wrong = "title " + dialog->windowTitle();
        else if (dialog->size() != QSize(242, 159)
                 || dialog->minimumSize() != dialog->maximumSize())
            wrong = "not a fixed 242 x 159 window";
        else if ((dialog->frameGeometry().center() - screen.center()).manhattanLength() > 2)
            wrong = "not centred on the screen";
        else if (!display || !memory || display->text() != u"0" || !memory->text().isEmpty())
            wrong = "display or memory indicator wrong at the start";
        else if (!(display->alignment() & Qt::AlignRight)
                 || display->palette().color(display->backgroundRole()) != Qt::white)
            wrong = "the display is not white and right-aligned";
        for (const QString &caption : captions) {
            // The first mismatch is the one reported, be it from the window checks above or from
            // an earlier key.
            if (!wrong.isEmpty())
                break;
            QPushButton *key = buttonNamed(dialog, caption);
            if (!key)
                wrong = "no key " + caption;
            else if (pictured.contains(caption) != key->text().isEmpty()
                     || pictured.contains(caption) == key->icon().isNull())
                wrong = "picture or caption wrong on " + caption;
            else if (!key->font().bold() || key->font().pointSize() != 8)
                wrong = "not a bold 8-point key: " + caption;
            else if (!dialog->rect().contains(key->geometry()))
                wrong = "outside the window: " + caption;
        }
        buttonNamed(dialog, "Cancel")->click();
        return wrong;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memoText(), QString());
}

namespace {

// The contrast of two colours as WCAG 2 measures it, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b)
{
    // Each channel is turned from its sRGB value into linear light and then weighted by how bright
    // the eye finds it. The weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor &c) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        const double channels[] = {c.redF(), c.greenF(), c.blueF()};
        for (int i = 0; i < 3; ++i) {
            const double v = channels[i];
            sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21, and the 0.05 also keeps the division from meeting a zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Breeze Dark's colours, as Qt's KDE theme reads them from kdeglobals.
QPalette breezeDark()
{
    // The constructor takes the button colour and then the window colour and derives the other
    // roles from them. The text roles and the base are then set on top, for every colour group.
    QPalette dark(QColor(0x31, 0x36, 0x3b), QColor(0x2a, 0x2e, 0x32));
    const QColor text(0xfc, 0xfc, 0xfc);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
        dark.setColor(role, text);
    dark.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    return dark;
}

// How a key's picture stands out as drawn: its ink is the pixel that differs most from the key
// drawn without it, and it must stand out from every colour the key has beneath the picture.
// Gives the key's name and the failure, or an empty text.
QString pictureStandsOut(QPushButton *key)
{
    const QImage drawn = key->grab().toImage();
    const QIcon picture = key->icon();
    // The key is drawn a second time without its icon, so the two images differ just where the
    // picture is. The icon is put back afterwards, as the dialog is still in use.
    key->setIcon(QIcon());
    const QImage bare = key->grab().toImage();
    key->setIcon(picture);
    // Only the centred square of the icon's size is compared. The icon size is in logical pixels
    // and the image in device pixels, so the two match at a device pixel ratio of 1.
    QRect square(QPoint(), key->iconSize());
    square.moveCenter(drawn.rect().center());
    QColor ink;
    // A contrast ratio is at least 1, so the first pixel already sets the ink. A key whose picture
    // cannot be seen ends with a ratio of 1 and fails below.
    double farthest = 0;
    QList<QColor> beneath;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            beneath << bare.pixelColor(x, y);
            if (const double c = contrastRatio(drawn.pixelColor(x, y), beneath.last());
                c > farthest) {
                farthest = c;
                ink = drawn.pixelColor(x, y);
            }
        }
    }
    // Of all the colours beneath, the one closest to the ink decides. On a key shaded from light
    // to dark, the picture has to stand out even where it does so least.
    QColor background = beneath.first();
    for (const QColor &color : beneath) {
        if (contrastRatio(ink, color) < contrastRatio(ink, background))
            background = color;
    }
    const QString name = key->accessibleName();
    const double ratio = contrastRatio(ink, background);
    // 4.5 to 1 is the least contrast WCAG 2 asks of normal text at level AA.
    if (ratio < 4.5) {
        return QStringLiteral("%1: %2 on %3, %4:1")
            .arg(name, ink.name(), background.name())
            .arg(ratio, 0, 'f', 2);
    }
    // Cancel's cross stays red, OK's tick green, lightened or darkened as need be.
    const int hue = ink.hslHue();
    // Red lies on both sides of 0 on the hue circle, so 350 and 5 both pass. A grey has no hue and
    // gives -1, which the first condition keeps out. Green is taken as less than 15 degrees from
    // 120.
    const bool red = hue >= 0 && (hue < 15 || hue > 345) && ink.hslSaturationF() > 0.5;
    const bool green = hue > 105 && hue < 135 && ink.hslSaturationF() > 0.5;
    if ((name == u"Cancel" && !red) || (name == u"OK" && !green))
        return QStringLiteral("%1: not its colour but %2").arg(name, ink.name());
    return {};
}

} // namespace

void TestValueCommands::calculatorPicturesStandOut_data()
{
    // `opened` is the application's palette when the dialog is created and `shown` the one set
    // while it is open. Rows where the two differ test that the pictures follow a change of theme.
    QTest::addColumn<QPalette>("opened");
    QTest::addColumn<QPalette>("shown");

    const QPalette light = QApplication::style()->standardPalette();
    QTest::newRow("light") << light << light;
    QTest::newRow("Breeze Dark") << breezeDark() << breezeDark();
    QTest::newRow("the theme turns dark while it is open") << light << breezeDark();
    QTest::newRow("and light again") << breezeDark() << light;
}

// The keys that show a picture (±, *, -, +, OK and Cancel) are as readable as captions on light
// themes and dark ones.
void TestValueCommands::calculatorPicturesStandOut()
{
    QFETCH(QPalette, opened);
    QFETCH(QPalette, shown);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(opened);
    const QString failure = runDialog(form->Button8, [&shown](QDialog *dialog) -> QString {
        QApplication::setPalette(shown);
        QStringList wrong;
        int pictured = 0;
        for (QPushButton *key : dialog->findChildren<QPushButton *>()) {
            if (key->icon().isNull())
                continue;
            ++pictured;
            if (const QString failed = pictureStandsOut(key); !failed.isEmpty())
                wrong << failed;
        }
        // Keys without an icon are skipped above, so one that lost its picture would go unnoticed
        // without this count.
        if (pictured != 6)
            wrong << QStringLiteral("%1 keys with pictures").arg(pictured);
        dialog->reject();
        return wrong.join(u'\n');
    });
    // Restored before the check, because a failing QVERIFY2 returns at once and would leave the
    // test's palette to the tests that follow.
    QApplication::setPalette(before);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

namespace {

// Carries out `keys` in a calculator window, separated by spaces: a key's caption clicks that
// key; "@Esc", "@Enter" and "@Backspace" press those keys and "@text" types text; "?text"
// checks the display, "!M" and "!-" the memory indicator, "!open" that the window is open;
// "close" uses the close box.
QString pressKeys(QDialog *calculator, const QString &keys)
{
    static const QHash<QString, Qt::Key> named{
        {"@Esc", Qt::Key_Escape}, {"@Enter", Qt::Key_Return}, {"@Backspace", Qt::Key_Backspace}};
    QLabel *display = labelNamed(calculator, "Табло");
    QLabel *memory = labelNamed(calculator, "Память");
    // Spaces separate the tokens, so "@text" cannot type a space.
    for (const QString &token : keys.split(u' ', Qt::SkipEmptyParts)) {
        QString wrong;
        if (token.startsWith(u'?')) {
            wrong = differs("the display", display->text(), token.mid(1));
        } else if (token == u"!M" || token == u"!-") {
            wrong = differs("the memory indicator", memory->text(), token == u"!M" ? "M" : "");
        } else if (token == u"!open") {
            wrong = calculator->isVisible() ? QString() : QStringLiteral("the window closed");
        } else if (token == u"close") {
            calculator->close();
        } else if (named.contains(token)) {
            // The named keys are looked up before the general "@" case; otherwise "@Esc" would be
            // typed as the letters E, s and c.
            QTest::keyClick(calculator, named.value(token));
        } else if (token.startsWith(u'@')) {
            QTest::keyClicks(calculator, token.mid(1));
        } else if (QPushButton *key = buttonNamed(calculator, token)) {
            QTest::mouseClick(key, Qt::LeftButton);
        } else {
            wrong = "no key " + token;
        }
        // The rest of the keys are not pressed once a token fails, and the token leads the message
        // to show how far the run came.
        if (!wrong.isEmpty())
            return token + ": " + wrong;
    }
    return QString();
}

} // namespace

void TestValueCommands::calculatorRuns_data()
{
    // Each text in `runs` is one opening of the calculator on the same form, so what an accepted
    // run leaves behind is seen by the next. `text` is the memo after the last run.
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("text");

    QTest::newRow("first use accepted at once") << QStringList{"?0 OK"} << "0\r\n";
    QTest::newRow("1 / 3 =, then 7 replaces it")
        << QStringList{"1 / 3 = OK", "?0,333333333333333 7 ?7 OK"} << "0,333333333333333\r\n7\r\n";
    QTest::newRow("pending operation not carried out") << QStringList{"2 + 3 OK"} << "3\r\n";
    // On an error, OK leaves the window open and digits are ignored until C clears the display to
    // 0. Nothing reaches the memo, since the run ends with Cancel.
    QTest::newRow("error refuses OK")
        << QStringList{"1 / 0 = ?Error OK !open ?Error 5 ?Error C ?0 Cancel"} << "";
    // The display keeps the zero as typed, while the accepted number is written without it. The
    // check after OK reads the label of the dialog that has just closed.
    QTest::newRow("typed 1,50") << QStringList{"1 , 5 0 ?1,50 OK ?1,5"} << "1,5\r\n";
    // Enter works out the value, turning 1,50 into 1,5, and does not close the window. A point
    // typed on the keyboard counts as the decimal comma.
    QTest::newRow("typed with the keyboard")
        << QStringList{"@1,50 ?1,50 @Enter ?1,5 @2.5 OK"} << "2,5\r\n";
    QTest::newRow("ten to the 20th")
        << QStringList{"@100000000000*1000000000= ?1E20 OK"} << "1E20\r\n";
    // This row and the next lie on either side of a change of notation: a millionth is written
    // with an exponent, a hundred-thousandth as a plain decimal.
    QTest::newRow("minus one millionth") << QStringList{"1 ± @/1000000= OK"} << "-1E-6\r\n";
    QTest::newRow("0,00001") << QStringList{"@,00001 OK"} << "0,00001\r\n";
    // The first run stores 5 and is accepted. The second clears the memory but is cancelled, so
    // the third finds the indicator lit again and MR brings back 5.
    QTest::newRow("memory kept from accepted runs only")
        << QStringList{"!- 5 MS !M OK", "!M 3 MP MC !- Cancel", "!M MR ?5 OK"} << "5\r\n5\r\n";
    QTest::newRow("Esc clears without closing") << QStringList{"1 2 @Esc ?0 !open 4 OK"} << "4\r\n";
    QTest::newRow("Backspace and <-") << QStringList{"1 2 3 @Backspace ?12 <- ?1 OK"} << "1\r\n";
    // The 7 is dropped with the closed window, so the third run opens on 5 from the first, and
    // accepting that adds a second 5.
    QTest::newRow("close box cancels") << QStringList{"5 OK", "7 close", "?5 OK"} << "5\r\n5\r\n";
}

void TestValueCommands::calculatorRuns()
{
    QFETCH(QStringList, runs);
    for (const QString &keys : runs) {
        const QString failure = runDialog(form->Button8, [&](QDialog *dialog) {
            const QString wrong = pressKeys(dialog, keys);
            // A failed run leaves the calculator open at the token that failed, so it is rejected
            // here and adds nothing to the memo.
            if (!wrong.isEmpty())
                dialog->reject();
            return wrong;
        });
        // The first failing run ends the row, and the message names its keys, because a row can
        // hold several runs.
        QVERIFY2(failure.isEmpty(), qPrintable(keys + " -> " + failure));
    }
    QTEST(memoText(), "text");
}

int main(int argc, char *argv[])
{
    // The regional settings are read when the program starts: start it as a Russian user.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    // Created after the locale is set and before the test object, so the application also outlives
    // it.
    TApplication app(argc, argv);
    // Set before qExec() starts, and so before init() asks for the first form.
    RequireDerivedFormResource = true;
    app.Initialize();
    TestValueCommands tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_valuecommands.moc"
