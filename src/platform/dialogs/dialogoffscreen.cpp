// SPDX-License-Identifier: MIT
#include "dialogoffscreen.h"

#include <QApplication>
#include <QDialog>

void takeOffScreen(QDialog &dialog)
{
    // A list the dialog still shows (its name box's completions) holds the mouse while it is
    // open, and over a modal dialog nothing else can be open: it goes with the dialog.
    for (QWidget *last = nullptr; QWidget *popup = QApplication::activePopupWidget();) {
        if (popup == last)
            break; // one that will not close
        last = popup;
        popup->close();
    }
    dialog.hide();
}
