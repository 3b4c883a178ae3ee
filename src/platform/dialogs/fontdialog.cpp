#include "fontdialog.h"

#include "dialogs/dialogowner.h"
#include "dialogs/fontchooser.h"

TFontDialog::TFontDialog(QObject *owner)
    : QObject(owner)
{}

bool TFontDialog::Execute()
{
    FontChooser dialog(DialogOwner(this));
    dialog.setDescription(Font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Font = dialog.description();
    return true;
}
