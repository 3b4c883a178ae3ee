#include "picturedialogs.h"

TOpenPictureDialog::TOpenPictureDialog(QObject *owner)
    : TOpenDialog(owner)
{
}

TSavePictureDialog::TSavePictureDialog(QObject *owner)
    : TSaveDialog(owner)
{
}
