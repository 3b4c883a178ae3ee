#include "colordialog.h"

TColorDialog::TColorDialog(QObject *owner)
    : QObject(owner)
{
}
