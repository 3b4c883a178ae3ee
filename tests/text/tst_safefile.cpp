// SPDX-License-Identifier: MIT
#include "files.h"
#include "sysutils/exceptions.h"
#include "sysutils/safefile.h"
#include "testmain.h"
#include "testsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Replacing a file: all or nothing, and the replaced file stays the file it was.
class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void replacedFileKeepsPermissions();
    void replacedFileKeepsExtendedAttributes();
    void unfinishedRewriteInPlacePutsTheOldContentBack();
    void longNames_data();
    void longNames();
    void symbolicLinkIsWrittenThrough_data();
    void symbolicLinkIsWrittenThrough();
    void unfinishedSaveThroughALinkToNothingMakesNoFile();
    void unfinishedWriteLeavesTheOldFile();
    void createFailures_data();
    void createFailures();

private:
    QByteArray read(const QString &name) const;
    QStringList entries() const
    {
        // Hidden and System are asked for so that a leftover shows even if its name starts with a
        // dot, and so that a link to nothing is listed, which Qt counts as a system entry. The
        // names come sorted, as the expected lists are written.
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row, so a row never sees
// what the one before it left. Assigning the new folder destroys the old QTemporaryDir, which
// removes its folder from disk. A test starts with one file, old.txt, holding the three bytes
// "old".
void TestSafeFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFile(m_dir->filePath("old.txt"), "old"));
}

QByteArray TestSafeFile::read(const QString &name) const
{
    return readFile(m_dir->filePath(name));
}

void TestSafeFile::replacedFileKeepsPermissions()
{
    if (TestSystem::onWindows())
        QSKIP("Windows has no owner, group and other permission bits: what a save keeps of a file "
              "there (its attributes, creation time and access list) is in tst_windowsfiles");
    const QString path = m_dir->filePath("old.txt");
    // Readable by the group but not by others, 0640. Under the common umask 022 a newly made file
    // would be 0644, so a replacement that did not take over the old file's bits would show.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    SaveBytesToFile(path, "new");
    QCOMPARE(read("old.txt"), QByteArray("new"));
    // Owner, group and others; the user bits repeat the owner's.
    QCOMPARE(QFile::permissions(path) & QFile::Permissions(0x7077), permissions);
}

void TestSafeFile::replacedFileKeepsExtendedAttributes()
{
    const QString path = m_dir->filePath("old.txt");
    if (!TestSystem::setNote(path, "kept"))
        QSKIP("the file system here keeps nothing beside a file's content");
    SaveBytesToFile(m_dir->filePath("old.txt"), "new");
    QCOMPARE(read("old.txt"), QByteArray("new"));
    QCOMPARE(TestSystem::note(path), QByteArray("kept"));
}

void TestSafeFile::unfinishedRewriteInPlacePutsTheOldContentBack()
{
    // A second name makes the save rewrite the file in place.
    QVERIFY(TestSystem::hardLink(m_dir->filePath("old.txt"), m_dir->filePath("other.txt")));
    {
        SafeFile file(m_dir->filePath("old.txt"));
        file.write(QByteArray(100000, 'x'));
        // Seen through the other name before any commit: both names share one file, so its 100000
        // bytes prove that the rewrite is in place. Had the save gone to a separate file, this
        // would still read 3 bytes.
        QCOMPARE(read("other.txt").size(), 100000);
        // Destroyed without commit, as when a failure leaves the save.
    }
    QCOMPARE(read("old.txt"), QByteArray("old"));
    QCOMPARE(read("other.txt"), QByteArray("old"));
    // No copy of the old content is left in the folder once it has been put back.
    QCOMPARE(entries(), (QStringList{"old.txt", "other.txt"}));
}

void TestSafeFile::longNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inPlace"); // a second name makes the save rewrite the file in place

    for (const bool inPlace : {false, true}) {
        const char *how = inPlace ? ", rewritten in place" : "";
        // The name has 241 letters plus the 4 of ".txt", 245 bytes in all; the next has 251 + 4 =
        // 255. The Cyrillic one has 125 letters of two UTF-8 bytes each, 250 + 4 = 254 bytes.
        QTest::addRow("245 bytes%s", how) << QString(241, u'n') + ".txt" << inPlace;
        QTest::addRow("255 bytes, the longest%s", how) << QString(251, u'n') + ".txt" << inPlace;
        // Cut for the copy's name, a whole letter at a time.
        QTest::addRow("254 bytes of Cyrillic%s", how) << QString(125, u'ж') + ".txt" << inPlace;
    }
}

void TestSafeFile::longNames()
{
    if (TestSystem::onWindows())
        QSKIP("a name of up to 255 bytes, whatever its folder's path, is POSIX's; Windows counts "
              "UTF-16 units and limits whole paths");
    QFETCH(QString, name);
    QFETCH(bool, inPlace);
    const QString path = m_dir->filePath(name);
    QVERIFY(writeFile(path, "old"));
    if (inPlace)
        QVERIFY(TestSystem::hardLink(path, m_dir->filePath("other")));
    try {
        SaveBytesToFile(path, "new");
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.Message));
    }
    QCOMPARE(readFile(path), QByteArray("new"));
    if (inPlace)
        QCOMPARE(read("other"), QByteArray("new"));
    // old.txt from init and the file saved make 2, the second name makes 3; a temporary file or a
    // kept copy would raise the count.
    QCOMPARE(entries().size(), inPlace ? 3 : 2);
}

void TestSafeFile::symbolicLinkIsWrittenThrough_data()
{
    QTest::addColumn<QString>("through"); // the links from link.txt on, the last one to its file
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("to a file") << ""
                               << "old.txt" << QByteArray("through the link");
    QTest::newRow("to a link to a file") << "middle.txt"
                                         << "old.txt" << QByteArray("through the link");
    QTest::newRow("to nothing yet") << ""
                                    << "new.txt" << QByteArray("through the link");
    // Too long a name for a temporary one beside it: the file made for the save is written in
    // place, and stays though it is as empty as when it was made.
    QTest::newRow("to nothing yet, the longest name, nothing written")
        << "" << QString(251, u'n') + ".txt" << QByteArray("");
}

void TestSafeFile::symbolicLinkIsWrittenThrough()
{
    if (TestSystem::onWindows())
        QSKIP("QFile::link makes a shell shortcut on Windows, a file of its own that the file "
              "system does not follow");
    QFETCH(QString, through);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QStringList links{"link.txt"};
    if (!through.isEmpty())
        links << through;
    // Each link points to the next name, the last one to the file: with "middle.txt" given,
    // link.txt leads to middle.txt and that to old.txt. The targets are bare names, which the
    // system resolves from the link's own folder, and the file need not exist yet.
    for (int i = 0; i < links.size(); ++i)
        QVERIFY(QFile::link(i + 1 < links.size() ? links[i + 1] : file, m_dir->filePath(links[i])));
    SaveBytesToFile(m_dir->filePath("link.txt"), content);
    // A save that put a new file in the link's place would leave link.txt a plain file.
    for (const QString &link : std::as_const(links))
        QVERIFY(QFileInfo(m_dir->filePath(link)).isSymLink());
    QCOMPARE(read(file), content);
    // Where file is old.txt itself the name is in the list twice, hence removeDuplicates.
    QStringList all = links + QStringList{"old.txt", file};
    all.removeDuplicates();
    all.sort();
    QCOMPARE(entries(), all);
}

void TestSafeFile::unfinishedSaveThroughALinkToNothingMakesNoFile()
{
    if (TestSystem::onWindows())
        QSKIP("QFile::link makes a shell shortcut on Windows, a file of its own that the file "
              "system does not follow");
    QVERIFY(QFile::link("new.txt", m_dir->filePath("link.txt")));
    {
        SafeFile file(m_dir->filePath("link.txt"));
        file.write(QByteArray(100000, 'x'));
        // Destroyed without commit, as when a failure leaves the save.
    }
    // new.txt must be absent, however much was written before the destructor ran.
    QCOMPARE(entries(), (QStringList{"link.txt", "old.txt"}));
}

void TestSafeFile::unfinishedWriteLeavesTheOldFile()
{
    {
        SafeFile file(m_dir->filePath("old.txt"));
        file.write(QByteArray(100000, 'x'));
        // Destroyed without commit, as when a failure leaves the save.
    }
    QCOMPARE(read("old.txt"), QByteArray("old"));
    QCOMPARE(entries(), QStringList{"old.txt"});
}

void TestSafeFile::createFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("in a missing folder") << "missing/new.txt";
    QTest::newRow("empty name") << "";
}

void TestSafeFile::createFailures()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    // An empty name is passed on as it is: QTemporaryDir::filePath would turn it into the path of
    // the temporary folder itself, which is another case.
    const QString path = name.isEmpty() ? name : m_dir->filePath(name);
    try {
        SaveBytesToFile(path, "new");
        QFAIL("no failure");
    } catch (const EFCreateError &e) {
        QCOMPARE(e.Message,
                 QString("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(path)));
    }
    // A failed save makes nothing, neither the missing folder nor a temporary file.
    QCOMPARE(entries(), (QStringList{"folder", "old.txt"}));
}

PLATFORM_TEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
