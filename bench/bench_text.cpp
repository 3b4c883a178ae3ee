// SPDX-License-Identifier: MIT
// Text files in the text area, each figure a ratio against a baseline timed in the same run:
//   open:   Memo1->Lines->LoadFromFile and the first paint, on 100 MB files of 93- and 56-byte
//           lines of Cyrillic and ASCII words / a bare QPlainTextEdit::setPlainText of the same
//           text and its first paint
//   memory: peak memory growth of that load / the file's size
//   long:   a 10 MB line, load and first paint, per byte / the 100 MB file's per byte
//   idle:   10 MB lines of random letters and digits, English words, Russian words and "abc…"
//           (longlines.h), each from the command to the end of the work it leaves for idle time
//           / to its first paint; a Ctrl+End pressed right after the first paint / once idle;
//           arrow keys sent while its rows are being learned, how long each waited
//   session: the CPU time of Ctrl+End, 200 typed characters, 50 PgUp and Ctrl+Home on the loaded
//           100 MB text, each with its repaint and the event loop after it / the same session
//           on a bare QPlainTextEdit holding the text
//   1 GB:   a 1 GB file of the same lines, load and first paint / the 100 MB file's
//   keys:   Ctrl+End, PgDn and a typed character at the end of the loaded 100 MB text, each
//           with its repaint, sent to Memo1 as key events
//   save:   Memo1->Lines->SaveToFile / fwrite of the same bytes (and fwrite with fdatasync, as
//           the save does)
//   edits, delete: a long day of editing on the 100 MB text (textedits.h)
//   primary: selecting the 100 MB text, where the window system has a primary selection
//           (primaryselection.h)
// Run: bench_text [runs] [megabytes] [folder] [gigabyte: 0 or 1]; BENCH_TEXT_ONLY=idle,session
// (a list of open, long, idle, keys, edits, session, save, primary) leaves out the other figures;
// BENCH_TEXT_FONT="DejaVu Sans" shows the text in that family instead of the platform's default.
// On an X server with fontconfig's defaults: QT_QPA_PLATFORM=xcb tests/support/with-xserver
// bench_text.
// The primary selection's figures want an X server: BENCH_TEXT_ONLY=primary
// QT_QPA_PLATFORM=xcb tests/support/with-xserver bench_text.
// (headless: QT_QPA_PLATFORM=offscreen is the default; the files go to /dev/shm when there is
// one, so that a disk's timing stays out, and are removed after)

#include "application/application.h"
#include "forms/formreader.h"
#include "longlines.h"
#include "measure.h"
#include "primaryselection.h"
#include "text/store/textcodec.h"
#include "textedits.h"
#include "unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Lines of exactly `lineBytes` bytes with their LF, two in three of Russian words, the others of
// English ones, until the file has `size` bytes.
QByteArray mixedLines(qsizetype size, qsizetype lineBytes)
{
    const char *russian[]
        = {"диалог", "файл",   "текст", "открыть", "сохранить", "цвет", "шрифт", "календарь",
           "число",  "строка", "окно",  "кнопка",  "и",         "в",    "на"};
    const char *english[] = {"dialog", "file", "text",   "open",   "save", "colour",  "font", "the",
                             "a",      "of",   "window", "button", "line", "picture", "value"};
    QByteArray bytes;
    bytes.reserve(size + lineBytes);
    quint32 seed = 2024;
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525 + 1013904223;
        return (seed >> 8) % range;
    };
    QByteArray line;
    while (bytes.size() < size) {
        const bool cyrillic = next(3) != 0;
        line.clear();
        while (line.size() < lineBytes - 1) {
            line += cyrillic ? russian[next(15)] : english[next(15)];
            line += ' ';
        }
        // Cut back to a whole character, then padded with ASCII to the length.
        line.truncate(lineBytes - 1);
        while ((uchar(line.back()) & 0xC0) == 0x80 || uchar(line.back()) >= 0xC0)
            line.chop(1);
        while (line.size() < lineBytes - 1)
            line += '.';
        bytes += line;
        bytes += '\n';
    }
    bytes.truncate(size);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The command to the first paint of what it loaded. Memory freed before is handed back first, so
// that every load, of whatever size, takes fresh memory from the system.
double openMs(TMemo *memo, const QString &path)
{
    memo->Lines->SetText(QString());
    memo->repaint();
    malloc_trim(0);
    return timeMs([&] {
        memo->Lines->LoadFromFile(path);
        memo->repaint();
    });
}

struct OpenFigures
{
    double ours;
    double bare;
};

OpenFigures benchOpen(TMemo *memo, const QString &path, qsizetype lineBytes, int runs)
{
    const QByteArray bytes = readFile(path);
    // The bare widget gets the text ready, with the line breaks it takes.
    const QString text = QString::fromUtf8(bytes);
    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        {
            QPlainTextEdit editor;
            editor.resize(memo->size());
            editor.show();
            malloc_trim(0);
            bare.push_back(timeMs([&] {
                editor.setPlainText(text);
                editor.repaint();
            }));
        }
        ours.push_back(openMs(memo, path));
    }
    memo->Lines->SetText(QString());
    const qint64 growth = peakGrowth([&] { memo->Lines->LoadFromFile(path); });
    std::printf("open    %lld-byte lines: LoadFromFile + paint %8.1f ms  bare setPlainText + "
                "paint %8.1f ms  ratio %.3f  (aim <= 0.1)\n",
                qlonglong(lineBytes), medianMs(ours), medianMs(bare),
                medianMs(ours) / medianMs(bare));
    if (growth >= 0)
        std::printf("memory  %lld-byte lines: peak growth of the load %.2f x the file's size  "
                    "(aim <= 1.6)\n",
                    qlonglong(lineBytes), double(growth) / double(bytes.size()));
    return {medianMs(ours), medianMs(bare)};
}

// A key press and its release sent to an editor, and the repaint it leads to.
void sendKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(editor, &release);
    editor->repaint();
}

double keyMs(QWidget *editor, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    return timeMs([&] { sendKey(editor, key, modifiers, text); });
}

// Runs the event loop until the program is idle, that is until a tenth of a second of it costs
// less than 2 ms of CPU; returns when that quiet stretch began, in ms of `clock`.
double waitForIdle(const QElapsedTimer &clock)
{
    for (;;) {
        const double began = double(clock.nsecsElapsed()) / 1e6;
        const double spent = cpuMs([] {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        });
        if (spent < 2 || began > 120000)
            return began;
    }
}

struct IdleFigures
{
    double firstPaint = 0; // wall time, from the command to the first paint
    double toIdle = 0; // and until idle
    double cpu = 0; // CPU time until then
    double end = 0; // a Ctrl+End right after the first paint
    double endWhenIdle = 0; // and the same once idle
    double keyWait = 0; // the longest an arrow key sent while rows were learned waited
};

// How long keys wait for `editor` to take them: another thread posts an arrow key every 20 ms,
// `count` of them, Right and Left in turn so that the caret stays near the start, as keys come
// from the window system while the program is busy. The longest wait, in ms, from a key's
// posting to its arrival.
class KeyWaits : public QObject
{
public:
    KeyWaits(QWidget *editor, int count)
        : m_editor(editor)
    {
        m_clock.start();
        editor->installEventFilter(this);
        m_thread = std::thread([this, count] {
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Waits for the key before to arrive: one at a time.
                while (m_posted.load() >= 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                const int key = i % 2 ? Qt::Key_Left : Qt::Key_Right;
                m_posted = m_clock.nsecsElapsed();
                QCoreApplication::postEvent(m_editor, new QKeyEvent(QEvent::KeyPress, key, {}));
                QCoreApplication::postEvent(m_editor, new QKeyEvent(QEvent::KeyRelease, key, {}));
            }
            m_done = true;
        });
    }
    ~KeyWaits() override
    {
        m_thread.join();
        m_editor->removeEventFilter(this);
    }
    bool done() const { return m_done && m_posted.load() < 0; }
    double longest() const { return m_longest; }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && m_posted.load() >= 0) {
            m_longest = std::max(m_longest, double(m_clock.nsecsElapsed() - m_posted) / 1e6);
            m_posted = -1;
        }
        return false;
    }

private:
    QWidget *m_editor;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_posted = -1;
    std::atomic<bool> m_done = false;
    double m_longest = 0;
    std::thread m_thread;
};

// A 10 MB line opened, timed to its first paint and to idle; opened again and sent a Ctrl+End
// at once; opened again and sent arrow keys while its rows are learned. (A bare QPlainTextEdit
// lays out such a line whole, for minutes.)
IdleFigures openToIdle(TMemo *memo, const QString &path)
{
    IdleFigures figures;
    const auto open = [&] {
        memo->Lines->SetText(QString());
        memo->repaint();
        malloc_trim(0);
        memo->Lines->LoadFromFile(path);
        memo->repaint();
    };
    memo->Lines->SetText(QString());
    memo->repaint();
    malloc_trim(0);
    QElapsedTimer clock;
    clock.start();
    const double cpu = processCpuMs();
    memo->Lines->LoadFromFile(path);
    memo->repaint();
    figures.firstPaint = double(clock.nsecsElapsed()) / 1e6;
    figures.toIdle = waitForIdle(clock);
    // The quiet stretch itself is left out.
    figures.cpu = processCpuMs() - cpu - 2;
    keyMs(memo, Qt::Key_Home, Qt::ControlModifier);
    figures.endWhenIdle = keyMs(memo, Qt::Key_End, Qt::ControlModifier);
    open();
    figures.end = keyMs(memo, Qt::Key_End, Qt::ControlModifier);
    open();
    {
        KeyWaits waits(memo, 40);
        while (!waits.done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        figures.keyWait = waits.longest();
    }
    waitForIdle(clock);
    memo->Lines->SetText(QString());
    return figures;
}

void benchLongLineIdle(TMemo *memo, const QString &path, const char *name, int runs)
{
    std::vector<double> firstPaint, toIdle, cpu, end, endWhenIdle, keyWait;
    memo->setFocus();
    for (int run = 0; run < runs; ++run) {
        const IdleFigures figures = openToIdle(memo, path);
        firstPaint.push_back(figures.firstPaint);
        toIdle.push_back(figures.toIdle);
        cpu.push_back(figures.cpu);
        end.push_back(figures.end);
        endWhenIdle.push_back(figures.endWhenIdle);
        keyWait.push_back(figures.keyWait);
    }
    std::printf("idle    10 MB line, %s: open to idle %8.1f ms (CPU %8.1f ms) / to the first "
                "paint %8.1f ms  ratio %.1f  (aim: CPU <= 1000 ms)\n",
                name, medianMs(toIdle), medianMs(cpu), medianMs(firstPaint),
                medianMs(toIdle) / medianMs(firstPaint));
    std::printf("idle    10 MB line, %s: Ctrl+End right after the first paint %8.2f ms / once "
                "idle %8.2f ms  ratio %.1f  (aim: <= 50 ms)\n",
                name, medianMs(end), medianMs(endWhenIdle), medianMs(end) / medianMs(endWhenIdle));
    std::printf("idle    10 MB line, %s: arrow keys while its rows are learned waited at most "
                "%6.2f ms (the longest of %zu runs %6.2f ms)  (aim: <= 10 ms)\n",
                name, medianMs(keyWait), keyWait.size(),
                *std::max_element(keyWait.begin(), keyWait.end()));
}

// Ctrl+End, 200 typed characters, 50 PgUp, Ctrl+Home, each with its repaint and what the event
// loop does after it.
void editingSession(QWidget *editor)
{
    const auto key = [editor](int k, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
        sendKey(editor, k, modifiers, text);
        QCoreApplication::processEvents();
    };
    key(Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 200; ++i)
        key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (int i = 0; i < 50; ++i)
        key(Qt::Key_PageUp, Qt::NoModifier);
    key(Qt::Key_Home, Qt::ControlModifier);
}

void benchSession(TMemo *memo, const QString &path, int runs)
{
    double bare = 0;
    {
        const QString text = QString::fromUtf8(readFile(path));
        QPlainTextEdit editor;
        editor.resize(memo->size());
        editor.show();
        editor.setPlainText(text);
        editor.setFocus();
        editor.repaint();
        QElapsedTimer clock;
        clock.start();
        waitForIdle(clock);
        bare = cpuMs([&] { editingSession(&editor); });
    }
    std::vector<double> ours;
    for (int run = 0; run < runs; ++run) {
        memo->Lines->LoadFromFile(path);
        memo->setFocus();
        memo->repaint();
        QElapsedTimer clock;
        clock.start();
        waitForIdle(clock);
        ours.push_back(cpuMs([&] { editingSession(memo); }));
    }
    memo->Lines->SetText(QString());
    std::printf("session Ctrl+End, 200 characters, 50 PgUp, Ctrl+Home on the 100 MB text: CPU "
                "%8.1f ms  bare %8.1f ms  ratio %.2f  (aim: <= 250 ms)\n",
                medianMs(ours), bare, medianMs(ours) / bare);
}

void benchKeys(TMemo *memo, const QString &path, int runs)
{
    memo->Lines->LoadFromFile(path);
    memo->setFocus();
    memo->repaint();
    std::vector<double> end, pageDown, typed;
    for (int run = 0; run < runs; ++run) {
        keyMs(memo, Qt::Key_Home, Qt::ControlModifier);
        end.push_back(keyMs(memo, Qt::Key_End, Qt::ControlModifier));
        keyMs(memo, Qt::Key_PageUp, Qt::NoModifier);
        keyMs(memo, Qt::Key_PageUp, Qt::NoModifier);
        pageDown.push_back(keyMs(memo, Qt::Key_PageDown, Qt::NoModifier));
        keyMs(memo, Qt::Key_End, Qt::ControlModifier);
        typed.push_back(keyMs(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    }
    if (memo->cursorPosition() != memo->store().size())
        std::printf("keys    (the caret did not end at the end of the text)\n");
    std::printf("keys    at the end of the 100 MB text: Ctrl+End %.2f ms  PgDn %.2f ms  typed "
                "character %.2f ms  (aim: each < 5 ms)\n",
                medianMs(end), medianMs(pageDown), medianMs(typed));
}

void benchSave(TMemo *memo, const QString &path, const QString &savePath, int runs)
{
    memo->Lines->LoadFromFile(path);
    memo->Lines->SaveToFile(savePath);
    const QByteArray saved = readFile(savePath);
    // Each write starts with nothing waiting to go to the disk, and replaces a file of the same
    // size, as a save over the last one does.
    const QByteArray baseName = QFile::encodeName(savePath + ".fwrite");
    const auto fwriteFile = [&](bool durable) {
        FILE *f = std::fopen(baseName.constData(), "wb");
        if (!f || std::fwrite(saved.constData(), 1, saved.size(), f) != size_t(saved.size())
            || std::fflush(f) != 0 || (durable && fdatasync(fileno(f)) != 0)
            || std::fclose(f) != 0) {
            qFatal("fwrite failed");
        }
    };
    fwriteFile(false);
    std::vector<double> save, plain, durable;
    for (int run = 0; run < runs; ++run) {
        sync();
        plain.push_back(timeMs([&] { fwriteFile(false); }));
        sync();
        durable.push_back(timeMs([&] { fwriteFile(true); }));
        sync();
        save.push_back(timeMs([&] { memo->Lines->SaveToFile(savePath); }));
    }
    QFile::remove(QString::fromLocal8Bit(baseName));
    QFile::remove(savePath);
    std::printf("save    SaveToFile %8.1f ms  fwrite %8.1f ms  ratio %.2f  (aim <= 1.3); "
                "fwrite with fdatasync, as the save does, %8.1f ms  ratio %.2f\n",
                medianMs(save), medianMs(plain), medianMs(save) / medianMs(plain),
                medianMs(durable), medianMs(save) / medianMs(durable));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    RequireDerivedFormResource = true;
    app.Initialize();
    if (const QString family = qEnvironmentVariable("BENCH_TEXT_FONT"); !family.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamily(family);
        QApplication::setFont(font);
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const qsizetype megabytes = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const QList<QByteArray> only = qgetenv("BENCH_TEXT_ONLY").split(',');
    const auto wanted = [&only](const char *figure) {
        return only == QList<QByteArray>{{}} || only.contains(figure);
    };
    const bool gigabyte = (argc > 4 ? atoi(argv[4]) != 0 : true) && wanted("open");

    // In memory where there is room: a disk's own timing would drown the figures.
    const QString folder = argc > 3                          ? QString::fromLocal8Bit(argv[3])
        : QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                             : QDir::tempPath();
    QTemporaryDir dir(folder + QStringLiteral("/bench_text-XXXXXX"));
    if (!dir.isValid())
        qFatal("no temporary folder");
    auto *form = new TL4_5_Tulimov_Form1();
    ReadFormDescriptions(form);
    form->show();
    QElapsedTimer waited;
    waited.start();
    while (!(form->windowHandle() && form->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    TMemo *memo = form->Memo1;
    const QFontInfo shown(memo->font());
    std::printf("%lld MB files of Cyrillic and ASCII lines, median of %d runs, files in %s; "
                "platform %s, the text in %s %d px\n",
                qlonglong(megabytes), runs, qPrintable(dir.path()),
                qPrintable(QGuiApplication::platformName()), qPrintable(shown.family()),
                shown.pixelSize());

    const qsizetype size = megabytes << 20;
    const QString long93 = dir.filePath("lines93.txt");
    const QString long56 = dir.filePath("lines56.txt");
    writeFile(long93, mixedLines(size, 93));
    writeFile(long56, mixedLines(size, 56));
    OpenFigures open93{};
    if (wanted("open")) {
        open93 = benchOpen(memo, long93, 93, runs);
        benchOpen(memo, long56, 56, runs);
    }
    QFile::remove(long56);

    // Lines of 10 MB, the last ("abc…") per byte against the 100 MB file of 93-byte lines.
    const QString linePath = dir.filePath("one-line.txt");
    const std::vector<LongLine> lines = longLines(10 << 20);
    writeFile(linePath, lines.back().bytes);
    if (wanted("long") && wanted("open")) {
        std::vector<double> line;
        for (int run = 0; run < runs; ++run)
            line.push_back(openMs(memo, linePath));
        const double perByte = medianMs(line) / double(10 << 20);
        std::printf("long    10 MB line: load + paint %8.1f ms; per byte / the %lld MB file's per "
                    "byte %.2f  (aim <= 2)\n",
                    medianMs(line), qlonglong(megabytes), perByte / (open93.ours / double(size)));
    }
    if (wanted("idle")) {
        for (const LongLine &line : lines) {
            writeFile(linePath, line.bytes);
            benchLongLineIdle(memo, linePath, line.name, runs);
        }
    }
    QFile::remove(linePath);

    if (wanted("keys"))
        benchKeys(memo, long93, runs);
    if (wanted("edits")) {
        benchEdits(memo, long93, 100'000);
        benchDeleteAll(memo, long93);
    }
    if (wanted("primary"))
        benchPrimarySelection(memo, long93, runs);
    if (wanted("session"))
        benchSession(memo, long93, runs);
    if (wanted("save"))
        benchSave(memo, long93, dir.filePath("saved.txt"), runs);

    if (gigabyte) {
        // Ten times the file, one run: a load in linear time takes ten times as long.
        const QString gbPath = dir.filePath("lines93-10x.txt");
        {
            const QByteArray bytes = readFile(long93);
            QFile file(gbPath);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(gbPath));
            for (int i = 0; i < 10; ++i) {
                if (file.write(bytes) != bytes.size())
                    qFatal("cannot write %s", qPrintable(gbPath));
            }
        }
        QFile::remove(long93);
        const double big = openMs(memo, gbPath);
        memo->Lines->SetText(QString());
        QFile::remove(gbPath);
        std::printf("1 GB    %lld MB file: load + paint %8.1f ms / the %lld MB file's  ratio %.2f  "
                    "(aim <= 11)\n",
                    qlonglong(10 * megabytes), big, qlonglong(megabytes), big / open93.ours);
    }
    delete form;
    return 0;
}
