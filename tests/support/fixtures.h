// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Picture files made for the tests: with Qt's own writers where it has one, by hand otherwise.
namespace Fixture {

// Appends a PNG chunk of `type` with `body`: its length, type, body and CRC.
void pngChunk(QByteArray &png, const char *type, const QByteArray &body);

// The colours of a quarters picture, top left, top right, bottom left, bottom right.
extern const QColor quarterColors[4];

// A picture whose four quarters have the quarterColors, so stretching and cropping show.
QImage quarters(int width, int height);
// A photograph stand-in: smooth light and colour, a few sharp edges and fine grain, as a
// camera's pictures have.
QImage photograph(int width, int height);
// The picture in a codec's file format, as Qt's writer makes it.
QByteArray encoded(const QImage &image, const char *codec);
// A cursor file. Qt's writer gives .cur files an icon's header; this one names a cursor.
QByteArray cursor(const QImage &image);
// A GIF file of the quarters picture, built by hand (Qt has no GIF writer).
QByteArray gif(int width, int height);

// Headers that claim a picture of the given size and hold (next to) none of its data.
QByteArray pngClaiming(int width, int height);
QByteArray bmpClaiming(int width, int height);
QByteArray gifClaiming(int width, int height);
// A GIF whose first image reaches beyond its logical screen, placed at `image`.
QByteArray gifBeyondScreen(QSize screen, QRect image);
QByteArray jpegClaiming(int width, int height);
QByteArray ppmClaiming(int width, int height);
QByteArray tiffClaiming(int width, int height);

// One small file of each of the ten formats.
struct Sample
{
    QString extension;
    QByteArray bytes;
    QSize size;
};
QList<Sample> oneOfEachFormat();

} // namespace Fixture
