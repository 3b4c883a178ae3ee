#include "filedialogs.h"

TOpenDialog::TOpenDialog(QObject *owner)
    : QObject(owner)
{
}

TSaveDialog::TSaveDialog(QObject *owner)
    : TOpenDialog(owner)
{
    Title = QStringLiteral("Save file as");
}
