// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct PictureFormat;

// Picture loading: from a file name to a decoded picture of one of the listed formats.

// The largest picture that is decoded, and the largest file that is read as one. Together with
// the check that a file is big enough for the size its header claims, they keep a damaged or
// hostile file from taking the memory of a huge picture.
constexpr qint64 MaxPicturePixels = 200'000'000;
constexpr qint64 MaxPictureFileSize = qint64(1) << 30;

struct LoadedPicture
{
    const PictureFormat *format = nullptr;
    QByteArray data; // the whole file
    QImage image;
    QSize size; // the picture's own size; the image is smaller when reduced to fit
};

// Sets Qt's own limit on the memory of one decoded image to fit the limits above. Called once at
// start-up, by TApplication, before any picture is decoded.
void initPictureDecoding();

// Reads the file and decodes it: the format comes from the extension, or from the content when
// the name has none. With a valid `fitInto`, a picture larger than it is decoded reduced
// proportionally to fit, in the cheapest way its codec offers. Of the pictures in an icon-type
// file the largest is taken.
// Throws EFOpenError when the file cannot be opened, EReadError when reading it fails, and
// EInvalidGraphic for an unknown extension or format, for content the format rejects (with the
// format's message or the codec's own) and for a picture too large to load; Exception "Not
// enough memory to load the picture" when the memory for it cannot be had.
LoadedPicture LoadPictureFile(const QString &fileName, QSize fitInto = QSize());
