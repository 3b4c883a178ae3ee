// SPDX-License-Identifier: MIT
#include "fontdialog.h"

#include "dialogs/dialogowner.h"
#include "dialogs/fontwindow.h"
#include "dialogs/heldinput.h"

// Each run edits the stored font in a temporary window and replaces it only on acceptance.
TFontDialog::TFontDialog(QObject *owner)
    : QObject(owner)
{}

bool TFontDialog::Execute()
{
    FontWindow dialog(DialogOwner(this));
    dialog.setDescription(Font);
    // Destroyed before the dialog on either return, which queues the held input's release.
    const HeldInput held(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = dialog.description();
    return true;
}
