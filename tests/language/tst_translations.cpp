// SPDX-License-Identifier: MIT
// Qt's own dialog texts follow the user's language: the program starts as a Russian user (see
// main), then the translations are switched as if it had started under another language. The
// program's own captions never change.

#include "application/application.h"
#include "application/qttranslations.h"
#include "forms/formreader.h"
#include "modal.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { form = Modal::freshMainForm(); }

    void qtDialogs_data();
    void qtDialogs();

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
        InstallQtTranslations(QLocale(language));

    QCOMPARE(fileDialogButtons(form->Button1), fileButtons);
    const QString color = missing(colorTexts, textsOpenedBy(form->Button5));
    QVERIFY2(color.isEmpty(), qPrintable(color));
    const QString font = missing(fontTexts, textsOpenedBy(form->Button6));
    QVERIFY2(font.isEmpty(), qPrintable(font));

    // The program's own texts stay as they are: the calendar's buttons, the message box's.
    const QString calendar
        = missing({"&ОК", "Отмена", "Select a date"}, textsOpenedBy(form->Button7));
    QVERIFY2(calendar.isEmpty(), qPrintable(calendar));
    const QString message
        = missing({"&OK", "Файл MyText.txt не существует"}, textsOpenedBy(form->Button3));
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(form->Button1->text(), "Открыть текстовый файл №1");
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
