// SPDX-License-Identifier: MIT
#include "dialogs/filedialogs.h"
#include "filedialogdriver.h"
#include "files.h"
#include "modal.h"
#include "testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace FileDialogDriver;

// The file dialog components on their own: what a run shows and what it leaves behind.
class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void typeListShowsDescriptions_data();
    void typeListShowsDescriptions();
    void confirmedNameIsTakenBack();
    void cancelledRunKeepsSelectedTypeAndItem();
    void cancelWithoutSelectionChangesNothing();
    void saveReplacesWithoutQuestion();

private:
    QTemporaryDir m_dir;
    QString m_startDir;
};

void TestFileDialogs::init()
{
    QVERIFY(m_dir.isValid());
    // Kept for the tests that check that a run leaves the process's current folder alone.
    m_startDir = QDir::currentPath();
}

void TestFileDialogs::typeListShowsDescriptions_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("selected");

    QTest::newRow("two types, second selected")
        << "Текстовый документ|*.txt|Все|*.*" << 2 << QStringList{"Текстовый документ", "Все"} << 1;
    // FilterIndex counts from 1 and the list from 0. Here 5 lies beyond two types, so entry 0 is
    // selected, and the test expects FilterIndex to read 1 afterwards.
    QTest::newRow("position beyond the list selects the first")
        << "Текстовые файлы|*.txt|Файлы Паскаля|*.pas" << 5
        << QStringList{"Текстовые файлы", "Файлы Паскаля"} << 0;
    // The last bar adds no empty third type, and the patterns stay in the shown description.
    QTest::newRow("patterns in the description, trailing bar")
        << "Graphic (*.png;*.bmp)|*.png;*.bmp|All files (*.*)|*.*|" << 1
        << QStringList{"Graphic (*.png;*.bmp)", "All files (*.*)"} << 0;
}

void TestFileDialogs::typeListShowsDescriptions()
{
    QFETCH(QString, filter);
    QFETCH(int, filterIndex);
    QFETCH(QStringList, types);
    QFETCH(int, selected);

    TOpenDialog component;
    component.Filter = filter;
    component.FilterIndex = filterIndex;
    QStringList shown;
    // No list position, so a step that never ran cannot pass for a selection of the first type.
    int shownSelected = -1;
    QString title;
    // Set up before Execute, which does not return until the dialog closes; the step runs inside
    // that call, so the locals it captures by reference are still alive. It just collects values
    // and cancels, and the comparisons follow once the dialog is gone.
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        shown = typeList(dialog);
        shownSelected = selectedType(dialog);
        title = dialog->windowTitle();
        cancel(dialog);
    });
    QVERIFY(!component.Execute());
    QCOMPARE(shown, types);
    QCOMPARE(shownSelected, selected);
    QCOMPARE(title, QString("Open existing file"));
    QCOMPARE(component.FilterIndex, selected + 1);
}

void TestFileDialogs::confirmedNameIsTakenBack()
{
    TOpenDialog component;
    component.Filter = "Все|*.*";
    component.InitialDir = m_dir.path() + '/';
    // The open dialog is expected to accept a name that has no file behind it.
    const QString typed = "no such file.txt";
    Modal::whenOpen([&](QWidget *window) { confirmName(fileDialog(window), typed); });
    QVERIFY(component.Execute());
    // The typed name comes back as a full path in the starting folder, while InitialDir keeps its
    // closing slash.
    QCOMPARE(component.FileName, m_dir.filePath(typed));
    QCOMPARE(component.InitialDir, m_dir.path() + '/');
    QCOMPARE(QDir::currentPath(), m_startDir);

    // The next run opens in that folder with that name offered.
    QString offered, folder;
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        offered = nameBoxText(dialog);
        folder = dialog->directory().absolutePath();
        cancel(dialog);
    });
    QVERIFY(!component.Execute());
    QCOMPARE(folder, m_dir.path());
    // The name box shows the bare name, though FileName holds the whole path.
    QCOMPARE(offered, typed);
    QCOMPARE(component.FileName, m_dir.filePath(typed));
}

void TestFileDialogs::cancelledRunKeepsSelectedTypeAndItem()
{
    QVERIFY(QDir(m_dir.path()).mkdir("sub"));
    QVERIFY(writeFile(m_dir.filePath("sub/picked.pas"), {}));

    TOpenDialog component;
    component.Filter = "Текстовые файлы|*.txt|Файлы Паскаля|*.pas";
    component.InitialDir = m_dir.filePath("sub") + '/';
    Modal::whenOpen([&](QWidget *window) {
        QFileDialog *dialog = fileDialog(window);
        // The type is changed first, as picked.pas does not match the *.txt the dialog starts
        // with. Position 1 in the list is FilterIndex 2.
        chooseType(dialog, 1);
        clickItem(dialog, "picked.pas");
        cancel(dialog);
    });
    QVERIFY(!component.Execute());
    QCOMPARE(component.FilterIndex, 2);
    // Cancelling makes Execute return false, yet the clicked file is taken over.
    QCOMPARE(component.FileName, m_dir.filePath("sub/picked.pas"));
    QCOMPARE(component.InitialDir, m_dir.filePath("sub") + '/');
}

void TestFileDialogs::cancelWithoutSelectionChangesNothing()
{
    TOpenDialog component;
    component.Filter = "Все|*.*";
    component.FileName = m_dir.filePath("earlier.txt");
    // A folder other than that of FileName, so a name rebuilt from the starting folder would show.
    component.InitialDir = "/";
    Modal::whenOpen([&](QWidget *window) { cancel(fileDialog(window)); });
    QVERIFY(!component.Execute());
    QCOMPARE(component.FileName, m_dir.filePath("earlier.txt"));
    QCOMPARE(component.FilterIndex, 1);
    QCOMPARE(QDir::currentPath(), m_startDir);
}

void TestFileDialogs::saveReplacesWithoutQuestion()
{
    const QString existing = m_dir.filePath("existing.txt");
    QVERIFY(writeFile(existing, {}));

    TSaveDialog component;
    component.InitialDir = m_dir.path() + '/';
    QString title;
    Modal::whenOpen([&](QWidget *window) {
        // Read before the name is confirmed, as that closes the dialog.
        title = window->windowTitle();
        confirmName(fileDialog(window), "existing.txt");
    });
    // existing.txt is there already, and the step handles no second window: the run has to end
    // without asking.
    QVERIFY(component.Execute());
    QCOMPARE(title, QString("Save file as"));
    QCOMPARE(component.FileName, existing);
}

PLATFORM_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
