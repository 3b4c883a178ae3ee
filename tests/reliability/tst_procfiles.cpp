// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "sysutils/filereader.h"
#include "testmain.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

// The text area's form of `bytes`: every line break CR LF.
QString asText(QByteArray bytes)
{
    return QString::fromUtf8(bytes.replace("\n", "\r\n"));
}

QString withoutLinesStarting(const QString &text, const QString &start)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeIf([&start](const QString &line) { return line.startsWith(start); });
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Files of /proc report a size of 0 and still hold content, files of /sys report a page and hold
// less: they load whole, and no more. Nor are they saved onto: what they hold is made up by the
// kernel as they are read, so there is nothing to copy aside and put back.
class TestProcFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textOpenReadsTheWholeFile_data();
    void textOpenReadsTheWholeFile();
    void fileBytesAreReadToTheEnd();
    void fileWithoutASizeIsReadUpToALimit();
    void savesOntoKernelFilesAreRefused_data();
    void savesOntoKernelFilesAreRefused();

private:
    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProcFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_form = Modal::freshMainForm();
    m_form->Memo1->Lines->SetText(QStringLiteral("earlier text"));
    m_form->OpenDialog1->InitialDir = m_dir->path() + '/';
}

void TestProcFiles::textOpenReadsTheWholeFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("changing"); // the start of lines that change from read to read

    QTest::newRow("version") << "/proc/version" << QString();
    QTest::newRow("cpuinfo") << "/proc/cpuinfo"
                             << "cpu MHz";
    QTest::newRow("sysfs, less than reported") << "/sys/devices/system/cpu/online" << QString();
}

void TestProcFiles::textOpenReadsTheWholeFile()
{
    QFETCH(QString, file);
    QFETCH(QString, changing);
    if (!QFileInfo::exists(file))
        QSKIP("the system has no such file");
    // Named through a link in a folder of the test's own, so the dialog lists nothing of /proc.
    const QString link = m_dir->filePath(QFileInfo(file).fileName() + ".txt");
    QVERIFY(QFile::link(file, link));

    QCOMPARE(runFileCommand(m_form->Button1, link), QString());
    const QString expected = asText(readFile(file));
    QVERIFY(!expected.isEmpty());
    // Each holds content its size does not tell.
    QVERIFY(QFileInfo(file).size() == 0 || QFileInfo(file).size() > expected.size());
    QString loaded = m_form->Memo1->Lines->Text();
    if (!changing.isEmpty()) {
        QCOMPARE(loaded.count(u'\n'), expected.count(u'\n'));
        loaded = withoutLinesStarting(loaded, changing);
    }
    QCOMPARE(loaded, changing.isEmpty() ? expected : withoutLinesStarting(expected, changing));
}

void TestProcFiles::fileBytesAreReadToTheEnd()
{
    // Pictures are read the same way; /proc holds none to open as one.
    const QString environFile = QStringLiteral("/proc/self/environ");
    QCOMPARE(QFileInfo(environFile).size(), 0);
    const QByteArray expected = readFile(environFile);
    QVERIFY(expected.contains("QT_QPA_PLATFORM=offscreen"));
    FileReader whole(environFile);
    QCOMPARE(ReadToEnd(whole, qint64(1) << 30), std::optional(expected));
    // Beyond the limit, though the size reported is 0.
    FileReader beyond(environFile);
    QCOMPARE(ReadToEnd(beyond, expected.size() - 1), std::nullopt);
}

void TestProcFiles::fileWithoutASizeIsReadUpToALimit()
{
    // An entry for every page of the address space, far more than any picture's file.
    const QString pagemap = QStringLiteral("/proc/self/pagemap");
    QCOMPARE(QFileInfo(pagemap).size(), 0);
    const QString link = m_dir->filePath("pagemap.bmp");
    QVERIFY(QFile::link(pagemap, link));
    m_form->OpenPictureDialog1->InitialDir = m_dir->path() + '/';

    QCOMPARE(runFileCommand(m_form->Button9, link),
             errorReport(QString("The file \"%1\" reports no size and holds more than %2 bytes: "
                                 "too much to read")
                             .arg(link)
                             .arg(FileReader::UnsizedFileLimit)));
    QVERIFY(m_form->Image1->Picture->bytes().isEmpty());
}

void TestProcFiles::savesOntoKernelFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("link"); // the name saved to, in the test's folder

    // Root may open it for writing; the kernel takes no write.
    QTest::newRow("text, /proc/version") << "/proc/version"
                                         << "version.txt";
    QTest::newRow("picture, /proc/version") << "/proc/version"
                                            << "version.bmp";
    // Its process may write its name there: a save would rename the program.
    QTest::newRow("text, the process's own name") << "/proc/self/comm"
                                                  << "comm.txt";
}

void TestProcFiles::savesOntoKernelFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, link);
    const QString name = m_dir->filePath(link);
    QVERIFY(QFile::link(file, name));
    const bool text = link.endsWith(".txt");
    if (!text) {
        QVERIFY(writeFile(m_dir->filePath("source.bmp"),
                          Fixture::encoded(Fixture::quarters(7, 5), "bmp")));
        QCOMPARE(runFileCommand(m_form->Button9, m_dir->filePath("source.bmp")), QString());
    }
    // A copy of the old content would be made in the user's temporary folder.
    const QString temporary = m_dir->filePath("temporary");
    QVERIFY(QDir().mkdir(temporary));
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray userTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const QByteArray before = readFile(file);

    const QString shown = runFileCommand(text ? m_form->Button4 : m_form->Button10, name);
    if (hadTemporary)
        qputenv("TMPDIR", userTemporary);
    else
        qunsetenv("TMPDIR");
    QCOMPARE(shown, errorReport(QString("Unable to create file \"%1\"").arg(name)));
    QCOMPARE(readFile(file), before);
    QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

PLATFORM_TEST_MAIN(TestProcFiles)
#include "tst_procfiles.moc"
