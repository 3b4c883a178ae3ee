// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Pictures that are small as files and huge as images, built by hand.
namespace HugePicture {

// A valid PNG of 8-bit grey, every pixel black: the rows compress to about 13 bits per 258
// pixels, so a few hundred megapixels fit in a file of a few megabytes.
QByteArray blackPng(int width, int height);
// An icon (type 1) or cursor (type 2) file whose only entry is the PNG `png`; its directory
// gives the entry as 256 x 256, the largest size it can name.
QByteArray iconHolding(const QByteArray &png, int type = 1);
// A Mac OS X icon file whose only entry, of the 1024 x 1024 kind, is the PNG `png`.
QByteArray appleIconHolding(const QByteArray &png);

} // namespace HugePicture
