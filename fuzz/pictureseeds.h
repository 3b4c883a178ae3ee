// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Seed files for the picture targets: for each format of the picture format list, files of its
// variants, so that fuzzing starts from inputs that reach deep into each codec.
struct PictureSeed
{
    QString extension; // the extension of the format's loading target
    int position; // the format's position in the picture format list
    QString name;
    QByteArray bytes;
};

QList<PictureSeed> PictureSeeds();
