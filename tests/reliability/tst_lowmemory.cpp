// SPDX-License-Identifier: MIT
#include "files.h"
#include "fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A text file too big for the memory the program may have: the load fails with a message that
// names the file, the program goes on, and the text area holds what it held before; so does a
// picture whose decoding cannot get the memory it needs, and a conversion that cannot get the
// memory of the whole picture keeps it and writes nothing. Deleting
// and undoing a whole text takes no memory of the text's size. Run in a child process under a
// limit on its address space.
class TestLowMemory : public QObject
{
    Q_OBJECT

private slots:
    void loadUnderAnAddressSpaceLimit_data();
    void loadUnderAnAddressSpaceLimit();
    void undoOfAWholeTextUnderALimit();
    void pictureUnderAnAddressSpaceLimit_data();
    void pictureUnderAnAddressSpaceLimit();

private:
    // A file of `size` bytes of lines in the temporary folder.
    QString writeLines(qint64 size);
    // `earlierPicture`: the picture the child loads first, for a picture load; `saveAs`: where it
    // saves the loaded picture.
    QStringList runChild(const QStringList &arguments, const QString &earlierPicture = {},
                         const QString &saveAs = {});

    QTemporaryDir m_dir;
};

QString TestLowMemory::writeLines(qint64 size)
{
    const QString source = m_dir.filePath("big.txt");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(source));
    const QByteArray line = QByteArray("Строка текста, a line of text.\r\n").repeated(32);
    for (qint64 written = 0; written < size; written += line.size()) {
        if (file.write(line) != line.size())
            qFatal("cannot write %s", qPrintable(source));
    }
    return source;
}

// What the child said, line by line; empty when it did not end as it should.
QStringList TestLowMemory::runChild(const QStringList &arguments, const QString &earlierPicture,
                                    const QString &saveAs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!earlierPicture.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LOADCHILD_EARLIER"), earlierPicture);
        if (!saveAs.isEmpty())
            environment.insert(QStringLiteral("LOADCHILD_SAVE_AS"), saveAs);
        child.setProcessEnvironment(environment);
    }
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loadchild"), arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void TestLowMemory::loadUnderAnAddressSpaceLimit_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("headroom");
    QTest::addColumn<bool>("fits");

    QTest::newRow("64 MB file, 16 MB to spare") << qint64(64 << 20) << qint64(16 << 20) << false;
    QTest::newRow("8 MB file, 64 MB to spare") << qint64(8 << 20) << qint64(64 << 20) << true;
}

void TestLowMemory::loadUnderAnAddressSpaceLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than any limit here leaves");
#endif
    QFETCH(qint64, fileSize);
    QFETCH(qint64, headroom);
    QFETCH(bool, fits);

    QVERIFY(m_dir.isValid());
    const QString source = writeLines(fileSize);
    const QStringList said = runChild({source, QString::number(headroom)});
    QVERIFY(!said.isEmpty());
    if (fits) {
        QCOMPARE(said.value(0).section(u' ', 0, 0), QString("loaded"));
        QVERIFY(said.value(0).section(u' ', 1).toLongLong() > fileSize / 2);
    } else {
        QCOMPARE(said,
                 (QStringList{QString("failed: Not enough memory to open file \"%1\"").arg(source),
                              "kept"}));
    }
}

// A 64 MB text deleted and brought back with 16 MB to spare: the history keeps the chunks the
// text was in, not a copy.
void TestLowMemory::undoOfAWholeTextUnderALimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than any limit here leaves");
#endif
    QVERIFY(m_dir.isValid());
    const QString source = writeLines(qint64(64) << 20);
    const QStringList said = runChild({source, QString::number(16 << 20), "undo"});
    const QString length = said.value(1);
    QVERIFY2(length.toLongLong() > (qint64(64) << 20) / 2,
             qPrintable(said.join(QStringLiteral("; "))));
    QCOMPARE(said, (QStringList{"0", length, "0", length}));
}

void TestLowMemory::pictureUnderAnAddressSpaceLimit_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<qint64>("headroom");
    QTest::addColumn<QStringList>("said"); // %1: the picture's file

    const QStringList refused{"failed: Not enough memory to load the picture \"%1\"", "kept"};
    // 35 bytes: a two-colour 14000 x 14000 screen holding one black pixel, decoded into 784 MB.
    QTest::newRow("35-byte GIF of a 14000 x 14000 screen, 256 MB to spare")
        << Fixture::gifBeyondScreen(QSize(14000, 14000), QRect(0, 0, 1, 1)) << "gif"
        << qint64(256 << 20) << refused;
    // Transparent pictures are decoded whole, then reduced to the size shown.
    QImage glass = Fixture::quarters(2000, 2000).convertToFormat(QImage::Format_ARGB32);
    glass.setPixelColor(0, 0, QColor(0, 0, 0, 128));
    QTest::newRow("2000 x 2000 transparent PNG, 4 MB to spare")
        << Fixture::encoded(glass, "png") << "png" << qint64(4 << 20) << refused;
    // Opaque ones are decoded at the size shown, 512 x 384, and so load in little memory; a
    // conversion needs the whole picture (16 MB) and is refused, the picture kept.
    const QStringList convertRefused{
        "loaded 2000", "failed: Not enough memory to convert the picture to Bitmaps", "holds 2000"};
    const QByteArray opaque = Fixture::encoded(Fixture::quarters(2000, 2000), "png");
    QTest::newRow("2000 x 2000 PNG, 4 MB to spare")
        << opaque << "png" << qint64(4 << 20) << convertRefused;
    QTest::newRow("2000 x 2000 PNG, 128 MB to spare")
        << opaque << "png" << qint64(128 << 20)
        << QStringList{"loaded 2000", "saved", "holds 2000"};
    QTest::newRow("4000 x 3000 JPEG, 16 MB to spare")
        << Fixture::encoded(Fixture::quarters(4000, 3000), "jpeg") << "jpg" << qint64(16 << 20)
        << QStringList{"loaded 4000", "failed: Not enough memory to convert the picture to Bitmaps",
                       "holds 4000"};
}

void TestLowMemory::pictureUnderAnAddressSpaceLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than any limit here leaves");
#endif
    QFETCH(QByteArray, picture);
    QFETCH(QString, extension);
    QFETCH(qint64, headroom);
    QFETCH(QStringList, said);

    QVERIFY(m_dir.isValid());
    const QString earlier = m_dir.filePath("earlier.png");
    QVERIFY(writeFile(earlier, Fixture::encoded(Fixture::quarters(7, 5), "png")));
    const QString source = m_dir.filePath("big." + extension);
    QVERIFY(writeFile(source, picture));
    const QString target = m_dir.filePath("converted.bmp");
    QFile::remove(target);

    const QStringList lines
        = runChild({source, QString::number(headroom), "picture"}, earlier, target);
    for (QString &line : said)
        line = line.arg(source);
    QCOMPARE(lines, said);
    QCOMPARE(QFile::exists(target), said.contains("saved"));
}

QTEST_GUILESS_MAIN(TestLowMemory)
#include "tst_lowmemory.moc"
