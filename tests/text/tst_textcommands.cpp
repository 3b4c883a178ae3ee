// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "filedialogdriver.h"
#include "files.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace FileDialogDriver;

namespace {

// Written with CR LF, as Lines->Text gives it, so that comparing the two directly shows whether a
// command left the text alone.
const QString earlierText = QStringLiteral("earlier text\r\n");

} // namespace

// The four text file commands, driven through the buttons and the real file dialogs.
class TestTextCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileTypesBeforeAndAfterButton1();
    void selectedTypeCarriesOverToButton1();
    void confirmedOpenLoadsAndIsRemembered();
    void cancelledRunChangesNothing();
    void missingNameButton1VersusButton2();
    void myTextFile_data();
    void myTextFile();
    void failuresReachTheErrorBox_data();
    void failuresReachTheErrorBox();
    void saveWritesTheTextAndReplacesWithoutQuestion();
    void saveOnAFullDiskKeepsTheOldFile();

private:
    TL4_5_Tulimov_Form1 *m_form = nullptr;
    // Made anew by init for each case and data row. Deleting it removes the folder with its files,
    // so no case sees those of another.
    QTemporaryDir *m_dir = nullptr;
    QString m_startDir;
};

// Qt Test calls this before each test function and again for each data row. The current directory
// is noted first, for cleanup to compare with.
void TestTextCommands::init()
{
    m_startDir = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_form = Modal::freshMainForm();
    m_form->Memo1->Lines->SetText(earlierText);
}

void TestTextCommands::cleanup()
{
    // No command or dialog may leave the process in another directory: Button3 looks for its file
    // by a relative name.
    QCOMPARE(QDir::currentPath(), m_startDir);
    delete m_dir;
}

void TestTextCommands::fileTypesBeforeAndAfterButton1()
{
    const QStringList stored{"Текстовый документ", "Все"};
    const QStringList button1{"Текстовые файлы", "Файлы Паскаля"};
    QStringList seen;
    QString title;
    // The callback copies what it needs out of the dialog, and the checks wait until the command
    // has returned.
    cancelFileCommand(m_form->Button2, [&](QFileDialog *dialog) {
        seen = typeList(dialog);
        title = dialog->windowTitle();
    });
    QCOMPARE(seen, stored);
    QCOMPARE(title, QString("Open existing file"));

    // Even a cancelled run of Button1 leaves its types in OpenDialog1.
    cancelFileCommand(m_form->Button1, [&](QFileDialog *dialog) { seen = typeList(dialog); });
    QCOMPARE(seen, button1);
    // Button1 and Button2 share OpenDialog1, so Button2 now offers the types Button1 put there, no
    // longer the stored ones.
    cancelFileCommand(m_form->Button2, [&](QFileDialog *dialog) { seen = typeList(dialog); });
    QCOMPARE(seen, button1);

    // The save dialog keeps its own.
    cancelFileCommand(m_form->Button4, [&](QFileDialog *dialog) {
        seen = typeList(dialog);
        title = dialog->windowTitle();
    });
    QCOMPARE(seen, stored);
    QCOMPARE(title, QString("Save file as"));
}

void TestTextCommands::selectedTypeCarriesOverToButton1()
{
    // chooseType counts from 0 and FilterIndex from 1, so choosing 1 is kept as 2. The choice
    // stays although the dialog is cancelled.
    cancelFileCommand(m_form->Button2, [](QFileDialog *dialog) { chooseType(dialog, 1); });
    QCOMPARE(m_form->OpenDialog1->FilterIndex, 2);
    // No type has this index, so the check fails if the callback is never called.
    int selected = -1;
    cancelFileCommand(m_form->Button1,
                      [&](QFileDialog *dialog) { selected = selectedType(dialog); });
    QCOMPARE(selected, 1); // "Файлы Паскаля"
}

void TestTextCommands::confirmedOpenLoadsAndIsRemembered()
{
    const QString fileName = m_dir->filePath("Текст.txt");
    QVERIFY(writeFile(fileName, "first\nsecond\n"));

    // The wait cursor is up while the text goes in.
    bool waitCursor = false;
    // The signal may come more than once during a load. The flag is only ever raised, so a later
    // signal without the cursor does not clear it.
    QObject::connect(m_form->Memo1, &TMemo::textChanged, m_form, [&] {
        const QCursor *cursor = QApplication::overrideCursor();
        waitCursor = waitCursor || (cursor && cursor->shape() == Qt::WaitCursor);
    });
    // An empty result means that no message was shown.
    QCOMPARE(runFileCommand(m_form->Button1, fileName), QString());
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("first\r\nsecond\r\n"));
    QVERIFY(waitCursor);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_form->OpenDialog1->FileName, fileName);
    // The remembered folder ends in a slash, while absolutePath below gives it without one.
    QCOMPARE(m_form->OpenDialog1->InitialDir, m_dir->path() + '/');

    // Button2 shares the dialog: it opens in that folder with that name offered.
    QString folder, offered;
    cancelFileCommand(m_form->Button2, [&](QFileDialog *dialog) {
        folder = dialog->directory().absolutePath();
        offered = nameBoxText(dialog);
    });
    QCOMPARE(folder, m_dir->path());
    QCOMPARE(offered, QString("Текст.txt"));
    // The name box offered only the short name, and cancelling must not put that in place of the
    // full path.
    QCOMPARE(m_form->OpenDialog1->FileName, fileName);
}

void TestTextCommands::cancelledRunChangesNothing()
{
    // Button3 is left out, as it takes its file by a fixed name and not from a dialog.
    for (TButton *button : {m_form->Button1, m_form->Button2, m_form->Button4})
        QCOMPARE(cancelFileCommand(button), QString());
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);
    QCOMPARE(m_form->OpenDialog1->FileName, QString());
    QCOMPARE(m_form->SaveDialog1->FileName, QString());
    QCOMPARE(m_form->OpenDialog1->InitialDir, QString());
}

void TestTextCommands::missingNameButton1VersusButton2()
{
    const QString missing = m_dir->filePath("missing.txt");
    // Button1 passes over a missing file without a message and keeps the text, yet the dialog
    // remembers the name. Button2 reports the same name as an error.
    QCOMPARE(runFileCommand(m_form->Button1, missing), QString());
    QCOMPARE(m_form->OpenDialog1->FileName, missing);
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);

    // The watch and the answer to the dialog are set up before the click, because the click
    // returns only when the command is over. The watch is used directly here since it also tells
    // about the cursor.
    const MessageBoxWatch watch;
    confirmNextFileDialog(missing);
    Modal::click(m_form->Button2);
    QCOMPARE(
        watch.text(),
        errorReport(QString("Unable to open file \"%1\"").arg(QDir::toNativeSeparators(missing))));
    QVERIFY(!watch.waitCursorWhileShown());
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);
}

void TestTextCommands::myTextFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("present") << "file" << QString() << QString("из файла\r\n");
    QTest::newRow("missing") << "none" << QString("Файл MyText.txt не существует") << earlierText;
    // A folder of that name is treated as if the file were missing.
    QTest::newRow("a folder") << "folder" << QString("Файл MyText.txt не существует")
                              << earlierText;
}

void TestTextCommands::myTextFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, text);

    const QString path = m_dir->filePath("MyText.txt");
    if (kind == "file")
        QVERIFY(writeFile(path, "из файла\n"));
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    // "MyText.txt" is looked for in the current directory.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QString shown = runFileCommand(m_form->Button3);
    // Put back before the comparisons, because a failed one leaves the function at once and the
    // process would stay in the temporary folder.
    QVERIFY(QDir::setCurrent(m_startDir));
    QCOMPARE(shown, message);
    QCOMPARE(m_form->Memo1->Lines->Text(), text);
}

void TestTextCommands::failuresReachTheErrorBox_data()
{
    // The number in the button's name, used as an index into the array in the test below.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // as the error box shows it, %1 the full path

    QTest::newRow("open a missing folder") << 2 << "nowhere/a.txt"
                                           << "Unable to open file \"%1\".";
    // Button1 is silent about a missing file, so it takes something that exists but cannot be
    // loaded to bring it to the error box.
    QTest::newRow("open a pipe that exists") << 1 << "pipe"
                                             << "Unable to open file \"%1\".";
    QTest::newRow("save into a missing folder") << 4 << "nowhere/a.txt"
                                                << "Unable to create file \"%1\".";
    QTest::newRow("save over a pipe") << 4 << "pipe"
                                      << "Unable to create file \"%1\".";
    QTest::newRow("open a device") << 2 << "device"
                                   << "Unable to open file \"%1\".";
    QTest::newRow("save over a device") << 4 << "device"
                                        << "Unable to create file \"%1\".";
}

void TestTextCommands::failuresReachTheErrorBox()
{
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QString, message);

    const QString path
        = name == "device" ? TestSystem::deviceName(m_dir->path()) : m_dir->filePath(name);
    if (name == "pipe" && !TestSystem::makePipe(path))
        QSKIP("Windows keeps no named pipes among files");
    // Places 0 and 3 are empty so that each button stands at its own number. No row uses them.
    TButton *buttons[] = {nullptr, m_form->Button1, m_form->Button2, nullptr, m_form->Button4};
    QCOMPARE(runFileCommand(buttons[button], path),
             errorReport(message.arg(QDir::toNativeSeparators(path))));
    QCOMPARE(m_form->Memo1->Lines->Text(), earlierText);
    // The failed command must leave the pipe itself in place, not put an ordinary file there.
    if (name == "pipe")
        QVERIFY(TestSystem::isPipe(path));
}

void TestTextCommands::saveWritesTheTextAndReplacesWithoutQuestion()
{
    const QString path = m_dir->filePath("out.txt");
    // The old content is 43 bytes and the new text 20, so any tail left from the old file would
    // show in the comparison.
    QVERIFY(writeFile(path, "old content that is longer than the new one"));
    m_form->Memo1->Lines->SetText("строка\r\nline\r\n");
    QCOMPARE(runFileCommand(m_form->Button4, path), QString());
    QCOMPARE(readFile(path), QByteArray("строка\r\nline\r\n"));
    QCOMPARE(m_form->SaveDialog1->FileName, path);
    QCOMPARE(m_form->SaveDialog1->InitialDir, m_dir->path() + '/');

    // An empty text area empties the file.
    m_form->Memo1->Lines->SetText(QString());
    QCOMPARE(runFileCommand(m_form->Button4, path), QString());
    QCOMPARE(readFile(path), QByteArray());
}

void TestTextCommands::saveOnAFullDiskKeepsTheOldFile()
{
    const QString path = m_dir->filePath("kept.txt");
    QVERIFY(writeFile(path, "the user's old file"));
    // 2 << 20 is 2097152 characters of one byte each, twice what the limit below lets through, so
    // the save has to fail partway.
    m_form->Memo1->Lines->SetText(QString(2 << 20, u'x'));

    // The disk takes 1 MB and no more: writes past it come back short, then fail, and the
    // program goes on.
    QString shown;
    {
        // The braces end the life of the limit before the results are checked. The message is
        // declared outside them to outlast it.
        const TestSystem::FileSizeLimit limit(1 << 20);
        if (!limit.held())
            QSKIP("Windows sets no limit on the size of the files a process writes");
        shown = runFileCommand(m_form->Button4, path);
    }

    QCOMPARE(shown, errorReport("Stream write error"));
    QCOMPARE(readFile(path), QByteArray("the user's old file"));
    // The failed save must also leave no partly written file beside the old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"kept.txt"});
}

PLATFORM_TEST_MAIN(TestTextCommands)
#include "tst_textcommands.moc"
