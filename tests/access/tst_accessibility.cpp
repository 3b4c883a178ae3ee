// SPDX-License-Identifier: MIT
// What a screen reader finds, through Qt's accessibility interfaces: the main window, its heading,
// text and picture areas, the units a screen reader walks their texts by, the calculator's keys
// and display, the font dialog's lists, the calendar's controls and days, the colour dialog's
// grids and the message boxes' icons and focus.

#include "dialogs/calculatordisplay.h"
#include "filecommand.h"
#include "graphics/font.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "testmain.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QColorDialog>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindow();
    void pictureDescription_data();
    void pictureDescription();
    void textUnits_data();
    void textUnits();
    void textAttributes();
    void calculatorKeys();
    void calculatorDisplay_data();
    void calculatorDisplay();
    void fontDialogLists();
    void calendarControls();
    void calendarDays();
    void colorGrids();
    void messageBoxFocus_data();
    void messageBoxFocus();

private:
    TL4_5_Tulimov_Form1 *form = nullptr;
    QTemporaryDir folder;
};

namespace {

struct Event
{
    QAccessible::Event type;
    QObject *object;
    QString text;
};

// The events assistive technologies were sent, from init on.
QList<Event> events;

void recordEvent(QAccessibleEvent *event)
{
    QString text;
    if (event->type() == QAccessible::ValueChanged)
        text = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
    else if (event->type() == QAccessible::TextUpdated)
        text = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
    else if (event->type() == QAccessible::Focus || event->type() == QAccessible::NameChanged
             || event->type() == QAccessible::ObjectShow) {
        // What the focus moved to (a cell of a grid, say), the new name, or what appeared.
        if (QAccessibleInterface *target = event->accessibleInterface())
            text = target->text(QAccessible::Name);
    }
    events.append({event->type(), event->object(), text});
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The accessible descendant of `window` called `name`, as a screen reader would find it.
QAccessibleInterface *findNamed(QAccessibleInterface *root, const QString &name)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The accessible descendants of `root` in the given role, depth first.
QList<QAccessibleInterface *> findRole(QAccessibleInterface *root, QAccessible::Role role)
{
    QList<QAccessibleInterface *> found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (child->role() == role)
            found.append(child);
        found += findRole(child, role);
    }
    return found;
}

// The tables of cells among the descendants of `root` (the calendar is a table itself, without
// cells of its own: its day grid holds them).
QList<QAccessibleInterface *> findTables(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> tables = findRole(root, QAccessible::Table);
    tables.removeIf([](QAccessibleInterface *table) { return !table->tableInterface(); });
    return tables;
}

// The name the last event of `type` about `object` carried.
QString lastEventText(QAccessible::Event type, const QObject *object)
{
    for (auto e = events.crbegin(); e != events.crend(); ++e) {
        if (e->type == type && e->object == object)
            return e->text;
    }
    return QStringLiteral("(no event)");
}

// Opens the dialog behind `button`, gives it to `step` and closes it if `step` left it open.
void inDialog(QWidget *button, const std::function<void(QWidget *)> &step)
{
    Modal::whenOpen([step](QWidget *window) {
        step(window);
        if (window->isVisible())
            window->close();
    });
    Modal::click(button);
}

} // namespace

void TestAccessibility::initTestCase()
{
    // Qt sends accessibility events only while assistive technology listens; on the offscreen
    // platform nothing does, so the test listens itself, as Qt's own tests do.
    QPlatformAccessibility *platform
        = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QVERIFY(folder.isValid());
    // No MyText.txt here: "Открыть текстовый файл №2" shows a message box.
    QVERIFY(QDir::setCurrent(folder.path()));
}

void TestAccessibility::init()
{
    form = Modal::freshMainForm();
    events.clear();
    QAccessible::installUpdateHandler(recordEvent);
}

void TestAccessibility::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
}

void TestAccessibility::mainWindow()
{
    QAccessibleInterface *window = accessible(form);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name),
             "Лаб 4.5. Выполнил Тулимов Т.Т., группа 31-И, Работа с диалогами");

    QAccessibleInterface *heading = accessible(form->Label1);
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), "Работа с диалогами");

    QCOMPARE(accessible(form->Memo1)->role(), QAccessible::EditableText);
    QCOMPARE(accessible(form->Memo1)->text(QAccessible::Name), "Text");

    QAccessibleInterface *picture = accessible(form->Image1);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), "Picture");
    QCOMPARE(picture->text(QAccessible::Description), "No picture");
    QVERIFY(picture->imageInterface());
    QCOMPARE(picture->imageInterface()->imageDescription(), "No picture");
    // A screen reader reaches both areas from the window.
    QCOMPARE(findNamed(window, "Text"), accessible(form->Memo1));
    QCOMPARE(findNamed(window, "Picture"), picture);
}

void TestAccessibility::pictureDescription_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("description");

    QTest::newRow("640 x 480") << QSize(640, 480) << "photo.png, 640 by 480 pixels";
    QTest::newRow("one row") << QSize(3, 1) << "photo.png, 3 by 1 pixel";
}

void TestAccessibility::pictureDescription()
{
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder.filePath("photo.png");
    QVERIFY(image.save(path));

    QCOMPARE(runFileCommand(form->Button9, path), QString());
    QAccessibleInterface *picture = accessible(form->Image1);
    QTEST(picture->text(QAccessible::Description), "description");
    QTEST(picture->imageInterface()->imageDescription(), "description");
    // The picture is drawn over the whole area.
    QCOMPARE(picture->imageInterface()->imageSize(), form->Image1->size());
    QVERIFY(std::any_of(events.cbegin(), events.cend(), [this](const Event &e) {
        return e.type == QAccessible::DescriptionChanged && e.object == form->Image1;
    }));
}

void TestAccessibility::textUnits_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QAccessible::TextBoundaryType>("type");
    // The unit at each offset from 0 to the text's length, as start-end.
    QTest::addColumn<QString>("units");

    const auto both = [](const char *name, const QString &text, QAccessible::TextBoundaryType type,
                         const QString &units) {
        QTest::addRow("text area: %s", name) << false << text << type << units;
        QTest::addRow("display: %s", name) << true << text << type << units;
    };
    // A screen reader asks for the word at the end of a text that does not end in a break.
    both("words, no final break", "One. Two", QAccessible::WordBoundary,
         "0-3 0-3 0-3 3-5 3-5 5-8 5-8 5-8 5-8");
    both("words between spaces", "a  b ", QAccessible::WordBoundary, "0-1 1-3 1-3 3-4 4-5 4-5");
    both("characters", "Ab\u0301c", QAccessible::CharBoundary, "0-1 1-3 1-3 3-4 none");
    both("sentences, final break", "One. Two\n", QAccessible::SentenceBoundary,
         "0-5 0-5 0-5 0-5 0-5 5-9 5-9 5-9 5-9 5-9");
    both("lines", "ab\ncd", QAccessible::LineBoundary, "0-3 0-3 0-3 3-5 3-5 3-5");
    both("lines, final break", "ab\n", QAccessible::LineBoundary, "0-3 0-3 0-3 3-3");
    both("paragraphs", "a\n\nb", QAccessible::ParagraphBoundary, "0-2 0-2 2-3 3-4 3-4");
    both("no boundary", "ab c", QAccessible::NoBoundary, "0-4 0-4 0-4 0-4 0-4");
    both("one number", "0.333333333333333", QAccessible::WordBoundary,
         QStringList(18, "0-17").join(u' '));
    both("one digit", "0", QAccessible::WordBoundary, "0-1 0-1");
    both("empty, words", "", QAccessible::WordBoundary, "none");
    both("empty, sentences", "", QAccessible::SentenceBoundary, "none");
    both("empty, characters", "", QAccessible::CharBoundary, "none");
    both("empty, lines", "", QAccessible::LineBoundary, "0-0");
}

void TestAccessibility::textUnits()
{
    QFETCH(bool, onDisplay);
    QFETCH(QString, text);
    QFETCH(QAccessible::TextBoundaryType, type);
    QFETCH(QString, units);

    CalculatorDisplay display;
    display.setValueText(text);
    form->Memo1->replaceText(0, form->Memo1->store().size(), text);
    QAccessibleInterface *widget
        = accessible(onDisplay ? static_cast<QObject *>(&display) : form->Memo1);
    QAccessibleTextInterface *t = widget->textInterface();
    QVERIFY(t);
    const int length = int(text.size());
    QCOMPARE(t->characterCount(), length);

    struct Unit
    {
        QString text;
        int start;
        int end;
        QString span() const
        {
            return start < 0 ? QStringLiteral("none") : QStringLiteral("%1-%2").arg(start).arg(end);
        }
    };
    using Finder = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int *,
                                                         int *) const;
    const auto ask = [&](Finder finder, int offset) {
        Unit unit;
        unit.text = (t->*finder)(offset, type, &unit.start, &unit.end);
        return unit;
    };
    const auto at = &QAccessibleTextInterface::textAtOffset;
    const auto before = &QAccessibleTextInterface::textBeforeOffset;
    const auto after = &QAccessibleTextInterface::textAfterOffset;

    QStringList found;
    for (int offset = 0; offset <= length; ++offset) {
        const Unit here = ask(at, offset);
        found.append(here.span());
        const Unit previous = ask(before, offset);
        const Unit next = ask(after, offset);
        for (const Unit &unit : {here, previous, next}) {
            if (unit.start < 0) {
                QCOMPARE(unit.end, -1);
                QVERIFY(unit.text.isEmpty());
            } else {
                QVERIFY(0 <= unit.start && unit.start <= unit.end && unit.end <= length);
                QCOMPARE(unit.text, text.mid(unit.start, unit.end - unit.start));
            }
        }
        // The units tile the text: the one before ends where this one starts (at the end, where
        // no character is, the last one ends there), the one after starts where it ends.
        const int start = here.start >= 0 ? here.start : length;
        if (start > 0)
            QCOMPARE(previous.end, start);
        else
            QCOMPARE(previous.start, -1);
        if (here.start >= 0 && here.end < length)
            QCOMPARE(next.start, here.end);
    }
    QCOMPARE(found.join(u' '), units);
    // -1 stands for the end; offsets outside the text have no unit.
    QCOMPARE(ask(at, -1).span(), ask(at, length).span());
    for (Finder finder : {at, before, after}) {
        QCOMPARE(ask(finder, -2).span(), "none");
        QCOMPARE(ask(finder, length + 1).span(), "none");
    }
}

void TestAccessibility::textAttributes()
{
    TFont font;
    font.Name = "Liberation Serif";
    font.Height = -16;
    font.Style = TFont::fsBold | TFont::fsItalic | TFont::fsUnderline;
    font.Color = 0x0000FF;
    form->Memo1->SetFont(font);
    form->Memo1->SetColor(0xFF0000);
    form->Memo1->replaceText(0, form->Memo1->store().size(), u"Two words");
    QAccessibleTextInterface *text = accessible(form->Memo1)->textInterface();

    // The whole text looks one way, the end and the caret's offset included.
    const QString size = QString::number(16 * 72.0 / form->Memo1->logicalDpiY());
    for (int offset : {0, 4, 9, -1, -2}) {
        int start = 0;
        int end = 0;
        QCOMPARE(text->attributes(offset, &start, &end),
                 "font-family:\"Liberation Serif\";font-size:" + size
                     + "pt;font-weight:bold;font-style:italic;text-underline-style:solid;"
                       "text-underline-type:single;color:rgb(255,0,0);"
                       "background-color:rgb(0,0,255);");
        QCOMPARE(start, 0);
        QCOMPARE(end, 9);
    }
    int start = 0;
    int end = 0;
    QCOMPARE(text->attributes(10, &start, &end), QString());
    QCOMPARE(start, -1);
    QCOMPARE(end, -1);

    // The calculator's display: black on white.
    auto displayed = std::make_shared<QString>(QStringLiteral("no display"));
    inDialog(form->Button8, [displayed](QWidget *window) {
        if (QAccessibleInterface *line = findNamed(accessible(window), "Display")) {
            int from = 0;
            int to = 0;
            *displayed = line->textInterface()->attributes(0, &from, &to);
        }
    });
    QVERIFY2(displayed->endsWith(";font-weight:bold;font-style:normal;color:rgb(0,0,0);"
                                 "background-color:rgb(255,255,255);"),
             qPrintable(*displayed));
}

void TestAccessibility::calculatorKeys()
{
    auto names = std::make_shared<QStringList>();
    inDialog(form->Button8, [names](QWidget *window) {
        for (int i = 0; i < accessible(window)->childCount(); ++i) {
            QAccessibleInterface *key = accessible(window)->child(i);
            if (key->role() == QAccessible::Button && key->state().focusable)
                names->append(key->text(QAccessible::Name));
        }
    });
    names->sort();
    // Every key, the pictured ones too, by what it does.
    const QStringList expected
        = QStringLiteral("0|1|2|3|4|5|6|7|8|9|Add|Backspace|Cancel|Change sign|Clear|"
                         "Decimal separator|Divide|Equals|Memory add|Memory clear|Memory recall|"
                         "Memory store|Multiply|OK|Percent|Reciprocal|Square root|Subtract")
              .split(u'|');
    QCOMPARE(*names, expected);
}

void TestAccessibility::calculatorDisplay_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("display");
    // What a screen reader was told to speak after the window opened.
    QTest::addColumn<QStringList>("notifications");

    QTest::newRow("at the start") << QStringList{} << "0" << QStringList{};
    QTest::newRow("12 + 3 =") << QStringList{"1", "2", "Add", "3", "Equals"} << "15"
                              << QStringList{"1", "12", "3", "15"};
    QTest::newRow("a typed number")
        << QStringList{"4", "Decimal separator", "5"} << "4.5" << QStringList{"4", "4.", "4.5"};
    QTest::newRow("error") << QStringList{"1", "Divide", "0", "Equals"} << "Error"
                           << QStringList{"1", "0", "Error"};
    QTest::newRow("cleared") << QStringList{"7", "Clear"} << "0" << QStringList{"7", "0"};
}

void TestAccessibility::calculatorDisplay()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, display);
    QFETCH(QStringList, notifications);
    auto shown = std::make_shared<QStringList>();
    auto announced = std::make_shared<QList<Event>>();
    auto notified = std::make_shared<QStringList>();
    inDialog(form->Button8, [=](QWidget *window) {
        QAccessibleInterface *calculator = accessible(window);
        // Keys pressed as a screen reader presses them: by name, through their press action.
        for (const QString &name : keys) {
            QAccessibleInterface *key = findNamed(calculator, name);
            if (!key) {
                shown->append("no key " + name);
                return;
            }
            key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press is shown on the key for a moment before it takes effect.
            auto *button = qobject_cast<QAbstractButton *>(key->object());
            (void)QTest::qWaitFor([button] { return !button->isDown(); });
        }
        QAccessibleInterface *line = findNamed(calculator, "Display");
        QAccessibleTextInterface *text = line ? line->textInterface() : nullptr;
        if (!text) {
            shown->append("no display with a text");
            return;
        }
        *shown = {line->text(QAccessible::Value), text->text(0, text->characterCount())};
        for (const Event &e : std::as_const(events)) {
            if (e.object == line->object())
                announced->append(e);
            QAccessibleInterface *source = accessible(e.object);
            if (e.type == QAccessible::ObjectShow && source
                && source->role() == QAccessible::Notification)
                notified->append(e.text);
        }
    });
    QCOMPARE(*shown, QStringList({display, display}));

    // Every change of the display was told as new text, and as a notification that a screen
    // reader speaks wherever the focus is: each number once, as it appeared. The display is a
    // label: it has no value to tell of.
    QVERIFY(std::none_of(announced->cbegin(), announced->cend(),
                         [](const Event &e) { return e.type == QAccessible::ValueChanged; }));
    QCOMPARE(*notified, notifications);
    if (notifications.isEmpty())
        return;
    const auto updated = std::find_if(announced->crbegin(), announced->crend(), [](const Event &e) {
        return e.type == QAccessible::TextUpdated;
    });
    QVERIFY(updated != announced->crend());
    QCOMPARE(updated->text, display);
}

void TestAccessibility::fontDialogLists()
{
    auto lists = std::make_shared<QStringList>();
    inDialog(form->Button6, [lists](QWidget *window) {
        for (QListWidget *list : window->findChildren<QListWidget *>()) {
            QAccessibleInterface *a = accessible(list);
            if (a->role() == QAccessible::List)
                lists->append(a->text(QAccessible::Name));
        }
    });
    lists->sort();
    QCOMPARE(*lists, QStringList({"Font", "Font style", "Size"}));
}

void TestAccessibility::calendarControls()
{
    auto found = std::make_shared<QStringList>();
    inDialog(form->Button7, [found](QWidget *window) {
        QAccessibleInterface *calendar = accessible(window);
        for (const QString &name : QStringList{"Previous month", "Next month", "Year"}) {
            const QAccessibleInterface *control = findNamed(calendar, name);
            found->append(control ? QStringLiteral("%1 %2").arg(name).arg(int(control->role()))
                                  : name + " missing");
        }
    });
    QCOMPARE(*found,
             QStringList({QStringLiteral("Previous month %1").arg(QAccessible::Button),
                          QStringLiteral("Next month %1").arg(QAccessible::Button),
                          QStringLiteral("Year %1").arg(QAccessible::SpinBox)}));
}

void TestAccessibility::calendarDays()
{
    auto found = std::make_shared<QStringList>();
    auto shape = std::make_shared<QStringList>();
    inDialog(form->Button7, [found, shape](QWidget *window) {
        const QList<QAccessibleInterface *> tables = findTables(accessible(window));
        QAccessibleTableInterface *table
            = tables.size() == 1 ? tables[0]->tableInterface() : nullptr;
        if (!table || table->rowCount() != 6 || table->columnCount() != 7) {
            found->append(QStringLiteral("%1 tables of cells").arg(tables.size()));
            return;
        }
        *found << tables[0]->text(QAccessible::Name);
        // The day names head the columns; six weeks follow, row by row.
        for (int column = 0; column < 7; ++column) {
            const QList<QAccessibleInterface *> heads
                = table->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
            *found << (heads.size() == 1 && heads[0]->role() == QAccessible::ColumnHeader
                           ? heads[0]->text(QAccessible::Name)
                           : QStringLiteral("no header"));
        }
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column)
                *found << table->cellAt(row, column)->text(QAccessible::Name);
        }
        // What a screen reader walks: the headers and the days, each shown, named and found again
        // by its number, which gives a day's row and column as Qt's bridge tells them.
        int heads = 0;
        int days = 0;
        for (int i = 0; i < tables[0]->childCount(); ++i) {
            QAccessibleInterface *cell = tables[0]->child(i);
            if (cell->state().invisible || cell->text(QAccessible::Name).isEmpty()
                || cell->parent() != tables[0] || tables[0]->indexOfChild(cell) != i)
                *shape << QStringLiteral("child %1 hidden, nameless or lost").arg(i);
            else if (cell->role() == QAccessible::ColumnHeader)
                ++heads;
            else if (QAccessibleTableCellInterface *day = cell->tableCellInterface();
                     day && table->cellAt(day->rowIndex(), day->columnIndex()) == cell)
                ++days;
        }
        *shape << QStringLiteral("%1 headers, %2 days").arg(heads).arg(days);
        const QList<QAccessibleInterface *> selected = table->selectedCells();
        *found << (selected.size() == 1 ? selected[0]->text(QAccessible::Name) : "no one day");
        // Moving by keyboard moves the focus to the next day; turning the page renames the grid.
        auto *grid = static_cast<QWidget *>(tables[0]->object());
        QTest::keyClick(grid, Qt::Key_Right);
        *found << lastEventText(QAccessible::Focus, grid);
        QTest::keyClick(grid, Qt::Key_PageDown);
        *found << lastEventText(QAccessible::NameChanged, grid);
    });
    QVERIFY2(found->size() == 1 + 49 + 3, qPrintable(found->join(u'|')));
    QCOMPARE(*shape, QStringList{"7 headers, 42 days"});

    const QLocale locale;
    const auto dayName = [&locale](const QDate &day) {
        const QString date = locale.toString(day, QLocale::LongFormat);
        return day.month() == 1 ? date : date + ", adjacent month";
    };
    QCOMPARE(found->at(0), locale.standaloneMonthName(1) + " 2015");
    // Every day of the week heads one column.
    QStringList heads = found->mid(1, 7);
    QStringList week;
    for (int day = 1; day <= 7; ++day)
        week << locale.dayName(day, QLocale::LongFormat);
    heads.sort();
    week.sort();
    QCOMPARE(heads, week);
    // The days follow one another from a day of December, January whole, to a day of February.
    const QStringList days = found->mid(8, 42);
    const qsizetype first = days.indexOf(dayName(QDate(2015, 1, 1)));
    QVERIFY(first > 0 && first <= 7);
    for (qsizetype i = 0; i < days.size(); ++i)
        QCOMPARE(days[i], dayName(QDate(2015, 1, 1).addDays(i - first)));
    QCOMPARE(found->at(50), dayName(QDate(2015, 1, 28)));
    QCOMPARE(found->at(51), dayName(QDate(2015, 1, 29)));
    QCOMPARE(found->at(52), locale.standaloneMonthName(2) + " 2015");
}

void TestAccessibility::colorGrids()
{
    auto found = std::make_shared<QStringList>();
    inDialog(form->Button5, [found](QWidget *window) {
        for (QAccessibleInterface *grid : findTables(accessible(window))) {
            QAccessibleTableInterface *table = grid->tableInterface();
            *found << QStringLiteral("%1: %2 x %3")
                          .arg(grid->text(QAccessible::Name))
                          .arg(table->rowCount())
                          .arg(table->columnCount());
            QStringList boxes;
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column)
                    boxes << table->cellAt(row, column)->text(QAccessible::Name);
            }
            *found << boxes.join(u' ');
            // The keyboard moves the focus from box to box.
            auto *widget = static_cast<QWidget *>(grid->object());
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Right);
            *found << lastEventText(QAccessible::Focus, widget);
        }
    });

    QStringList standard;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column)
            standard << QColorDialog::standardColor(row + column * 6).name().toUpper();
    }
    // The custom boxes read along the rows as the stored list gives them: ColorA to ColorH above,
    // ColorI to ColorP below.
    const QString custom = "#000000 #800000 #008000 #808000 #000080 #800080 #008080 #808080 "
                           "#C0C0C0 #FF0000 #00FF00 #FFFF00 #0000FF #FF00FF #00FFFF #FFFFFF";
    QCOMPARE(*found,
             QStringList({QColorDialog::tr("&Basic colors").remove(u'&') + ": 6 x 8",
                          standard.join(u' '), standard[1],
                          QColorDialog::tr("&Custom colors").remove(u'&') + ": 2 x 8", custom,
                          "#800000"}));
}

void TestAccessibility::messageBoxFocus_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("firstButton");
    // The names of the pictures a screen reader finds in the box.
    QTest::addColumn<QStringList>("pictures");

    QTest::newRow("ShowMessage") << "message"
                                 << "OK" << QStringList();
    QTest::newRow("error box") << "error"
                               << "OK" << QStringList{"Error"};
}

void TestAccessibility::messageBoxFocus()
{
    QFETCH(QString, box);
    auto focused = std::make_shared<QString>(QStringLiteral("no box opened"));
    auto pictures = std::make_shared<QStringList>();
    auto done = std::make_shared<bool>(false);
    Modal::whenOpen([=](QWidget *window) {
        auto *messageBox = qobject_cast<QMessageBox *>(window);
        if (messageBox && QTest::qWaitForWindowActive(window)) {
            QWidget *focus = QApplication::focusWidget();
            const bool first = focus && focus == messageBox->buttons().value(0);
            *focused = !first                         ? QStringLiteral("not the first button")
                : !accessible(focus)->state().focused ? QStringLiteral("not focused to AT")
                                                      : accessible(focus)->text(QAccessible::Name);
            for (QAccessibleInterface *picture :
                 findRole(accessible(window), QAccessible::Graphic)) {
                if (!picture->state().invisible)
                    pictures->append(picture->text(QAccessible::Name));
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        *done = true;
    });
    if (box == u"message") {
        Modal::click(form->Button3);
    } else {
        // A failure in an event handler, reported by the application.
        QTimer::singleShot(0, form, [] { throw Exception(QStringLiteral("Broken")); });
    }
    QTRY_VERIFY(*done);
    QTEST(*focused, "firstButton");
    QTEST(*pictures, "pictures");
}

PLATFORM_TEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
