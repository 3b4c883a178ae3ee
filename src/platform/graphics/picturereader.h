// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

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
    // The size of the whole picture as decoded; the image is of another size when it is decoded
    // to be shown smaller.
    QSize size;
};

// The size to decode a picture of the given size at, for one that is shown smaller: each side
// no larger than the picture's own. Empty: the whole picture.
using PictureDecodeSize = std::function<QSize(QSize pictureSize)>;

// Reduces proportionally to fit `area`, never enlarging.
PictureDecodeSize fitPictureInto(QSize area);

// Sets Qt's own limit on the memory of one decoded image to fit the limits above. Called once at
// start-up, by TApplication, before any picture is decoded.
void initPictureDecoding();

// Reads the file and decodes it: the format comes from the extension, or from the content when
// the name has none. With `decodeSize`, a picture larger than the size it gives is decoded at
// that size, in the cheapest way its codec offers that shows it as its whole decoding, smoothly
// scaled, would: in its transform where the codec can scale, whole and reduced otherwise. Of the
// pictures in an icon-type file the largest is taken.
// Throws EFOpenError when the file cannot be opened, EReadError when reading it fails, and
// EInvalidGraphic for an unknown extension or format, for content the format rejects (with the
// format's message or the codec's own) and for a picture too large to load; Exception "Not
// enough memory to load the picture" when the memory for it cannot be had.
LoadedPicture LoadPictureFile(const QString &fileName, const PictureDecodeSize &decodeSize = {});

// Decodes a picture loaded before from its kept bytes again, at another size (whole without
// `decodeSize`). Throws EInvalidGraphic as the load does, std::bad_alloc when the memory for it
// cannot be had.
QImage decodePictureAgain(const LoadedPicture &picture, const PictureDecodeSize &decodeSize = {});

// A whole decoding as it is shown at `size`, when it is larger than that in either side: scaled
// smoothly in colour, also where it has a palette or two colours. Otherwise the image itself.
// Throws std::bad_alloc when the memory for it cannot be had.
QImage reducePicture(QImage image, QSize size);
