// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QSize>

// What the bytes of a picture file say about themselves, without decoding them.

// How files of each format begin.
bool StartsLikeBmp(QByteArrayView data);
bool StartsLikeXpm(QByteArrayView data);
bool StartsLikePng(QByteArrayView data);
bool StartsLikePortableAnymap(QByteArrayView data);
// The icon directory header naming an icon or a cursor resource (.ico and .cur alike).
bool StartsLikeIconOrCursor(QByteArrayView data);
bool StartsLikeIcns(QByteArrayView data);
bool StartsLikeJpeg(QByteArrayView data);
bool StartsLikeTiff(QByteArrayView data);
bool StartsLikeGif(QByteArrayView data);

// Whether the data holds the whole picture, for the codecs that decode a truncated file without
// complaint and fill the missing part with whatever they like. Damage other than a missing end
// counts as complete here: the codec judges it.
bool BmpIsComplete(QByteArrayView data);
bool JpegIsComplete(QByteArrayView data);
bool GifIsComplete(QByteArrayView data);
// Whether the entry lengths of an Apple icon file fit in it, which Qt's codec takes on trust.
bool IcnsIsComplete(QByteArrayView data);

// The size Qt's GIF codec decodes the first image into: the logical screen, grown to hold the
// first image where it reaches beyond it. Qt reports the smaller size beforehand.
QSize GifCanvasSize(QByteArrayView data);
// The size of the first image of a GIF file, which its data codes; the rest of the screen is
// background. Invalid when the file names no image.
QSize GifFrameSize(QByteArrayView data);
// The largest size the pictures inside an icon or cursor file, or an Apple icon file, claim in
// their own headers.
QSize IconLargestSize(QByteArrayView data);
QSize IcnsLargestSize(QByteArrayView data);
