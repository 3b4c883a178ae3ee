// SPDX-License-Identifier: MIT
// Text file loading and saving, each figure a ratio against a baseline timed in the same run, on
// a generated 100 MB file of Cyrillic and ASCII lines with LF breaks and a few bad bytes:
//   decode: TextDecoder (decoding and normalising) / memcpy of the same bytes
//   load:   Memo1->Lines->LoadFromFile / a bare QPlainTextEdit::setPlainText of the same text
//   save:   Memo1->Lines->SaveToFile / fwrite of the same bytes (and fwrite with fsync)
//   memory: peak memory growth of a load, per byte of the file, against the bare widget's
//   long:   a 10 MB file of one line without spaces / a 10 MB file of 80-character lines,
//           load and first paint in Memo1
// Run: bench_text [runs] [megabytes] [folder]   (headless: QT_QPA_PLATFORM=offscreen is the
// default; the files go to /dev/shm when there is one, so that a disk's timing stays out)

#include "application/application.h"
#include "forms/formreader.h"
#include "measure.h"
#include "sysutils/textcodec.h"
#include "unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Lines of Russian and English words, 20 to 120 characters, LF breaks; about one line in a
// thousand carries a byte that is not UTF-8.
QByteArray mixedText(qsizetype size)
{
    const char *russian[]
        = {"диалог", "файл",   "текст", "открыть", "сохранить", "цвет", "шрифт", "календарь",
           "число",  "строка", "окно",  "кнопка",  "и",         "в",    "на"};
    const char *english[] = {"dialog", "file", "text",   "open",   "save", "colour",  "font", "the",
                             "a",      "of",   "window", "button", "line", "picture", "value"};
    QByteArray bytes;
    bytes.reserve(size + 200);
    quint32 seed = 2024;
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525 + 1013904223;
        return (seed >> 8) % range;
    };
    while (bytes.size() < size) {
        const bool cyrillic = next(3) != 0;
        const qsizetype length = 20 + next(100);
        const qsizetype start = bytes.size();
        while (bytes.size() - start < length) {
            bytes += cyrillic ? russian[next(15)] : english[next(15)];
            bytes += next(8) == 0 ? ", " : " ";
        }
        if (next(1000) == 0)
            bytes += next(2) ? "\xFF" : "\xD0";
        bytes += '\n';
    }
    bytes.truncate(size);
    return bytes;
}

QByteArray oneLine(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

QByteArray shortLines(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = i % 80 == 79 ? '\n' : char('a' + i % 26);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void benchDecode(const QByteArray &bytes, int runs)
{
    // As the load does it: a piece at a time into one reused buffer, so the figure is the
    // work itself; memcpy copies the same pieces into a reused buffer of the same size.
    constexpr qsizetype piece = qsizetype(1) << 22;
    std::vector<double> ours, copy, wholeOurs, wholeCopy, qt;
    QByteArray copied(piece, Qt::Uninitialized);
    QString decoded;
    for (int run = 0; run < runs; ++run) {
        copy.push_back(timeMs([&] {
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                std::memcpy(copied.data(), bytes.constData() + at,
                            std::min(piece, bytes.size() - at));
        }));
        ours.push_back(timeMs([&] {
            TextDecoder decoder;
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                decoded.resize(0);
                decoder.decodeUtf8(
                    QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)), decoded);
            }
        }));
        // Whole, into new memory: most of the time goes to the system handing out pages.
        wholeCopy.push_back(timeMs([&] {
            QByteArray target(bytes.size(), Qt::Uninitialized);
            std::memcpy(target.data(), bytes.constData(), bytes.size());
        }));
        wholeOurs.push_back(timeMs([&] { (void)DecodeText(bytes); }));
        qt.push_back(timeMs([&] { (void)QString::fromUtf8(bytes); }));
    }
    std::printf("decode  TextDecoder %8.1f ms  memcpy %8.1f ms  ratio %.2f  (aim <= 2)\n",
                medianMs(ours), medianMs(copy), medianMs(ours) / medianMs(copy));
    std::printf("decode  into new memory: TextDecoder %8.1f ms  memcpy %8.1f ms  ratio %.2f; "
                "QString::fromUtf8 %.2f\n",
                medianMs(wholeOurs), medianMs(wholeCopy), medianMs(wholeOurs) / medianMs(wholeCopy),
                medianMs(qt) / medianMs(wholeCopy));
}

void benchLoadAndSave(TMemo *memo, const QString &path, const QString &savePath, int runs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    const QString text = DecodeText(bytes).text;

    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        {
            QPlainTextEdit editor;
            editor.resize(memo->size());
            bare.push_back(timeMs([&] { editor.setPlainText(text); }));
        }
        memo->Lines->SetText(QString());
        ours.push_back(timeMs([&] { memo->Lines->LoadFromFile(path); }));
    }
    std::printf("load    LoadFromFile %8.1f ms  bare setPlainText %8.1f ms  ratio %.3f  "
                "(aim <= 1.1)\n",
                medianMs(ours), medianMs(bare), medianMs(ours) / medianMs(bare));

    const QByteArray saved = [&] {
        memo->Lines->SaveToFile(savePath);
        QFile out(savePath);
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }();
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
    std::vector<double> save, plain, durable, taking;
    for (int run = 0; run < runs; ++run) {
        taking.push_back(timeMs([&] { (void)memo->document()->toRawText(); }));
        sync();
        plain.push_back(timeMs([&] { fwriteFile(false); }));
        sync();
        durable.push_back(timeMs([&] { fwriteFile(true); }));
        sync();
        save.push_back(timeMs([&] { memo->Lines->SaveToFile(savePath); }));
    }
    QFile::remove(QString::fromLocal8Bit(baseName));
    std::printf("save    SaveToFile %8.1f ms  fwrite %8.1f ms  ratio %.2f  (aim <= 1.3); "
                "fwrite with fdatasync, as the save does, %8.1f ms  ratio %.2f\n",
                medianMs(save), medianMs(plain), medianMs(save) / medianMs(plain),
                medianMs(durable), medianMs(save) / medianMs(durable));
    std::printf("save    of which taking the text out of the editor (QTextDocument::toRawText) "
                "%8.1f ms\n",
                medianMs(taking));

    memo->Lines->SetText(QString());
    const qint64 ourGrowth = peakGrowth([&] { memo->Lines->LoadFromFile(path); });
    const qint64 bareGrowth = peakGrowth([&] {
        QPlainTextEdit editor;
        editor.resize(memo->size());
        editor.setPlainText(DecodeText(bytes).text);
    });
    const double fileSize = double(bytes.size());
    if (ourGrowth < 0 || bareGrowth < 0) {
        std::printf("memory  peak not measurable here\n");
        return;
    }
    std::printf("memory  peak of the load %.2f x file size; bare widget %.2f x (decode and "
                "setPlainText); %.2f bytes per character held\n",
                double(ourGrowth) / fileSize, double(bareGrowth) / fileSize,
                double(ourGrowth) / double(text.size()));
}

void benchLongLine(TMemo *memo, const QString &longPath, const QString &shortPath, int runs)
{
    std::vector<double> longLoad, longPaint, shortLoad, shortPaint;
    for (int run = 0; run < runs; ++run) {
        for (const auto &[path, load, paint] : {std::tuple{shortPath, &shortLoad, &shortPaint},
                                                std::tuple{longPath, &longLoad, &longPaint}}) {
            memo->Lines->SetText(QString());
            memo->viewport()->repaint();
            load->push_back(timeMs([&] { memo->Lines->LoadFromFile(path); }));
            paint->push_back(timeMs([&] { memo->viewport()->repaint(); }));
        }
    }
    std::printf("long    10 MB one line: load %8.1f ms  first paint %6.1f ms; 80-character lines: "
                "load %8.1f ms  first paint %6.1f ms; ratio %.2f  (aim: a few times at most)\n",
                medianMs(longLoad), medianMs(longPaint), medianMs(shortLoad), medianMs(shortPaint),
                (medianMs(longLoad) + medianMs(longPaint))
                    / (medianMs(shortLoad) + medianMs(shortPaint)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    RequireDerivedFormResource = true;
    app.Initialize();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const qsizetype megabytes = argc > 2 ? std::max(1, atoi(argv[2])) : 100;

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

    const QByteArray mixed = mixedText(megabytes << 20);
    const QString mixedPath = dir.filePath("mixed.txt");
    writeFile(mixedPath, mixed);
    std::printf("%lld MB of mixed Cyrillic and ASCII lines, median of %d runs, files in %s\n",
                qlonglong(megabytes), runs, qPrintable(dir.path()));
    benchDecode(mixed, runs);
    benchLoadAndSave(memo, mixedPath, dir.filePath("saved.txt"), runs);

    const QString longPath = dir.filePath("one-line.txt");
    const QString shortPath = dir.filePath("short-lines.txt");
    writeFile(longPath, oneLine(10 << 20));
    writeFile(shortPath, shortLines(10 << 20));
    benchLongLine(memo, longPath, shortPath, runs);
    delete form;
    return 0;
}
