// SPDX-License-Identifier: MIT
#include "textedits.h"

#include "controls/memo.h"
#include "measure.h"
#include "text/store/textcodec.h"
#include "text/store/textundo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <cstdio>
#include <malloc.h>
#include <random>

namespace {

// What the heap holds: the bytes of its blocks in use, and the memory the process has resident
// once the heap has handed back what it can (so that the holes left between blocks count too).
struct Heap
{
    qint64 inUse;
    qint64 resident;
};

// Free memory is handed back first, so the resident figure leaves out pages kept only for reuse.
// Large blocks get mappings of their own, which uordblks does not count, so hblkhd is added.
Heap heapNow()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return {qint64(info.uordblks + info.hblkhd), residentBytes()};
}

// sendEvent runs the handlers before it returns and repaint() paints at once instead of queueing,
// so the time covers both the key's work and its drawing.
double keyMs(TMemo *memo, int key, Qt::KeyboardModifiers modifiers)
{
    return timeMs([&] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(memo, &release);
        memo->repaint();
    });
}

// Eight characters, of one or two bytes in UTF-8, the last a line break. Insertions fall on even
// i, so (i / 2) % 8 counts them: i = 14 takes the break, i = 16 starts again, and the terminating
// NUL is not reached.
const char16_t typedCharacters[] = u"аbжя 1.\n";

} // namespace

void benchEdits(TMemo *memo, const QString &path, int count)
{
    // The memo stays empty until the last heap reading, so its own text is in none of them.
    memo->Lines->SetText(QString());
    const Heap before = heapNow();
    TextStore store;
    qint64 textBytes;
    {
        // This block ends the life of the raw file bytes before the next heap reading, which would
        // otherwise count them beside the store.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray bytes = file.readAll();
        textBytes = bytes.size();
        store = DecodeText(bytes);
    }
    const Heap loaded = heapNow();

    std::mt19937_64 random(2026);
    TextUndoStack history;
    const double ms = timeMs([&] {
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                const qsizetype at = qsizetype(random() % quint64(store.size() + 1));
                TextStore added(store.chunkBytes());
                added.insert(0, QStringView(typedCharacters + (i / 2) % 8, 1));
                store.insert(at, std::move(added));
                // take(at, at) covers an empty range: an insertion replaces nothing, so undoing it
                // needs only the place and the length 1.
                history.record(TextEdit{at, 1, KeptText(store.take(at, at))},
                               TextUndoStack::Kind::Typing);
            } else {
                // An insertion precedes each deletion, so the store holds at least one character
                // here and the modulus is not zero; each pair brings the size back to where it
                // began.
                const qsizetype at = qsizetype(random() % quint64(store.size()));
                history.record(TextEdit{at, 0, KeptText(store.take(at, at + 1))},
                               TextUndoStack::Kind::Delete);
            }
        }
    });
    const Heap edited = heapNow();
    const auto ratio = [&](qint64 after, qint64 start) {
        return double(after - start) / double(textBytes);
    };
    std::printf("edits   %d one-character edits at random places, on the store and its undo "
                "history: %.2f us per edit  (aim <= 20); heap after them %.3f x the text in use, "
                "%.3f x resident  (aim <= 1.2); after the load %.3f x, %.3f x\n",
                count, 1000 * ms / count, ratio(edited.inUse, before.inUse),
                ratio(edited.resident, before.resident), ratio(loaded.inUse, before.inUse),
                ratio(loaded.resident, before.resident));
    history.clear();
    store = TextStore();

    // The same through the text area, whose view lays out the rows at each new place.
    memo->Lines->LoadFromFile(path);
    // 10000 edits become 200 here, and a count below 50 still makes one, so the time per edit is
    // not divided by zero.
    const int viewed = std::max(1, count / 50);
    const double memoMs = timeMs([&] {
        for (int i = 0; i < viewed; ++i) {
            const qsizetype size = memo->store().size();
            if (i % 2 == 0) {
                const qsizetype at = qsizetype(random() % quint64(size + 1));
                memo->replaceText(at, at, QStringView(typedCharacters + (i / 2) % 8, 1));
            } else {
                const qsizetype at = qsizetype(random() % quint64(size));
                memo->replaceText(at, at + 1, {});
            }
        }
    });
    std::printf("edits   %d of them sent to Memo1, its view moving to each place (no repaint): "
                "%.2f us per edit\n",
                viewed, 1000 * memoMs / viewed);
    memo->Lines->SetText(QString());
}

void benchDeleteAll(TMemo *memo, const QString &path)
{
    memo->Lines->LoadFromFile(path);
    memo->setFocus();
    // Painted once beforehand, so that the first drawing of the loaded text is not charged to
    // Ctrl+A.
    memo->repaint();
    const qsizetype length = memo->store().size();
    const qint64 fileBytes = QFileInfo(path).size();
    const auto deleteAndUndo = [&](double *ms) {
        ms[0] = keyMs(memo, Qt::Key_A, Qt::ControlModifier);
        ms[1] = keyMs(memo, Qt::Key_Delete, Qt::NoModifier);
        ms[2] = keyMs(memo, Qt::Key_Z, Qt::ControlModifier);
    };
    double ms[3];
    // This run happens in a forked child, so neither its edits nor the times it writes to ms reach
    // this process; the second run, on the same loaded text, fills ms for the printout.
    const qint64 growth = peakGrowth([&] { deleteAndUndo(ms); });
    deleteAndUndo(ms);
    if (memo->store().size() != length)
        std::printf("delete  (the undo did not bring the text back)\n");
    if (growth >= 0)
        std::printf("delete  Ctrl+A, Delete, Ctrl+Z on the loaded text: peak growth %.3f x the "
                    "file's size  (aim <= 0.2); %.2f ms, %.2f ms, %.2f ms\n",
                    double(growth) / double(fileBytes), ms[0], ms[1], ms[2]);
    memo->Lines->SetText(QString());
}
