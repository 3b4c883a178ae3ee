// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/filedialogs.h"

// The picture dialogs: file dialogs whose type list comes from the picture format list, with no
// default extension and no question before a file is replaced; they can be resized. The open
// dialog accepts a typed name that names no file, and shows a preview of the selected file
// beside the file list.
class TOpenPictureDialog : public TOpenDialog
{
    Q_OBJECT

public:
    explicit TOpenPictureDialog(QObject *owner = nullptr);

protected:
    bool hasPanels() const override { return true; }
    void prepareDialog(QFileDialog &dialog) override;
};

class TSavePictureDialog : public TSaveDialog
{
    Q_OBJECT

public:
    explicit TSavePictureDialog(QObject *owner = nullptr);
};
