// SPDX-License-Identifier: MIT
// Qt's own dialog texts and the program's own words (what screen readers are told, the font
// window's labels) follow the user's language: the program starts as a Russian user (see main),
// then the translations are switched as if it had started under another language. The captions
// and messages of the form and its components never change.

#include "application/application.h"
#include "application/translations.h"
#include "filecommand.h"
#include "forms/formreader.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { form = Modal::freshMainForm(); }

    void qtDialogs_data();
    void qtDialogs();
    void programWords_data();
    void programWords();

private:
    TL4_5_Tulimov_Form1 *form = nullptr;
    QTemporaryDir folder;
};

namespace {

// Every text a user reads in `window`: its title, labels, group titles and buttons.
QStringList textsOf(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>())
        texts.append(label->text());
    for (const QGroupBox *group : window->findChildren<QGroupBox *>())
        texts.append(group->title());
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts.append(button->text());
    return texts;
}

// Clicks `button` and gives the texts of the modal window it opens, which is then closed.
QStringList textsOpenedBy(QWidget *button)
{
    auto texts = std::make_shared<QStringList>();
    Modal::whenOpen([texts](QWidget *window) {
        *texts = textsOf(window);
        window->close();
    });
    Modal::click(button);
    return *texts;
}

// The open and cancel buttons' texts, without access keys: the open button shows "&Open" or
// "Open" depending on what the name box holds.
QStringList fileDialogButtons(QWidget *button)
{
    auto texts = std::make_shared<QStringList>();
    Modal::whenOpen([texts](QWidget *window) {
        if (auto *box = window->findChild<QDialogButtonBox *>()) {
            *texts
                = {box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)->text()
                                                       : QString(),
                   box->button(QDialogButtonBox::Cancel)
                       ? box->button(QDialogButtonBox::Cancel)->text()
                       : QString()};
        }
        texts->replaceInStrings(QStringLiteral("&"), QString());
        window->close();
    });
    Modal::click(button);
    return *texts;
}

QString missing(const QStringList &wanted, const QStringList &shown)
{
    QStringList absent;
    for (const QString &text : wanted) {
        if (!shown.contains(text))
            absent.append(text);
    }
    return absent.isEmpty() ? QString() : absent.join(" | ") + " not in " + shown.join(" | ");
}

// The texts of `unwanted` that `shown` holds.
QString present(const QStringList &unwanted, const QStringList &shown)
{
    QStringList found;
    for (const QString &text : unwanted) {
        if (shown.contains(text))
            found.append(text);
    }
    return found.isEmpty() ? QString() : found.join(" | ") + " shown";
}

// The names a screen reader finds under `root`, the cells of tables included.
void collectNames(QAccessibleInterface *root, QStringList &names)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        names.append(child->text(QAccessible::Name));
        collectNames(child, names);
    }
}

// What a screen reader hears in the modal window that `button` opens, with the texts of its
// labels and the entries of its combo boxes.
QStringList wordsOpenedBy(QWidget *button)
{
    auto words = std::make_shared<QStringList>();
    Modal::whenOpen([words](QWidget *window) {
        collectNames(QAccessible::queryAccessibleInterface(window), *words);
        for (const QLabel *label : window->findChildren<QLabel *>())
            words->append(label->text());
        for (const QComboBox *box : window->findChildren<QComboBox *>()) {
            for (int i = 0; i < box->count(); ++i)
                words->append(box->itemText(i));
        }
        window->close();
    });
    Modal::click(button);
    return *words;
}

// The names of the pictures in the error box that a failure in a handler opens.
QStringList errorBoxPictures(QWidget *form)
{
    auto names = std::make_shared<QStringList>();
    Modal::whenOpen([names](QWidget *window) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->pixmap().isNull())
                names->append(QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label))
                                  ->text(QAccessible::Name));
        }
        // OK goes on with the program; closing the box would end it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTimer::singleShot(0, form, [] { throw Exception(QStringLiteral("Broken")); });
    Modal::handleQueuedEvents();
    return *names;
}

// The program's own words in one language.
struct Words
{
    QStringList mainWindow;
    QStringList calendar;
    QString neighbouringDay; // the end of a day's name that lies in another month
    QStringList calculator;
    QStringList font;
    QStringList errorBox;
    QStringList pictures; // the picture area's description for each of pictureSizes
};

const QSize pictureSizes[] = {{640, 480}, {3, 21}, {10, 34}, {7, 112}, {5, 1}};

Words wordsIn(const QString &language)
{
    if (language == u"ru") {
        return {{"Текст", "Рисунок", "Нет рисунка"},
                {"Предыдущий месяц", "Следующий месяц", "Год"},
                ", соседний месяц",
                {"Табло", "Память", "Десятичный разделитель", "Смена знака", "Плюс", "Минус",
                 "Умножить", "Разделить", "Равно", "Процент", "Квадратный корень",
                 "Обратная величина", "Стереть цифру", "Сброс", "Прибавить к памяти",
                 "Записать в память", "Вызвать из памяти", "Очистить память"},
                {"&Цвет:", "Чёрный", "Бордовый", "Серебристый", "Белый"},
                {"Ошибка"},
                {"photo.png, 640 на 480 пикселей", "photo.png, 3 на 21 пиксель",
                 "photo.png, 10 на 34 пикселя", "photo.png, 7 на 112 пикселей",
                 "photo.png, 5 на 1 пиксель"}};
    }
    return {{"Text", "Picture", "No picture"},
            {"Previous month", "Next month", "Year"},
            ", adjacent month",
            {"Display", "Memory", "Decimal separator", "Change sign", "Add", "Subtract", "Multiply",
             "Divide", "Equals", "Percent", "Square root", "Reciprocal", "Backspace", "Clear",
             "Memory add", "Memory store", "Memory recall", "Memory clear"},
            {"&Color:", "Black", "Maroon", "Silver", "White"},
            {"Error"},
            {"photo.png, 640 by 480 pixels", "photo.png, 3 by 21 pixels",
             "photo.png, 10 by 34 pixels", "photo.png, 7 by 112 pixels",
             "photo.png, 5 by 1 pixel"}};
}

} // namespace

void TestTranslations::initTestCase()
{
    // No MyText.txt here: "Открыть текстовый файл №2" shows its message box.
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
}

void TestTranslations::qtDialogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("fileButtons");
    QTest::addColumn<QStringList>("colorTexts");
    QTest::addColumn<QStringList>("fontTexts");

    const QStringList russianFile{"Открыть", "Отмена"};
    const QStringList russianColor{"Выбор цвета",
                                   "&Основные цвета",
                                   "&Пользовательские цвета",
                                   "&Добавить к пользовательским цветам",
                                   "&Тон:",
                                   "&Красный:",
                                   "Отмена"};
    const QStringList russianFont{"Выбор шрифта",    "&Шрифт",       "&Начертание",   "&Размер",
                                  "Эффекты",         "Зачёр&кнутый", "П&одчёркнутый", "Пример",
                                  "&Система письма", "Отмена"};
    // An empty language: as the program started, under LC_ALL=ru_RU.UTF-8.
    QTest::newRow("Russian user at start-up") << "" << russianFile << russianColor << russianFont;
    QTest::newRow("en_US")
        << "en_US" << QStringList{"Open", "Cancel"}
        << QStringList{"Select Color", "&Basic colors", "&Custom colors", "&Add to Custom Colors",
                       "Hu&e:",        "&Red:",         "Cancel"}
        << QStringList{"Select Font", "&Font",      "Font st&yle", "&Size",           "Effects",
                       "Stri&keout",  "&Underline", "Sample",      "Wr&iting System", "Cancel"};
    QTest::newRow("ru_RU") << "ru_RU" << russianFile << russianColor << russianFont;
}

void TestTranslations::qtDialogs()
{
    QFETCH(QString, language);
    QFETCH(QStringList, fileButtons);
    QFETCH(QStringList, colorTexts);
    QFETCH(QStringList, fontTexts);
    if (!language.isEmpty())
        installTranslations(QLocale(language));

    QCOMPARE(fileDialogButtons(form->Button1), fileButtons);
    const QString color = missing(colorTexts, textsOpenedBy(form->Button5));
    QVERIFY2(color.isEmpty(), qPrintable(color));
    const QString font = missing(fontTexts, textsOpenedBy(form->Button6));
    QVERIFY2(font.isEmpty(), qPrintable(font));

    // The texts of the form and its components stay as they are: the calendar's buttons, the
    // message box's.
    const QString calendar
        = missing({"&ОК", "Отмена", "Select a date"}, textsOpenedBy(form->Button7));
    QVERIFY2(calendar.isEmpty(), qPrintable(calendar));
    const QString message
        = missing({"&OK", "Файл MyText.txt не существует"}, textsOpenedBy(form->Button3));
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(form->Button1->text(), "Открыть текстовый файл №1");
}

void TestTranslations::programWords_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("otherWords");

    QTest::newRow("ru_RU") << "ru_RU"
                           << "ru"
                           << "en";
    QTest::newRow("en_US") << "en_US"
                           << "en"
                           << "ru";
    // A language the program has no words in: English ones, not the Russian of the form.
    QTest::newRow("de_DE") << "de_DE"
                           << "en"
                           << "ru";
}

void TestTranslations::programWords()
{
    QFETCH(QString, language);
    QFETCH(QString, words);
    QFETCH(QString, otherWords);
    const Words wanted = wordsIn(words);
    const Words other = wordsIn(otherWords);
    installTranslations(QLocale(language));
    // The language is the one the program started with: the window is built anew in it.
    form = Modal::freshMainForm();

    const auto check
        = [](const QStringList &want, const QStringList &unwanted, const QStringList &shown) {
              const QString problem = missing(want, shown) + present(unwanted, shown);
              QVERIFY2(problem.isEmpty(), qPrintable(problem));
          };
    const auto name = [](QObject *object, QAccessible::Text text = QAccessible::Name) {
        return QAccessible::queryAccessibleInterface(object)->text(text);
    };
    check(wanted.mainWindow, other.mainWindow,
          {name(form->Memo1), name(form->Image1), name(form->Image1, QAccessible::Description)});

    const QStringList calendar = wordsOpenedBy(form->Button7);
    check(wanted.calendar, other.calendar, calendar);
    const auto neighbours = [&calendar](const QString &end) {
        return std::count_if(calendar.cbegin(), calendar.cend(),
                             [&end](const QString &day) { return day.endsWith(end); });
    };
    QVERIFY2(neighbours(wanted.neighbouringDay) > 0, qPrintable(calendar.join(" | ")));
    QCOMPARE(neighbours(other.neighbouringDay), 0);

    check(wanted.calculator, other.calculator, wordsOpenedBy(form->Button8));
    check(wanted.font, other.font, wordsOpenedBy(form->Button6));
    check(wanted.errorBox, other.errorBox, errorBoxPictures(form));

    QStringList descriptions;
    for (const QSize size : pictureSizes) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folder.filePath("photo.png");
        QVERIFY(image.save(path));
        QCOMPARE(runFileCommand(form->Button9, path), QString());
        descriptions << name(form->Image1, QAccessible::Description);
    }
    QCOMPARE(descriptions, wanted.pictures);
}

int main(int argc, char *argv[])
{
    // Qt reads the user's language when the program starts: start it as a Russian user.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qunsetenv("LANGUAGE");
    TApplication app(argc, argv);
    RequireDerivedFormResource = true;
    app.Initialize();
    TestTranslations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_translations.moc"
