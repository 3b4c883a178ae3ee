// SPDX-License-Identifier: MIT
#include "picturedialogs.h"

#include "dialogs/picturepreview.h"
#include "dialogs/qtdialogparts.h"
#include "graphics/pictureformats.h"

#include <QFileDialog>
#include <QLayout>
#include <QSplitter>

// Sets up file dialogs for pictures: both constructors preset the filter and options, and the open
// dialog adds a preview panel that follows the current file.
TOpenPictureDialog::TOpenPictureDialog(QObject *owner)
    : TOpenDialog(owner)
{
    Filter = PictureDialogFilter();
    // Assignment replaces the whole set, so any option the base constructor turned on is dropped.
    Options = ofEnableSizing;
}

void TOpenPictureDialog::prepareDialog(QFileDialog &dialog)
{
    // The panel lives and dies with the dialog, so every run starts and ends with it cleared.
    auto *preview = new PicturePreview(&dialog);
    if (auto *splitter = findQtDialogPart<QSplitter>(&dialog, QtDialogParts::fileSplitter)) {
        splitter->addWidget(preview);
        splitter->setStretchFactor(splitter->indexOf(preview), 0);
    } else {
        // With no splitter found, the panel still appears, placed by the dialog's own layout.
        dialog.layout()->addWidget(preview);
    }
    connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::showFile);
}

TSavePictureDialog::TSavePictureDialog(QObject *owner)
    : TSaveDialog(owner)
{
    Filter = PictureDialogFilter();
    Options = ofEnableSizing;
}
