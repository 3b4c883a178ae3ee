// SPDX-License-Identifier: MIT
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A text file too big for the memory the program may have: the load fails with a message that
// names the file, the program goes on, and the text area holds what it held before. Run in a
// child process under a limit on its address space.
class TestLowMemory : public QObject
{
    Q_OBJECT

private slots:
    void loadUnderAnAddressSpaceLimit_data();
    void loadUnderAnAddressSpaceLimit();
};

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

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("big.txt");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray("Строка текста, a line of text.\r\n").repeated(32);
        for (qint64 written = 0; written < fileSize; written += line.size())
            QCOMPARE(file.write(line), line.size());
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loadchild"),
                {source, QString::number(headroom)});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList said
        = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (fits) {
        QCOMPARE(said.value(0).section(u' ', 0, 0), QString("loaded"));
        QVERIFY(said.value(0).section(u' ', 1).toLongLong() > fileSize / 2);
    } else {
        QCOMPARE(said,
                 (QStringList{QString("failed: Not enough memory to open file \"%1\"").arg(source),
                              "kept"}));
    }
}

QTEST_GUILESS_MAIN(TestLowMemory)
#include "tst_lowmemory.moc"
