// SPDX-License-Identifier: MIT
#include "files.h"
#include "testmain.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lines of about a kilobyte of Cyrillic and ASCII text with CR LF breaks, as the text area
// saves them, so that a whole save writes exactly these bytes back.
QByteArray textOfSize(qint64 size)
{
    const QByteArray line
        = QByteArray("Строка текста на русском языке. A line of ASCII text. ").repeated(16);
    QByteArray text;
    text.reserve(size + line.size() + 20);
    for (int i = 0; text.size() < size; ++i)
        text += line + QByteArray::number(i) + "\r\n";
    return text;
}

// A bitmap file of about `size` bytes; saved under another .bmp name it is copied as it is.
QByteArray bitmapOfSize(qint64 size)
{
    const int side = int(std::sqrt(double(size) / 3));
    QImage image(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < side * 3; ++x)
            row[x] = uchar(x * 7 + y * 13);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        qFatal("cannot make the bitmap: %s", qPrintable(writer.errorString()));
    return bytes;
}

// One run of the save child: the program's own load and save, in a process of its own.
class SaveChild
{
public:
    // `settings` are the child's own (see savechild): NAME=VALUE.
    SaveChild(const QString &kind, const QString &source, const QString &target,
              qint64 fileSizeLimit = -1, const QStringList &settings = {})
    {
        if (!settings.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const QString &setting : settings)
                environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
            m_process.setProcessEnvironment(environment);
        }
        if (fileSizeLimit >= 0) {
            // Past the limit a write comes back short or fails with EFBIG, as on a full disk,
            // where the program keeps the signal that would end it away. The child starts with
            // the signal as a user's shell leaves it, not as this test program has it.
            m_process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_DFL);
            });
        }
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_output << line;
                if (line == QLatin1String("saving")) {
                    m_saveTime.start();
                    if (m_killDelay >= 0) {
                        QTimer::singleShot(m_killDelay, Qt::PreciseTimer, &m_process,
                                           [this] { m_process.kill(); });
                    }
                } else if (line == QLatin1String("saved")) {
                    m_saveMs = m_saveTime.elapsed();
                } else if (line == QLatin1String("holding")) {
                    m_process.kill();
                }
            }
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/savechild"),
                        {kind, source, target});
    }

    // Sends SIGKILL `delayMs` after the child has begun the save.
    void killAfterSaving(int delayMs) { m_killDelay = delayMs; }

    bool finish(int timeoutMs = 60000)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return false;
        m_process.waitForReadyRead(0);
        return true;
    }
    bool isDone() const { return m_process.state() == QProcess::NotRunning; }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    int exitCode() const { return m_process.exitCode(); }
    QStringList output() const { return m_output; }
    // How long the save took, when it was not killed.
    qint64 saveMs() const { return m_saveMs; }

private:
    QProcess m_process;
    QStringList m_output;
    QElapsedTimer m_saveTime;
    qint64 m_saveMs = -1;
    int m_killDelay = -1;
};

} // namespace

// Saves that the system cuts short: a disk that fills up, a process killed part-way. Every time,
// the target holds its old content or the whole new one.
class TestFaultySaves : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveBeyondAFileSizeLimit_data();
    void saveBeyondAFileSizeLimit();
    void saveKilledAtAKnownMoment_data();
    void saveKilledAtAKnownMoment();
    void saveKilledPartWay_data();
    void saveKilledPartWay();
    void putBackThatFailsNamesTheCopy();
    void oldContentThatCannotBeReadIsNeverWrittenOver_data();
    void oldContentThatCannotBeReadIsNeverWrittenOver();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Everything in the folder of `file` but `file`.
    static QStringList othersBeside(const QString &file);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFaultySaves::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFaultySaves::saveBeyondAFileSizeLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inPlace"); // a second name makes the save rewrite the file in place
    QTest::addColumn<double>("room"); // the limit as a part of the new file's size...
    QTest::addColumn<int>("plus"); // ...and bytes more

    for (const char *kind : {"text", "picture"}) {
        for (const bool inPlace : {false, true}) {
            const char *how = inPlace ? ", in place" : "";
            QTest::addRow("%s%s, no room", kind, how) << kind << inPlace << 0.0 << 0;
            QTest::addRow("%s%s, half", kind, how) << kind << inPlace << 0.5 << 0;
            QTest::addRow("%s%s, one byte short", kind, how) << kind << inPlace << 1.0 << -1;
            QTest::addRow("%s%s, exactly enough", kind, how) << kind << inPlace << 1.0 << 0;
        }
    }
}

void TestFaultySaves::saveBeyondAFileSizeLimit()
{
    QFETCH(QString, kind);
    QFETCH(bool, inPlace);
    QFETCH(double, room);
    QFETCH(int, plus);

    // Several of the pieces the save writes, so the limit can fall in any of them.
    constexpr qint64 size = 9'000'000;
    const bool text = kind == "text";
    const QByteArray content = text ? textOfSize(size) : bitmapOfSize(size);
    const QString source = path(text ? "source.txt" : "source.bmp");
    const QString target = path(text ? "target.txt" : "target.bmp");
    const QByteArray old = text ? QByteArray("the user's old file\r\n") : bitmapOfSize(1000);
    QVERIFY(writeFile(source, content));
    QVERIFY(writeFile(target, old));
    QStringList names{QFileInfo(source).fileName(), QFileInfo(target).fileName()};
    if (inPlace) {
        names << "link";
        QCOMPARE(::link(QFile::encodeName(target).constData(),
                        QFile::encodeName(path("link")).constData()),
                 0);
    }

    const qint64 limit = qint64(content.size() * room) + plus;
    SaveChild child(kind, source, target, limit);
    QVERIFY(child.finish());
    QVERIFY(!child.crashed());
    if (limit >= content.size()) {
        QCOMPARE(child.output(), (QStringList{"saving", "saved"}));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(readFile(target) == content);
    } else {
        QCOMPARE(child.output(), (QStringList{"saving", "failed: Stream write error"}));
        QCOMPARE(child.exitCode(), 1);
        QVERIFY(readFile(target) == old);
    }
    if (inPlace)
        QVERIFY(readFile(path("link")) == readFile(target));
    // Neither a temporary file nor the copy of the old content is left.
    const QStringList left
        = QDir(m_dir->path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    QCOMPARE(left, names);
}

QStringList TestFaultySaves::othersBeside(const QString &file)
{
    QStringList entries
        = QDir(QFileInfo(file).path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.removeOne(QFileInfo(file).fileName());
    return entries;
}

void TestFaultySaves::saveKilledAtAKnownMoment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hold");

    for (const char *kind : {"text", "picture"}) {
        QTest::addRow("%s, at its first write", kind) << kind << "write";
        QTest::addRow("%s, all written, not yet in place", kind) << kind << "sync";
    }
}

void TestFaultySaves::saveKilledAtAKnownMoment()
{
    QFETCH(QString, kind);
    QFETCH(QString, hold);

    const bool text = kind == "text";
    const QByteArray content = text ? textOfSize(4'000'000) : bitmapOfSize(4'000'000);
    const QByteArray old = text ? textOfSize(100'000) : bitmapOfSize(100'000);
    const QString source = path(text ? "source.txt" : "source.bmp");
    QVERIFY(QDir(m_dir->path()).mkdir("target"));
    const QString target = path(text ? "target/target.txt" : "target/target.bmp");
    QVERIFY(writeFile(source, content));
    QVERIFY(writeFile(target, old));

    SaveChild child(kind, source, target, -1, {"SAVECHILD_HOLD=" + hold});
    QVERIFY(child.finish());
    QCOMPARE(child.output(), (QStringList{"saving", "holding"}));
    QVERIFY(child.crashed());
    QVERIFY2(readFile(target) == old, "the old content is lost");
    QCOMPARE(othersBeside(target), QStringList());
}

void TestFaultySaves::saveKilledPartWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("text") << "text" << false;
    QTest::newRow("picture") << "picture" << false;
    QTest::newRow("text, in place") << "text" << true;
    QTest::newRow("picture, in place") << "picture" << true;
}

void TestFaultySaves::saveKilledPartWay()
{
    QFETCH(QString, kind);
    QFETCH(bool, inPlace);

    constexpr int rounds = 20;
    constexpr int together = 5; // children running at once
    const bool text = kind == "text";
    const QByteArray content = text ? textOfSize(16'000'000) : bitmapOfSize(48'000'000);
    // Rewritten in place, the old content is copied first: large enough that kills fall into
    // the copy too.
    const qint64 oldSize = inPlace ? content.size() / 2 : 100'000;
    const QByteArray old
        = text ? QByteArray(textOfSize(oldSize)).replace("line", "LINE") : bitmapOfSize(oldSize);
    const QString source = path(text ? "source.txt" : "source.bmp");
    const QString targetName = text ? "target.txt" : "target.bmp";
    QVERIFY(writeFile(source, content));

    // One save left to finish shows how long a save takes here, in place where the rounds are.
    QVERIFY(QDir(m_dir->path()).mkdir("whole"));
    qint64 saveMs = 0;
    {
        if (inPlace) {
            QVERIFY(writeFile(path("whole/" + targetName), old));
            QCOMPARE(::link(QFile::encodeName(path("whole/" + targetName)).constData(),
                            QFile::encodeName(path("whole/link")).constData()),
                     0);
        }
        SaveChild whole(kind, source, path("whole/" + targetName));
        QVERIFY(whole.finish());
        QCOMPARE(whole.output().value(1), QString("saved"));
        saveMs = qMax<qint64>(whole.saveMs(), 5);
    }

    // Each round kills its child at a random moment from the start of the save to a little
    // after its usual end, the moments drawn from a seed that can be given to draw them again.
    bool given = qEnvironmentVariableIsSet("FAULTYSAVES_SEED");
    quint32 seed = QRandomGenerator::system()->generate();
    if (given) {
        seed = qgetenv("FAULTYSAVES_SEED").toUInt(&given);
        QVERIFY2(given, "FAULTYSAVES_SEED is no whole number");
    }
    qInfo("%s: kill moments drawn with FAULTYSAVES_SEED=%u", qPrintable(kind), seed);
    QRandomGenerator moments(seed);
    int oldContent = 0, newContent = 0, cutContent = 0, finished = 0, tempFilesLeft = 0,
        copiesLeft = 0;
    for (int first = 0; first < rounds; first += together) {
        std::vector<std::unique_ptr<SaveChild>> children;
        QStringList targets;
        for (int round = first; round < first + together; ++round) {
            const QString folder = QStringLiteral("round%1").arg(round);
            QVERIFY(QDir(m_dir->path()).mkdir(folder));
            targets << path(folder + '/' + targetName);
            QVERIFY(writeFile(targets.last(), old));
            if (inPlace) {
                QCOMPARE(::link(QFile::encodeName(targets.last()).constData(),
                                QFile::encodeName(path(folder + "/link")).constData()),
                         0);
            }
            children.push_back(std::make_unique<SaveChild>(kind, source, targets.last()));
            children.back()->killAfterSaving(int(moments.generateDouble() * saveMs * 5 / 4));
        }
        for (auto &child : children)
            QTRY_VERIFY_WITH_TIMEOUT(child->isDone(), 60000);

        for (int i = 0; i < together; ++i) {
            const QByteArray saved = readFile(targets[i]);
            const QDir folder = QFileInfo(targets[i]).dir();
            const QStringList copies
                = folder.entryList({'.' + targetName + ".old-*"}, QDir::Files | QDir::Hidden);
            // Killed while rewriting in place: the target holds a part, and the copy beside it
            // the whole old content.
            const bool cut = inPlace && saved != old && saved != content;
            if (cut) {
                QCOMPARE(copies.size(), 1);
                QVERIFY2(readFile(folder.filePath(copies.first())) == old,
                         qPrintable(QString("round %1: the copy beside the cut target is not the "
                                            "old content")
                                        .arg(first + i)));
                ++cutContent;
            } else {
                QVERIFY2(saved == old || saved == content,
                         qPrintable(QString("round %1: the target holds %2 bytes of neither "
                                            "content")
                                        .arg(first + i)
                                        .arg(saved.size())));
                saved == old ? ++oldContent : ++newContent;
            }
            if (inPlace)
                QVERIFY(readFile(folder.filePath("link")) == saved);
            finished += !children[i]->crashed();
            QVERIFY(children[i]->crashed() || saved == content);
            QStringList others = othersBeside(targets[i]);
            others.removeOne(QStringLiteral("link"));
            // A save killed in place may leave the copy of the old content, whole; nothing else.
            for (const QString &copy : copies) {
                QVERIFY2(readFile(folder.filePath(copy)) == old,
                         qPrintable(QString("round %1: %2 is left beside the target, and is not "
                                            "the whole old content")
                                        .arg(first + i)
                                        .arg(copy)));
                copiesLeft += others.removeAll(copy);
            }
            // The new file gets a name of its own just before it takes the target's place; a
            // kill in between leaves it, whole. Anything else left is a fault.
            for (const QString &other : std::as_const(others)) {
                QVERIFY2(readFile(folder.filePath(other)) == content,
                         qPrintable(QString("round %1: %2 is left beside the target, and is not "
                                            "the whole new content")
                                        .arg(first + i)
                                        .arg(other)));
            }
            tempFilesLeft += others.size();
        }
    }
    qInfo("%s%s: %d rounds killed within %lld ms of the save's start: %d kept the old content, %d "
          "hold the new one (%d saves finished first), %d were cut with the old content beside "
          "them; %d temporary files and %d copies of the old content left",
          qPrintable(kind), inPlace ? " in place" : "", rounds, saveMs * 5 / 4, oldContent,
          newContent, finished, cutContent, tempFilesLeft, copiesLeft);
}

void TestFaultySaves::putBackThatFailsNamesTheCopy()
{
    // The disk gives out part-way through rewriting a file in place, and stays so while the old
    // content is put back.
    const QByteArray content = textOfSize(4'000'000);
    const QByteArray old = QByteArray(textOfSize(100'000)).replace("line", "LINE");
    const QString source = path("source.txt");
    const QString target = path("target.txt");
    QVERIFY(writeFile(source, content));
    QVERIFY(writeFile(target, old));
    QCOMPARE(
        ::link(QFile::encodeName(target).constData(), QFile::encodeName(path("link")).constData()),
        0);

    SaveChild child("text", source, target, -1,
                    {QStringLiteral("SAVECHILD_FAIL_AFTER=%1").arg(old.size() + 1'000'000)});
    QVERIFY(child.finish());
    QCOMPARE(child.exitCode(), 1);
    const QStringList copies
        = QDir(m_dir->path()).entryList({".target.txt.old-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    const QString copy = path(copies.first());
    QCOMPARE(child.output(),
             (QStringList{"saving",
                          QString("failed: Stream write error; the old content of \"%1\" could "
                                  "not be put back and is kept in \"%2\"")
                              .arg(target, copy)}));
    QVERIFY(readFile(copy) == old);
}

void TestFaultySaves::oldContentThatCannotBeReadIsNeverWrittenOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("picture") << "picture";
}

void TestFaultySaves::oldContentThatCannotBeReadIsNeverWrittenOver()
{
    // A file rewritten in place whose old content cannot be read for its copy: the save stops
    // before it touches the file, whose content nothing could put back.
    QFETCH(QString, kind);
    const bool text = kind == "text";
    const QString source = path(text ? "source.txt" : "source.bmp");
    const QString target = path(text ? "target.txt" : "target.bmp");
    QVERIFY(writeFile(source, text ? textOfSize(100'000) : bitmapOfSize(100'000)));
    const QByteArray old = textOfSize(50'000);
    QVERIFY(writeFile(target, old));
    QCOMPARE(
        ::link(QFile::encodeName(target).constData(), QFile::encodeName(path("link")).constData()),
        0);

    SaveChild child(kind, source, target, -1, {QStringLiteral("SAVECHILD_FAIL_READS=1")});
    QVERIFY(child.finish());
    QCOMPARE(child.output(), (QStringList{"saving", "failed: Stream write error"}));
    QCOMPARE(child.exitCode(), 1);
    QVERIFY(readFile(target) == old);
    QVERIFY(readFile(path("link")) == old);
    QCOMPARE(othersBeside(target), (QStringList{"link", QFileInfo(source).fileName()}));
}

PLATFORM_TEST_MAIN(TestFaultySaves)
#include "tst_faultysaves.moc"
