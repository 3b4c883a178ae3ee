#pragma once

#include "dialogs/filedialogs.h"

// The picture dialogs: file dialogs whose type list comes from the picture format list.
class TOpenPictureDialog : public TOpenDialog
{
    Q_OBJECT

public:
    explicit TOpenPictureDialog(QObject *owner = nullptr);
};

class TSavePictureDialog : public TSaveDialog
{
    Q_OBJECT

public:
    explicit TSavePictureDialog(QObject *owner = nullptr);
};
