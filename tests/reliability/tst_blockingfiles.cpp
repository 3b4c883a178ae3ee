// SPDX-License-Identifier: MIT
#include "dialogs/picturepreview.h"
#include "filecommand.h"
#include "filedialogdriver.h"
#include "files.h"
#include "fixtures.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace FileDialogDriver;

namespace {

// A file another process holds under a lease: under a write lease whoever opens it, under a read
// lease whoever opens it to write, waits until the holder lets go, which this one does only when
// the test ends (or the system's lease break time, 45 s by default, runs out).
class HeldFile
{
public:
    explicit HeldFile(const QString &path, int lease = F_WRLCK)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("held") != 4)
            return;
        file.close();
        const QByteArray name = QFile::encodeName(path);
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_holder = fork();
        if (m_holder == 0) {
            // Only what is safe between fork and exit. The signal that asks the holder to let
            // go is ignored, so a reader waits for good.
            close(ready[0]);
            close(release[1]);
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGIO, &ignore, nullptr);
            const int fd = open(name.constData(), lease == F_WRLCK ? O_WRONLY : O_RDONLY);
            const char held = fd >= 0 && fcntl(fd, F_SETLEASE, lease) == 0 ? 1 : 0;
            [[maybe_unused]] const auto told = write(ready[1], &held, 1);
            char byte;
            [[maybe_unused]] const auto released = read(release[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char held = 0;
        m_held = m_holder > 0 && read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
    }
    ~HeldFile()
    {
        if (m_release >= 0)
            close(m_release);
        if (m_holder > 0)
            waitpid(m_holder, nullptr, 0);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool isHeld() const { return m_held; }

private:
    pid_t m_holder = -1;
    int m_release = -1;
    bool m_held = false;
};

// Ends the test program with a failure when the code under test stops answering, instead of
// leaving the test run hanging until its time limit.
class Watchdog
{
public:
    Watchdog(int seconds, QString what)
        : m_thread([this, seconds, what = std::move(what)] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_over; })) {
                std::fprintf(stderr, "FAIL!  : %s: no answer within %d s\n", qPrintable(what),
                             seconds);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

} // namespace

// Every file dialog of the program stays responsive over files whose reading never returns:
// it types files by their names, and the preview reads nothing that would make it wait. Nor do
// the loads themselves wait on such a file, nor the saves on one that another program holds.
class TestBlockingFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogsAnswerOverBlockingFiles_data();
    void dialogsAnswerOverBlockingFiles();
    void loadsNeverWait_data();
    void loadsNeverWait();
    void savesNeverWait_data();
    void savesNeverWait();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HeldFile> m_held;
};

void TestBlockingFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_held = std::make_unique<HeldFile>(m_dir.filePath("held"));
    // A pipe with no writer blocks its readers too.
    QCOMPARE(mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600), 0);
}

void TestBlockingFiles::dialogsAnswerOverBlockingFiles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("allFiles"); // the position of the type list's entry for all files
    QTest::addColumn<QString>("folder"); // empty: the test's folder with the blocking files
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed"); // an item of the folder the list must show with its type

    QTest::newRow("open, held file") << "Button2" << 1 << ""
                                     << "held"
                                     << "held";
    QTest::newRow("save, held file") << "Button4" << 1 << ""
                                     << "held"
                                     << "held";
    QTest::newRow("open picture, held file") << "Button9" << 11 << ""
                                             << "held"
                                             << "held";
    QTest::newRow("save picture, held file") << "Button10" << 11 << ""
                                             << "held"
                                             << "held";
    // Kernel files report no size and make their readers wait (some of them, for some users).
    QTest::newRow("open, kernel files") << "Button2" << 1 << "/proc/"
                                        << "/proc/cpuinfo"
                                        << "cpuinfo";
    QTest::newRow("open picture, kernel files") << "Button9" << 11 << "/proc/"
                                                << "/proc/cpuinfo"
                                                << "cpuinfo";
    QTest::newRow("save picture, kernel files") << "Button10" << 11 << "/proc/"
                                                << "/proc/x.png"
                                                << "cpuinfo";
}

void TestBlockingFiles::dialogsAnswerOverBlockingFiles()
{
    QFETCH(QString, button);
    QFETCH(int, allFiles);
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    if (folder.isEmpty() && !m_held->isHeld())
        QSKIP("this file system grants no leases, so no file can be held");

    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    const std::pair<QWidget *, TOpenDialog *> command = button == "Button2"
        ? std::pair<QWidget *, TOpenDialog *>{form->Button2, form->OpenDialog1}
        : button == "Button4"
        ? std::pair<QWidget *, TOpenDialog *>{form->Button4, form->SaveDialog1}
        : button == "Button9"
        ? std::pair<QWidget *, TOpenDialog *>{form->Button9, form->OpenPictureDialog1}
        : std::pair<QWidget *, TOpenDialog *>{form->Button10, form->SavePictureDialog1};
    command.second->InitialDir = folder.isEmpty() ? m_dir.path() + "/" : folder;

    const Watchdog watchdog(30, QTest::currentDataTag());
    bool opened = false;
    bool typedShown = false;
    QString preview;
    Modal::whenOpen([&](QWidget *window) {
        opened = true;
        QFileDialog *dialog = fileDialog(window);
        chooseType(dialog, allFiles);
        typeName(dialog, typed);
        // The list reads the folder in the background and types its items as they come.
        typedShown = QTest::qWaitFor([&] { return !itemType(dialog, listed).isEmpty(); }, 10000);
        if (typedShown)
            clickItem(dialog, listed); // the open picture dialog previews it
        if (auto *panel = dialog->findChild<PicturePreview *>())
            preview = panel->title();
        cancel(dialog);
    });
    Modal::click(command.first);
    QVERIFY(opened);
    QVERIFY2(typedShown, "the list never typed the item");
    if (button == "Button9")
        QCOMPARE(preview, QString("None")); // nothing it could read at once
}

void TestBlockingFiles::loadsNeverWait_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file"); // empty: the held file

    QTest::newRow("open text, held file") << "Button2"
                                          << "";
    QTest::newRow("open picture, held file") << "Button9"
                                             << "";
    // A regular file of size 0 whose reader waits for the kernel's next message, once it has
    // handed over those it had.
    QTest::newRow("open text, kernel messages") << "Button2"
                                                << "/proc/kmsg";
    QTest::newRow("open picture, kernel messages") << "Button9"
                                                   << "/proc/kmsg";
}

void TestBlockingFiles::loadsNeverWait()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    if (file.isEmpty() && !m_held->isHeld())
        QSKIP("this file system grants no leases, so no file can be held");
    if (!file.isEmpty() && !QFile(file).open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        QSKIP("the kernel's messages are not readable here");
    // Named through a link in the test's folder, as a user may keep one.
    const QString name = file.isEmpty()
        ? m_dir.filePath("held")
        : m_dir.filePath(button == "Button2" ? "kmsg.txt" : "kmsg.bmp");
    if (!file.isEmpty())
        QVERIFY(QFile::exists(name) || QFile::link(file, name));

    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    form->Memo1->Lines->SetText("earlier text");
    const bool text = button == "Button2";
    const Watchdog watchdog(30, QTest::currentDataTag());
    // The second load finds nothing left to read.
    for (int load = 0; load < 2; ++load) {
        const QString before = form->Memo1->Lines->Text();
        const QString shown = runFileCommand(text ? form->Button2 : form->Button9, name);
        if (file.isEmpty() || !shown.isNull()) {
            // A picture load that got some of the messages finds no picture in them.
            if (text || file.isEmpty())
                QCOMPARE(
                    shown,
                    errorReport(
                        QString("Unable to open file \"%1\"").arg(QDir::toNativeSeparators(name))));
            if (text)
                QCOMPARE(form->Memo1->Lines->Text(), before);
        }
    }
}

void TestBlockingFiles::savesNeverWait_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("save text") << "Button4";
    QTest::newRow("save picture") << "Button10";
}

void TestBlockingFiles::savesNeverWait()
{
    QFETCH(QString, button);
    const bool text = button == "Button4";
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (text) {
        form->Memo1->Lines->SetText("new text");
    } else {
        QVERIFY(writeFile(dir.filePath("source.bmp"),
                          Fixture::encoded(Fixture::quarters(7, 5), "bmp")));
        QCOMPARE(runFileCommand(form->Button9, dir.filePath("source.bmp")), QString());
    }
    // A second name makes the save rewrite the file in place, which takes opening it to write:
    // what a read lease makes wait.
    const QString name = dir.filePath(text ? "held.txt" : "held.bmp");
    const QString other = dir.filePath("other");
    QVERIFY(writeFile(name, "held"));
    QCOMPARE(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()), 0);
    const HeldFile held(name, F_RDLCK);
    if (!held.isHeld())
        QSKIP("this file system grants no leases, so no file can be held");
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);

    const Watchdog watchdog(30, QTest::currentDataTag());
    QCOMPARE(runFileCommand(text ? form->Button4 : form->Button10, name),
             errorReport(QString("Unable to create file \"%1\"").arg(name)));
    QCOMPARE(readFile(name), QByteArray("held"));
    QCOMPARE(readFile(other), QByteArray("held"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

PLATFORM_TEST_MAIN(TestBlockingFiles)
#include "tst_blockingfiles.moc"
