// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Picture files built byte by byte, for the variants Qt has no writer for. Each takes a small
// drawing and writes it in one variant of its format.
namespace SeedBuilder {

// PNG, Adam7-interlaced: 8-bit RGBA (colour type 6) or 8-bit grey (colour type 0).
QByteArray interlacedPng(const QImage &image, bool grey);

enum class BmpHeader { Core = 12, Info = 40, V4 = 108, V5 = 124 };
// BMP of 1, 4, 8 (palette of the picture's colours), 16 (5-6-5 masks), 24 or 32 bits (with an
// alpha mask where the header holds one); bottom-up, or top-down with `topDown`.
QByteArray bmp(const QImage &image, int bitsPerPixel, BmpHeader header, bool topDown = false);
// BMP run-length coded with 8 or 4 bits a pixel: runs, literal stretches, a jump and the
// end-of-line and end-of-picture codes.
QByteArray bmpRle(const QImage &image, int bitsPerPixel);

// Portable graymap or pixmap with 16-bit samples (maximum 65535), raw or written out.
QByteArray anymap16(const QImage &image, bool colour, bool ascii);
// Portable anymap written with comments and uneven spacing in its header and rows.
QByteArray commentedAnymap(const QImage &image, char magic);

// XPM of two characters a pixel, with colour names, 48-bit colours, a "None" colour, comments,
// and keys for grey and mono displays next to the colour ones.
QByteArray wideXpm(const QImage &image);

// Icon (`cursor` false) or cursor file of several pictures: 1-, 4-, 8- and 32-bit ones stored
// as bitmaps with their masks, and PNG-coded ones, the largest 256 pixels wide.
QByteArray iconFile(const QList<QImage> &images, const QList<int> &bitsPerPixel, bool cursor);

// Apple icon files: the old 16 x 16 run-length and mask entries with a 1-bit icon and mask
// and a table of contents; or PNG entries of two sizes.
QByteArray icnsLegacy(const QImage &image16, const QImage &image32);
QByteArray icnsPng(const QImage &image16, const QImage &image32);
// 128 x 128 run-length entry with its mask.
QByteArray icns128(const QImage &image128);

enum class TiffCoding { None = 1, Deflate = 8, PackBits = 32773 };
// TIFF of 8-bit RGB or RGBA: in strips or 16 x 16 tiles, little- or big-endian, interleaved
// or one plane per channel; `pages` copies of the picture, one after the other.
QByteArray tiff(const QImage &image, TiffCoding coding, bool tiled, bool bigEndian,
                bool planar = false, int pages = 1);

// GIF of the frames, each with its own place on the screen: GIF87a with one frame, or
// GIF89a with a loop, delays, disposal, transparency, local colour tables, interlacing and
// comments.
QByteArray gif(const QList<QImage> &frames, bool animated, bool interlaced);

} // namespace SeedBuilder
