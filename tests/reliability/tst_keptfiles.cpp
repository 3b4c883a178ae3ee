// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qWarning("cannot stat %s", qPrintable(path));
    return info;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                  | QDir::System);
}

// Runs `program` as this user but without the capabilities that let root pass over file
// permissions, so that a folder without write permission holds for it too.
QProcess *startWithoutOverride(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    if (::geteuid() == 0) {
        const QString caps = QStringLiteral("-dac_override,-dac_read_search,-fowner");
        process->start(QStringLiteral("setpriv"),
                       QStringList{"--bounding-set=" + caps, "--inh-caps=" + caps,
                                   "--ambient-caps=" + caps, "--", program}
                           + arguments);
    } else {
        process->start(program, arguments);
    }
    return process;
}

} // namespace

// A save writes into the file the user has: its other names, its owner and group stay, and a
// folder the user may not write to is no reason to refuse a file the user may write.
class TestKeptFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hardLinkedFileKeepsItsNames_data() { addKinds(); }
    void hardLinkedFileKeepsItsNames();
    void anotherOwnersFileKeepsOwnerAndGroup_data() { addKinds(); }
    void anotherOwnersFileKeepsOwnerAndGroup();
    void fileInAReadOnlyFolder_data();
    void fileInAReadOnlyFolder();
    void groupTheSaverIsNotIn_data();
    void groupTheSaverIsNotIn();
    void linksTheKernelRefuses_data();
    void linksTheKernelRefuses();

private:
    static void addKinds();
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Sets up the text or the picture to save; gives the bytes the save must write.
    QByteArray prepare(bool text);
    // Saves the text area or the picture area as `name` with its save command.
    QString save(bool text, const QString &name)
    {
        return runFileCommand(text ? m_form->Button4 : m_form->Button10, name);
    }

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKeptFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_form = Modal::freshMainForm();
}

void TestKeptFiles::addKinds()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("text") << true;
    QTest::newRow("picture") << false;
}

QByteArray TestKeptFiles::prepare(bool text)
{
    if (text) {
        m_form->Memo1->Lines->SetText(QStringLiteral("новый текст\r\nnew text"));
        return QByteArray("новый текст\r\nnew text");
    }
    // A picture saved under its own format's name is written as it was read.
    const QByteArray bitmap = Fixture::encoded(Fixture::quarters(7, 5), "bmp");
    if (!writeFile(path("source.bmp"), bitmap)
        || !runFileCommand(m_form->Button9, path("source.bmp")).isNull())
        return QByteArray();
    return bitmap;
}

void TestKeptFiles::hardLinkedFileKeepsItsNames()
{
    QFETCH(bool, text);
    const QByteArray content = prepare(text);
    QVERIFY(!content.isEmpty());
    const QString saved = path(text ? "saved.txt" : "saved.bmp");
    const QString other = path(text ? "other.txt" : "other.bmp");
    QVERIFY(writeFile(saved, "old content"));
    QCOMPARE(::link(QFile::encodeName(saved).constData(), QFile::encodeName(other).constData()), 0);
    QCOMPARE(statOf(saved).st_nlink, nlink_t(2));
    const QStringList before = entriesOf(m_dir->path());

    QCOMPARE(save(text, saved), QString());
    QCOMPARE(readFile(saved), content);
    QCOMPARE(readFile(other), content);
    QCOMPARE(statOf(saved).st_ino, statOf(other).st_ino);
    // No copy of the old content is left behind.
    QCOMPARE(entriesOf(m_dir->path()), before);
}

void TestKeptFiles::anotherOwnersFileKeepsOwnerAndGroup()
{
    QFETCH(bool, text);
    if (::geteuid() != 0)
        QSKIP("only root may save a file of another owner's");
    const QByteArray content = prepare(text);
    QVERIFY(!content.isEmpty());
    const QString saved = path(text ? "theirs.txt" : "theirs.bmp");
    QVERIFY(writeFile(saved, "their old content"));
    QCOMPARE(::chown(QFile::encodeName(saved).constData(), 12345, 12345), 0);
    QCOMPARE(::chmod(QFile::encodeName(saved).constData(), 0640), 0);

    QCOMPARE(save(text, saved), QString());
    QCOMPARE(readFile(saved), content);
    const struct stat info = statOf(saved);
    QCOMPARE(info.st_uid, uid_t(12345));
    QCOMPARE(info.st_gid, gid_t(12345));
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

void TestKeptFiles::fileInAReadOnlyFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode"); // the file's
    QTest::addColumn<bool>("saves");

    QTest::newRow("text, writable file") << "text" << 0644 << true;
    QTest::newRow("picture, writable file") << "picture" << 0644 << true;
    QTest::newRow("text, read-only file") << "text" << 0444 << false;
}

void TestKeptFiles::fileInAReadOnlyFolder()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, saves);

    const bool text = kind == "text";
    const QByteArray content
        = text ? QByteArray("новый текст\r\n") : Fixture::encoded(Fixture::quarters(9, 6), "bmp");
    const QString source = path(text ? "source.txt" : "source.bmp");
    QVERIFY(writeFile(source, content));
    const QString folder = path("locked");
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    // A name of this run's own: runs side by side share the temporary folder the copy goes to.
    const QString name = QStringLiteral("saved-%1").arg(QCoreApplication::applicationPid());
    const QString target = folder + '/' + name + (text ? ".txt" : ".bmp");
    QVERIFY(writeFile(target, "old content"));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    const QStringList tempBefore = entriesOf(QDir::tempPath());

    // The child may not make a file in the folder, as the save would to replace the target.
    std::unique_ptr<QProcess> probe(
        startWithoutOverride(QStringLiteral("sh"),
                             {"-c", "touch \"$1\" 2>/dev/null && echo writable || echo refused",
                              "sh", folder + "/probe"}));
    QVERIFY(probe->waitForFinished(30000));
    QCOMPARE(probe->readAllStandardOutput().trimmed(), QByteArray("refused"));

    std::unique_ptr<QProcess> child(
        startWithoutOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/savechild"),
                             {kind, source, target}));
    QVERIFY(child->waitForFinished(60000));
    const QString output = QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    if (saves) {
        QCOMPARE(output, QString("saving\nsaved"));
        QCOMPARE(readFile(target), content);
    } else {
        QCOMPARE(output,
                 QStringLiteral("saving\nfailed: Unable to create file \"%1\"").arg(target));
        QCOMPARE(readFile(target), QByteArray("old content"));
    }
    QCOMPARE(entriesOf(folder), QStringList{QFileInfo(target).fileName()});
    // The copy of the old content, made in the user's temporary folder, is gone.
    const QString copyPrefix = '.' + name + '.';
    QCOMPARE(entriesOf(QDir::tempPath()).filter(copyPrefix), tempBefore.filter(copyPrefix));
}

void TestKeptFiles::groupTheSaverIsNotIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("picture") << "picture";
}

void TestKeptFiles::groupTheSaverIsNotIn()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0)
        QSKIP("only root may run the save as another user");

    // A file of user 12345's own that belongs to a group the user is not in: a new file could
    // not be given that group.
    const bool text = kind == "text";
    const QByteArray content
        = text ? QByteArray("новый текст\r\n") : Fixture::encoded(Fixture::quarters(9, 6), "bmp");
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
    const QString source = path(text ? "source.txt" : "source.bmp");
    QVERIFY(writeFile(source, content));
    QVERIFY(QDir(m_dir->path()).mkdir("shared"));
    const QString folder = path("shared");
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString target = folder + (text ? "/saved.txt" : "/saved.bmp");
    QVERIFY(writeFile(target, "old content"));
    QCOMPARE(::chown(QFile::encodeName(target).constData(), 12345, 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0664), 0);

    QProcess child;
    child.start(QStringLiteral("setpriv"),
                {"--reuid=12345", "--regid=12345", "--clear-groups", "--",
                 QCoreApplication::applicationDirPath() + QStringLiteral("/savechild"), kind,
                 source, target});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QString("saving\nsaved"));
    QCOMPARE(readFile(target), content);
    const struct stat info = statOf(target);
    QCOMPARE(info.st_uid, uid_t(12345));
    QCOMPARE(info.st_gid, gid_t(0));
    QCOMPARE(info.st_mode & 07777, mode_t(0664));
    QCOMPARE(entriesOf(folder), QStringList{QFileInfo(target).fileName()});
}

void TestKeptFiles::linksTheKernelRefuses_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("a loop of links") << "a.txt";
    QTest::newRow("a link to itself") << "self.txt";
    QTest::newRow("another user's link in a shared folder") << "shared/planted.txt";
}

void TestKeptFiles::linksTheKernelRefuses()
{
    QFETCH(QString, link);
    QVERIFY(writeFile(path("mine.txt"), "my old content"));
    QVERIFY(QFile::link("b.txt", path("a.txt")));
    QVERIFY(QFile::link("a.txt", path("b.txt")));
    QVERIFY(QFile::link("self.txt", path("self.txt")));
    if (link.startsWith("shared/")) {
        if (readFile("/proc/sys/fs/protected_symlinks").trimmed() != "1")
            QSKIP("the kernel here follows any link (fs.protected_symlinks is off)");
        if (::geteuid() != 0)
            QSKIP("only root may give a link to another user");
        // A folder anyone may add to, as /tmp is, where another user has planted a link to the
        // saver's file. No capability lets the saver follow it.
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        QCOMPARE(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
        QVERIFY(QFile::link(path("mine.txt"), path(link)));
        QCOMPARE(::lchown(QFile::encodeName(path(link)).constData(), 12345, 12345), 0);
    }
    const QStringList before = entriesOf(m_dir->path());
    m_form->Memo1->Lines->SetText(QStringLiteral("new text"));

    QCOMPARE(save(true, path(link)),
             errorReport(QString("Unable to create file \"%1\"").arg(path(link))));
    QVERIFY(QFileInfo(path(link)).isSymLink());
    QCOMPARE(readFile(path("mine.txt")), QByteArray("my old content"));
    QCOMPARE(entriesOf(m_dir->path()), before);
}

PLATFORM_TEST_MAIN(TestKeptFiles)
#include "tst_keptfiles.moc"
