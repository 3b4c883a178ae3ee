// SPDX-License-Identifier: MIT
#include "primaryselection.h"

#include "controls/memo.h"
#include "measure.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <cstdio>

namespace {

// sendEvent delivers each event before it returns, and repaint paints at once, so a timing around
// this call holds the key's handling and its paint without waiting for the event loop.
void sendKey(TMemo *memo, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(memo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(memo, &release);
    memo->repaint();
}

// What the text area did on every change of the selection before: the selected text copied into
// the primary selection.
void copyIntoPrimary(TMemo *memo)
{
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *mime = new QMimeData;
    mime->setText(memo->selectedText());
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Selection);
}

struct Figure
{
    double ms;
    // In bytes, or -1 where the peak could not be measured.
    qint64 growth;
};

// The keys' time (median of `runs`) and the peak growth of one more run, each run after `setUp`.
// The primary selection is emptied after each.
template<typename SetUp, typename Keys>
Figure measure(int runs, SetUp &&setUp, Keys &&keys)
{
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        setUp();
        samples.push_back(timeMs(keys));
        // Cleared after the clock has stopped, so dropping one run's selection is not timed and
        // the next run does not start with it.
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }
    // Run outside the measured work, so that memory taken by the preparation is not counted as the
    // keys' growth.
    setUp();
    const qint64 growth = peakGrowthInProcess(keys);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    return {medianMs(samples), growth};
}

} // namespace

// Loads the text once and compares three key sequences, each as the text area handles it and again
// with the selected text copied at once. The sequences share one memo, so each has to leave the
// text whole for the next.
void benchPrimarySelection(TMemo *memo, const QString &path, int runs)
{
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        std::printf("primary (this window system has no primary selection: run under an X "
                    "server with QT_QPA_PLATFORM=xcb)\n");
        return;
    }
    memo->Lines->LoadFromFile(path);
    memo->setFocus();
    memo->repaint();
    const double fileBytes = double(QFileInfo(path).size());
    // Moving the caret without Shift drops the selection, so Ctrl+A has the whole text to select
    // anew in each run.
    const auto unselect = [memo] {
        sendKey(memo, Qt::Key_Home, Qt::ControlModifier);
    };

    const Figure all
        = measure(runs, unselect, [memo] { sendKey(memo, Qt::Key_A, Qt::ControlModifier); });
    const Figure allCopied = measure(runs, unselect, [memo] {
        sendKey(memo, Qt::Key_A, Qt::ControlModifier);
        copyIntoPrimary(memo);
    });
    std::printf("primary Ctrl+A on the loaded text, with its repaint: %.2f ms, peak growth %.3f x "
                "the file's size (%.1f MB); copied at once, as before, %.1f ms, %.3f x; ratio "
                "%.4f\n",
                all.ms, double(all.growth) / fileBytes, double(all.growth) / (1 << 20),
                allCopied.ms, double(allCopied.growth) / fileBytes, all.ms / allCopied.ms);

    // A held key: steps of Shift+Up from the end of the whole text selected.
    const int steps = 10;
    // This leaves the anchor at the start and the caret at the end, so each Shift+Up shortens the
    // selection by a line from its end. Ctrl+A is not relied on for where the caret lands.
    const auto selectAll = [memo] {
        sendKey(memo, Qt::Key_Home, Qt::ControlModifier);
        sendKey(memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    };
    const Figure extend = measure(runs, selectAll, [memo] {
        for (int step = 0; step < steps; ++step)
            sendKey(memo, Qt::Key_Up, Qt::ShiftModifier);
    });
    const Figure extendCopied = measure(runs, selectAll, [memo] {
        // Copying inside the loop charges each step for a copy of nearly the whole text.
        for (int step = 0; step < steps; ++step) {
            sendKey(memo, Qt::Key_Up, Qt::ShiftModifier);
            copyIntoPrimary(memo);
        }
    });
    // Ten steps taking 20 ms print as 2 ms a step.
    std::printf("primary Shift+Up held with the whole text selected, each step with its repaint: "
                "%.3f ms a step; copied at once %.1f ms; ratio %.4f\n",
                extend.ms / steps, extendCopied.ms / steps, extend.ms / extendCopied.ms);

    // The undo puts the deleted text back, so the next run starts from the full text again.
    const auto deleteAndUndo = [memo] {
        sendKey(memo, Qt::Key_Delete, Qt::NoModifier);
        sendKey(memo, Qt::Key_Z, Qt::ControlModifier);
    };
    const Figure deleteAll = measure(runs, unselect, [&] {
        sendKey(memo, Qt::Key_A, Qt::ControlModifier);
        deleteAndUndo();
    });
    const Figure deleteAllCopied = measure(runs, unselect, [&] {
        sendKey(memo, Qt::Key_A, Qt::ControlModifier);
        // Copied before the deletion, while there is still a selection to copy, so the copy is
        // held during the delete and the undo and counts towards the peak.
        copyIntoPrimary(memo);
        deleteAndUndo();
    });
    std::printf("primary Ctrl+A, Delete, Ctrl+Z, each with its repaint: peak growth %.3f x the "
                "file's size (%.1f MB)  (aim <= 0.2), %.1f ms; copied at once %.3f x, %.1f ms\n",
                double(deleteAll.growth) / fileBytes, double(deleteAll.growth) / (1 << 20),
                deleteAll.ms, double(deleteAllCopied.growth) / fileBytes, deleteAllCopied.ms);
    // Empties the memo so that later benchmarks do not start with this text loaded.
    memo->Lines->SetText(QString());
}
