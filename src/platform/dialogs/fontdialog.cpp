#include "fontdialog.h"

TFontDialog::TFontDialog(QObject *owner)
    : QObject(owner)
{
}
