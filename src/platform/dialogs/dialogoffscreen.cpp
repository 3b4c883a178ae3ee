// SPDX-License-Identifier: MIT
#include "dialogoffscreen.h"

#include "dialogs/windowleaving.h"

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QRegion>
#include <QWindow>

namespace {

// Shows at once, on the screen, what the program's other windows hold in `uncovered` (the
// screen's coordinates). Each window's picture is whole in its backing store, which only has to
// be put on the screen again, as it is when the window system reports the part uncovered; a
// repaint would not do that for a part a child paints in full, such as the text area.
void showUncovered(const QRegion &uncovered, const QWidget &gone)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == &gone || !window->isVisible() || window->isMinimized()
            || !window->backingStore() || !window->windowHandle())
            continue;
        const QRegion part = uncovered.translated(-window->mapToGlobal(QPoint())) & window->rect();
        if (!part.isEmpty())
            window->backingStore()->flush(part, window->windowHandle());
    }
}

} // namespace

void takeOffScreen(QDialog &dialog, const WindowLeaving &leaving)
{
    QRegion covered = dialog.frameGeometry();
    // A list the dialog still shows (its name box's completions) holds the mouse while it is
    // open, and over a modal dialog nothing else can be open: it goes with the dialog.
    for (QWidget *last = nullptr; QWidget *popup = QApplication::activePopupWidget();) {
        if (popup == last)
            break; // one that will not close
        last = popup;
        covered += popup->frameGeometry();
        popup->close();
    }
    dialog.hide();
    // Where nothing composites the screen, what lay under the dialog shows again only once the
    // program draws it, and the command's work would keep it from doing so until it is over.
    // Drawn now, without handling any event, input given meanwhile waits its turn.
    leaving.waitUntilGone();
    showUncovered(covered, dialog);
}
