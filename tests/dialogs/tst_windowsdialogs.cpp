// SPDX-License-Identifier: MIT
#include "application/application.h"
#include "controls/image.h"
#include "controls/memolines.h"
#include "dialogs/filedialogs.h"
#include "dialogs/picturedialogs.h"
#include "files.h"
#include "fixtures.h"
#include "forms/formreader.h"
#include "graphics/picture.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "nativedialogdriver.h"
#include "testenvironment.h"
#include "unit1.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

const QString childArgument = QStringLiteral("--open-in-child");

QString displayed(const QStringList &lists)
{
    return lists.join(QStringLiteral(" | "));
}

// The first item of `lists` that starts with `type`: the file type list shows a type's
// description, with its patterns after it on some versions of Windows.
bool showsType(const QStringList &lists, const QString &type)
{
    return std::any_of(lists.cbegin(), lists.cend(),
                       [&type](const QString &item) { return item.startsWith(type); });
}

} // namespace

// The file commands with Windows' own dialogs, on Qt's Windows platform, used as a user does:
// the name typed into the dialog's name box, Return. What the dialog shows and what the command
// does with the name it gives back are checked.
class TestWindowsDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textIsSavedUnderTheNameTyped_data();
    void textIsSavedUnderTheNameTyped();
    void pictureIsSavedInTheFormatItsNameNames_data();
    void pictureIsSavedInTheFormatItsNameNames();
    void openDialogCarriesTheLastFileAndTypeOver();
    void errorBoxNamesTheFileAsWindowsWritesIt();
    void longNameOpens();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Clicks `button` and, in the dialog of Windows' own that opens, types `name` and presses
    // Return; false when the dialog could not be used so.
    bool useDialog(QWidget *button, const QString &name, NativeDialogDriver **seen = nullptr);

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NativeDialogDriver> m_driver;
};

void TestWindowsDialogs::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
}

void TestWindowsDialogs::init()
{
    m_form = Modal::freshMainForm();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

bool TestWindowsDialogs::useDialog(QWidget *button, const QString &name, NativeDialogDriver **seen)
{
    m_driver = std::make_unique<NativeDialogDriver>(name);
    QTest::mouseClick(button, Qt::LeftButton);
    const bool used = m_driver->finish();
    if (seen)
        *seen = m_driver.get();
    return QTest::qVerify(used, "NativeDialogDriver::finish()", qPrintable(m_driver->failure()),
                          __FILE__, __LINE__);
}

void TestWindowsDialogs::textIsSavedUnderTheNameTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("an extension of another type") << "table.csv";
    QTest::newRow("no extension") << "out3";
    QTest::newRow("the type's own extension") << "notes.txt";
}

void TestWindowsDialogs::textIsSavedUnderTheNameTyped()
{
    QFETCH(QString, name);
    m_form->Memo1->Lines->SetText("Первая строка\r\nSecond line");
    m_form->SaveDialog1->InitialDir = m_dir->path() + u'/';

    NativeDialogDriver *dialog = nullptr;
    QVERIFY(useDialog(m_form->Button4, name, &dialog));
    QCOMPARE(dialog->title(), QStringLiteral("Save file as"));
    QVERIFY2(showsType(dialog->selectedInLists(), "Текстовый документ"),
             qPrintable(displayed(dialog->selectedInLists())));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(readFile(path(name)), QString("Первая строка\r\nSecond line").toUtf8());
    QCOMPARE(m_form->SaveDialog1->FileName, path(name));
}

void TestWindowsDialogs::pictureIsSavedInTheFormatItsNameNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("PNG") << "saved.png" << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("JPEG") << "saved.jpg" << QByteArray("\xff\xd8\xff");
    QTest::newRow("bitmap") << "saved.bmp" << QByteArray("BM");
}

void TestWindowsDialogs::pictureIsSavedInTheFormatItsNameNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    const QTemporaryDir source;
    const QString xpm = source.filePath("shown.xpm");
    QVERIFY(writeFile(xpm, Fixture::encoded(Fixture::quarters(64, 48), "xpm")));
    m_form->Image1->Picture->LoadFromFile(xpm);
    // The bitmaps' type, the first after all pictures': the name alone says what is written.
    m_form->SavePictureDialog1->FilterIndex = 2;
    m_form->SavePictureDialog1->InitialDir = m_dir->path() + u'/';

    NativeDialogDriver *dialog = nullptr;
    QVERIFY(useDialog(m_form->Button10, name, &dialog));
    QVERIFY2(showsType(dialog->selectedInLists(), "Bitmaps"),
             qPrintable(displayed(dialog->selectedInLists())));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
    const QByteArray saved = readFile(path(name));
    QVERIFY2(saved.startsWith(magic), saved.left(8).toHex().constData());
    QImage image;
    QVERIFY(image.loadFromData(saved));
    QCOMPARE(image.size(), QSize(64, 48));
}

void TestWindowsDialogs::openDialogCarriesTheLastFileAndTypeOver()
{
    QVERIFY(writeFile(path("notes.txt"), "из файла\n"));
    m_form->OpenDialog1->InitialDir = m_dir->path() + u'/';
    // "Все", chosen in an earlier run.
    m_form->OpenDialog1->FilterIndex = 2;

    NativeDialogDriver *dialog = nullptr;
    QVERIFY(useDialog(m_form->Button2, "notes.txt", &dialog));
    QCOMPARE(dialog->title(), QStringLiteral("Open existing file"));
    QVERIFY2(showsType(dialog->selectedInLists(), "Все"),
             qPrintable(displayed(dialog->selectedInLists())));
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("из файла\r\n"));
    QCOMPARE(m_form->OpenDialog1->FileName, path("notes.txt"));

    // The next run opens in that folder with that name and type: Return alone opens it again.
    m_form->Memo1->Lines->SetText("earlier");
    QVERIFY(useDialog(m_form->Button2, QString(), &dialog));
    QCOMPARE(dialog->nameBox(), QStringLiteral("notes.txt"));
    QVERIFY2(showsType(dialog->selectedInLists(), "Все"),
             qPrintable(displayed(dialog->selectedInLists())));
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("из файла\r\n"));
    QCOMPARE(m_form->OpenDialog1->FilterIndex, 2);
}

void TestWindowsDialogs::errorBoxNamesTheFileAsWindowsWritesIt()
{
    m_form->OpenDialog1->InitialDir = m_dir->path() + u'/';
    m_form->Memo1->Lines->SetText("earlier");
    const MessageBoxWatch watch;
    QVERIFY(useDialog(m_form->Button2, "missing.txt"));
    const QString shown = QDir::toNativeSeparators(path("missing.txt"));
    QVERIFY2(shown.contains(u'\\') && !shown.contains(u'/'), qPrintable(shown));
    QCOMPARE(watch.text(), errorReport(QString("Unable to open file \"%1\"").arg(shown)));
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("earlier"));
}

void TestWindowsDialogs::longNameOpens()
{
    // A folder and a name that together pass the 260 characters of Windows' short names, each
    // within the 255 bytes a name may have on the disks here.
    const QString folder = path(QString(120, u'п'));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + u'/' + QString(110, u'ф') + QStringLiteral(".txt");
    QVERIFY(file.size() > 260);
    QVERIFY(writeFile(file, "длинное имя\n"));

    // Where the dialog may bring the program down, it is the program in a process of its own.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("windows"), childArgument});
    QVERIFY(child.waitForStarted());
    NativeDialogDriver dialog(QDir::toNativeSeparators(file), child.processId());
    const bool used = dialog.finish();
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (runsUnderWine()) {
        QEXPECT_FAIL("",
                     "Wine's open dialog ends the program with a page fault in "
                     "comdlg32!COMDLG32_GetCanonicalPath on a typed name of over 260 characters",
                     Abort);
    }
    QVERIFY2(used && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("%1; exit code %2; %3")
                            .arg(dialog.failure())
                            .arg(child.exitCode())
                            .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
    QCOMPARE(output, QStringLiteral("opened: длинное имя"));
}

// The child of longNameOpens: opens a text file through the dialog as Button2 does and says
// what it loaded, or what the error box said.
static int openInChild(int argc, char *argv[])
{
    prepareTestEnvironment();
    TApplication app(argc, argv);
    RequireDerivedFormResource = true;
    app.Initialize();
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    const MessageBoxWatch watch;
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    const QString text = watch.text().isNull()
        ? QStringLiteral("opened: ") + form->Memo1->Lines->Text().trimmed()
        : QStringLiteral("failed: ") + watch.text();
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QLatin1String(argv[i]) == childArgument)
            return openInChild(argc, argv);
    }
    prepareTestEnvironment();
    TApplication app(argc, argv);
    RequireDerivedFormResource = true;
    app.Initialize();
    TestWindowsDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsdialogs.moc"
