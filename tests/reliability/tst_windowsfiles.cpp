// SPDX-License-Identifier: MIT
#include "controls/memolines.h"
#include "filecommand.h"
#include "files.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "sysutils/safefile.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QDir>
#include <QTemporaryDir>
#include <windows.h>

namespace {

// Qt paths use forward slashes; the result has backslashes and UTF-16 text for the W functions.
// Callers take c_str() of the returned temporary, which lives until the end of the full expression
// and so outlasts the call.
std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// On failure this gives INVALID_FILE_ATTRIBUTES, a value with every bit set, so a caller has to
// test a bit that it expects to be clear as well.
DWORD attributesOf(const QString &path)
{
    return GetFileAttributesW(nativeName(path).c_str());
}

// The data starts zeroed and the call's result is not looked at: a file that cannot be queried
// gives time 0, which matches no time a test sets.
FILETIME creationTimeOf(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(nativeName(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftCreationTime;
}

// The file held open by another program that shares it with no one, as an editor or a database
// may hold its files; the handle is Windows' own, so sharing rules apply to it as to a process of
// its own.
class HeldFile
{
public:
    // OPEN_EXISTING creates nothing, so the file must be there already. Share mode 0 makes later
    // opens for reading or writing fail until the handle is closed. A failed open does not throw:
    // ask held() before relying on it.
    explicit HeldFile(const QString &path)
        : m_handle(CreateFileW(nativeName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
    ~HeldFile()
    {
        if (held())
            CloseHandle(m_handle);
    }
    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

} // namespace

// What Windows users have with their files: attributes, creation times, several names, files
// held by other programs, devices under file-like names, bytes kept exactly.
class TestWindowsFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so every one starts with a
    // new form and a folder holding only old.txt with the content "old".
    void init();
    void saveKeepsAttributes();
    void saveKeepsCreationTime();
    void readOnlyFileIsRefused();
    void hardLinkedFileKeepsBothNames();
    void bytesAreWrittenExactly_data();
    void bytesAreWrittenExactly();
    void heldFileFailsAtOnce();
    void devicesAreRefused_data();
    void devicesAreRefused();

private:
    // Valid only once init() has made m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowsFiles::init()
{
    m_form = Modal::freshMainForm();
    // Assigning the new folder destroys the previous one, which removes its files from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFile(path("old.txt"), "old"));
}

void TestWindowsFiles::saveKeepsAttributes()
{
    const QString file = path("old.txt");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    QVERIFY(SetFileAttributesW(nativeName(file).c_str(), kept));
    SaveBytesToFile(file, "new");
    QCOMPARE(readFile(file), QByteArray("new"));
    // READONLY is in the mask though it was never set: it must come back clear, which also catches
    // a failed query, whose bits are all set.
    QCOMPARE(attributesOf(file) & (kept | FILE_ATTRIBUTE_READONLY), kept);
    // The saved file is hidden, so without QDir::Hidden the list would be empty. A leftover helper
    // file would show up here too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
}

void TestWindowsFiles::saveKeepsCreationTime()
{
    const QString file = path("old.txt");
    // A day in 2001, long before the save.
    const FILETIME created{0x5e2e8000, 0x01c0d1b2};
    // The right to write attributes is all that SetFileTime needs. The handle shares with no one,
    // so it is closed before the save opens the file.
    const HANDLE handle = CreateFileW(nativeName(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(handle != INVALID_HANDLE_VALUE);
    const bool set = SetFileTime(handle, &created, nullptr, nullptr);
    CloseHandle(handle);
    // The high half counts steps of 2^32 times 100 ns, about seven minutes, enough to tell whether
    // the time was taken at all.
    if (!set || creationTimeOf(file).dwHighDateTime != created.dwHighDateTime)
        QSKIP("the file system here keeps no creation time that can be set (Wine on Linux)");

    SaveBytesToFile(file, "new");
    QCOMPARE(readFile(file), QByteArray("new"));
    const FILETIME now = creationTimeOf(file);
    QCOMPARE(now.dwHighDateTime, created.dwHighDateTime);
    QCOMPARE(now.dwLowDateTime, created.dwLowDateTime);
}

void TestWindowsFiles::readOnlyFileIsRefused()
{
    const QString file = path("old.txt");
    QVERIFY(SetFileAttributesW(nativeName(file).c_str(), FILE_ATTRIBUTE_READONLY));
    m_form->Memo1->Lines->SetText("new");
    QCOMPARE(
        runFileCommand(m_form->Button4, file),
        errorReport(QString("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(file))));
    // DeleteFile refuses a read-only file, so the attribute goes before the folder is cleaned up.
    QVERIFY(SetFileAttributesW(nativeName(file).c_str(), FILE_ATTRIBUTE_NORMAL));
    QCOMPARE(readFile(file), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
}

void TestWindowsFiles::hardLinkedFileKeepsBothNames()
{
    QVERIFY(TestSystem::hardLink(path("old.txt"), path("other.txt")));
    m_form->Memo1->Lines->SetText("new\r\ntext");
    QCOMPARE(runFileCommand(m_form->Button4, path("old.txt")), QString());
    QCOMPARE(readFile(path("old.txt")), QByteArray("new\r\ntext"));
    // Had the save put a new file under the first name, this one would still hold "old".
    QCOMPARE(readFile(path("other.txt")), QByteArray("new\r\ntext"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"old.txt", "other.txt"}));
}

void TestWindowsFiles::bytesAreWrittenExactly_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("a new file in the old one's place") << false;
    QTest::newRow("the old file rewritten in place") << true;
}

void TestWindowsFiles::bytesAreWrittenExactly()
{
    QFETCH(bool, inPlace);
    // The second name is what selects the in-place way of saving.
    if (inPlace)
        QVERIFY(TestSystem::hardLink(path("old.txt"), path("other.txt")));
    // Line feeds alone and the old end-of-file mark, which text mode would turn into others.
    const QByteArray bytes("a\nb\r\nc\r\r\n\x1a"
                           "d\n",
                           12);
    // The literal is split after \x1a because "d" is a hex digit and would join the escape.
    SaveBytesToFile(path("old.txt"), bytes);
    QCOMPARE(readFile(path("old.txt")), bytes);
    // Loading turns each kind of line break into CR LF: "a\n" gains a CR, "b\r\n" stays, and in
    // "c\r\r\n" the lone CR counts as a break, leaving an empty line. The \x1a does not end the
    // text.
    m_form->Memo1->Lines->LoadFromFile(path("old.txt"));
    QCOMPARE(m_form->Memo1->Lines->Text(),
             QString("a\r\nb\r\nc\r\n\r\n\x1a"
                     "d\r\n"));
}

void TestWindowsFiles::heldFileFailsAtOnce()
{
    const QString file = path("old.txt");
    // Held until the function returns, early returns from failed checks included, so both the load
    // and the save meet it.
    const HeldFile held(file);
    QVERIFY(held.held());
    m_form->Memo1->Lines->SetText("earlier");
    QCOMPARE(
        runFileCommand(m_form->Button2, file),
        errorReport(QString("Unable to open file \"%1\"").arg(QDir::toNativeSeparators(file))));
    QCOMPARE(m_form->Memo1->Lines->Text(), QString("earlier"));
    QCOMPARE(
        runFileCommand(m_form->Button4, file),
        errorReport(QString("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(file))));
}

void TestWindowsFiles::devicesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // In any folder, these names stand for the devices.
    QTest::newRow("NUL in a folder") << "%1/NUL";
    QTest::newRow("con in a folder") << "%1/con";
    QTest::newRow("the device namespace") << "\\\\.\\NUL";
    QTest::newRow("the device namespace, forward") << "//./NUL";
}

void TestWindowsFiles::devicesAreRefused()
{
    QFETCH(QString, name);
    // Only the first two rows have a place for the folder; the device namespace names are used as
    // they are.
    const QString fileName = name.contains("%1") ? name.arg(m_dir->path()) : name;
    TMemoLines &lines = *m_form->Memo1->Lines;
    lines.SetText("earlier");
    try {
        lines.LoadFromFile(fileName);
        // QFAIL returns from the test, so a load that succeeds never reaches the save.
        QFAIL("the device was read");
    } catch (const EFOpenError &e) {
        QCOMPARE(e.Message,
                 QString("Unable to open file \"%1\"").arg(QDir::toNativeSeparators(fileName)));
    }
    try {
        lines.SaveToFile(fileName);
        QFAIL("the device was written");
    } catch (const EFCreateError &e) {
        QCOMPARE(e.Message,
                 QString("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(fileName)));
    }
    QCOMPARE(lines.Text(), QString("earlier"));
    // Neither refusal may leave a file named after the device in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
}

PLATFORM_TEST_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
