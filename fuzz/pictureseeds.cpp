// SPDX-License-Identifier: MIT
#include "pictureseeds.h"

#include "seedbuilders.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <functional>

using namespace SeedBuilder;

namespace {

// Red and blue halves, a translucent corner, a transparent stripe and a soft diagonal: enough
// colours for a palette of several entries, and alpha to keep or drop.
QImage drawing(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; without the fill the bottom right would differ from
    // run to run.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(200, 30, 30));
    // One row short of the bottom, which leaves the transparent stripe. At 9 x 7 the red takes
    // columns 0 to 3, the blue columns 4 to 8 of rows 0 to 5, and row 6 stays clear on the right.
    painter.fillRect(width / 2, 0, width - width / 2, height - 1, QColor(30, 30, 200));
    painter.fillRect(width / 2, 0, width - width / 2, height / 3, QColor(30, 200, 30, 128));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(250, 250, 120), 1.5));
    // Ends in the bottom right corner, so its smoothed edge crosses the transparent row and leaves
    // pixels of partial alpha there.
    painter.drawLine(0, 0, width, height);
    return image;
}

QImage opaque(const QImage &image)
{
    // RGB32 has no alpha channel, so a codec is handed a picture that has none to store.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage twoColours(const QImage &image)
{
    // Alpha is dropped first, then the colours are reduced to one bit a pixel. The new colour
    // table changes only what the two indexes stand for, so a reader that ignores the palette
    // shows other colours.
    QImage mono = opaque(image).convertToFormat(QImage::Format_Mono);
    mono.setColorTable({qRgb(220, 20, 20), qRgb(20, 20, 220)});
    return mono;
}

QImage placed(const QImage &image, QPoint at)
{
    // The copy shares its pixels until it is changed; setting the offset leaves the caller's image
    // as it was. The offset is a property beside the pixels, none of which move.
    QImage frame = image;
    frame.setOffset(at);
    return frame;
}

// Encodes in memory with one of Qt's writers. A failure is reported on stderr and not thrown; if
// it leaves no bytes, makecorpora sees the empty seed and ends with exit code 1.
QByteArray written(const QImage &image, const char *codec,
                   const std::function<void(QImageWriter &)> &setUp = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec);
    // Options must be set before write(), which uses them. An empty std::function tests false, and
    // calling it would throw.
    if (setUp)
        setUp(writer);
    if (!writer.write(image))
        std::fprintf(stderr, "makecorpora: no %s file: %s\n", codec,
                     qPrintable(writer.errorString()));
    return bytes;
}

std::function<void(QImageWriter &)> compression(int value)
{
    // Captured by value, because the returned function runs after this call has ended.
    return [value](QImageWriter &writer) {
        writer.setCompression(value);
    };
}

} // namespace

// Each seed carries its format's position, which makecorpora puts before the bytes for the saving
// target; pickFormat there uses that byte as an index into PictureFormats(). The numbers must
// therefore follow that list's order: a png seed starts with byte 2 and is read as formats[2].
// Reordering the formats without changing them here would feed seeds to the wrong reader.
QList<PictureSeed> PictureSeeds()
{
    // The odd width leaves rows that don't fill their last unit: 9 pixels of one bit need two
    // bytes with 7 bits spare, and 9 of 24 bits make 27 bytes, which a BMP pads to 28. Being small
    // also helps a seed stay within the 512 bytes that makecorpora allows for the saving target.
    const QImage small = drawing(9, 7);
    const QImage square = drawing(16, 16);
    const QImage icon = drawing(32, 32);
    const QImage tile = drawing(20, 18); // more than one tile each way
    QList<PictureSeed> seeds;
    // Extension and name together become the file name, as in "bmp-mono", so a name must be unique
    // within its extension or the later seed overwrites the earlier one.
    const auto add = [&seeds](const char *extension, int position, const char *name,
                              const QByteArray &bytes) {
        seeds.append({QString::fromLatin1(extension), position, QString::fromLatin1(name), bytes});
    };

    add("bmp", 0, "mono", written(twoColours(small), "bmp"));
    // Made opaque first, so the palette has no alpha; the "palettealpha" PNG below skips that step
    // to keep it.
    add("bmp", 0, "indexed8",
        written(opaque(small).convertToFormat(QImage::Format_Indexed8), "bmp"));
    add("bmp", 0, "rgb24", written(opaque(small), "bmp"));
    add("bmp", 0, "argb32", written(small, "bmp"));
    add("bmp", 0, "core1", bmp(small, 1, BmpHeader::Core));
    add("bmp", 0, "core8", bmp(small, 8, BmpHeader::Core));
    add("bmp", 0, "core24", bmp(small, 24, BmpHeader::Core));
    add("bmp", 0, "info4", bmp(small, 4, BmpHeader::Info));
    add("bmp", 0, "info16", bmp(small, 16, BmpHeader::Info));
    add("bmp", 0, "topdown24", bmp(small, 24, BmpHeader::Info, true));
    add("bmp", 0, "v4alpha32", bmp(small, 32, BmpHeader::V4));
    add("bmp", 0, "v5alpha32", bmp(small, 32, BmpHeader::V5, true));
    add("bmp", 0, "rle8", bmpRle(square, 8));
    add("bmp", 0, "rle4", bmpRle(square, 4));

    add("xpm", 1, "alpha", written(small, "xpm"));
    add("xpm", 1, "mono", written(twoColours(small), "xpm"));
    add("xpm", 1, "wide", wideXpm(square));

    add("png", 2, "rgba", written(small, "png"));
    add("png", 2, "rgb", written(opaque(small), "png"));
    add("png", 2, "grey", written(small.convertToFormat(QImage::Format_Grayscale8), "png"));
    add("png", 2, "grey16", written(small.convertToFormat(QImage::Format_Grayscale16), "png"));
    add("png", 2, "rgba16", written(small.convertToFormat(QImage::Format_RGBA64), "png"));
    add("png", 2, "palette",
        written(opaque(small).convertToFormat(QImage::Format_Indexed8), "png"));
    add("png", 2, "palettealpha", written(small.convertToFormat(QImage::Format_Indexed8), "png"));
    add("png", 2, "mono", written(twoColours(small), "png"));
    // PNG's plain text chunks hold Latin-1 only, so the Cyrillic description needs the
    // international kind, while the title doesn't.
    add("png", 2, "text", written(small, "png", [](QImageWriter &writer) {
            writer.setText(QStringLiteral("Title"), QStringLiteral("seed"));
            writer.setText(QStringLiteral("Description"), QString(200, u'д'));
        }));
    add("png", 2, "interlaced", interlacedPng(small, false));
    add("png", 2, "interlacedgrey", interlacedPng(square, true));

    // Qt writes the raw variants; the others are built.
    add("pbm", 3, "pbmraw", written(twoColours(small), "pbm"));
    // The codec name picks the variant to write, but the extension stays pbm for bitmap, grey and
    // colour alike; the file's first two bytes tell them apart.
    add("pbm", 3, "pgmraw", written(small.convertToFormat(QImage::Format_Grayscale8), "pgm"));
    add("pbm", 3, "ppmraw", written(opaque(small), "ppm"));
    add("pbm", 3, "pgm16", anymap16(small, false, false));
    add("pbm", 3, "pgm16ascii", anymap16(small, false, true));
    add("pbm", 3, "ppm16", anymap16(small, true, false));
    add("pbm", 3, "ppm16ascii", anymap16(small, true, true));
    // The digit after the P in the file's first two bytes: 1 to 3 are bitmap, grey and colour as
    // text, 4 to 6 the same in binary.
    for (const char magic : {'1', '2', '3', '4', '5', '6'}) {
        // Kept in a variable so that the pointer from constData() stays valid while add copies the
        // name.
        const QByteArray name = QByteArray("commented") + magic;
        add("pbm", 3, name.constData(), commentedAnymap(small, magic));
    }

    add("ico", 4, "qt", written(square, "ico"));
    // Images and depths pair up by position: the two 16 x 16 images get 1 and 4, the 32 x 32 one
    // 8, the 48 x 48 one 32 and the 256 x 256 one 0, the value the seeds named "png" use too. 256
    // is an edge case, as the size byte of an icon's directory can't hold it and stores 0.
    add("ico", 4, "depths",
        iconFile({square, square, icon, drawing(48, 48), drawing(256, 256)}, {1, 4, 8, 32, 0},
                 false));
    add("ico", 4, "png", iconFile({icon}, {0}, false));

    add("icns", 5, "qt", written(icon, "icns"));
    add("icns", 5, "legacy", icnsLegacy(square, icon));
    add("icns", 5, "png", icnsPng(square, icon));
    add("icns", 5, "large", icns128(drawing(128, 128)));

    add("cur", 6, "depths", iconFile({icon, square}, {32, 1}, true));
    add("cur", 6, "png", iconFile({icon}, {0}, true));
    add("cur", 6, "indexed", iconFile({square}, {8}, true));

    add("jpg", 7, "baseline", written(small, "jpeg"));
    add("jpg", 7, "lowquality", written(square, "jpeg", [](QImageWriter &w) { w.setQuality(5); }));
    add("jpg", 7, "progressive",
        written(square, "jpeg", [](QImageWriter &w) { w.setProgressiveScanWrite(true); }));
    add("jpg", 7, "optimized",
        written(square, "jpeg", [](QImageWriter &w) { w.setOptimizedWrite(true); }));
    add("jpg", 7, "grey", written(square.convertToFormat(QImage::Format_Grayscale8), "jpeg"));
    add("jpg", 7, "text", written(small, "jpeg", [](QImageWriter &w) {
            w.setText(QStringLiteral("Description"), QStringLiteral("seed"));
        }));
    add("jpg", 7, "rotated", written(small, "jpeg", [](QImageWriter &w) {
            w.setTransformation(QImageIOHandler::TransformationRotate90);
        }));

    add("tif", 8, "mono", written(twoColours(small), "tiff"));
    // Qt's TIFF writer takes compression 1 as LZW.
    add("tif", 8, "monolzw", written(twoColours(small), "tiff", compression(1)));
    add("tif", 8, "indexed8",
        written(opaque(small).convertToFormat(QImage::Format_Indexed8), "tiff"));
    add("tif", 8, "grey", written(small.convertToFormat(QImage::Format_Grayscale8), "tiff"));
    add("tif", 8, "grey16", written(small.convertToFormat(QImage::Format_Grayscale16), "tiff"));
    add("tif", 8, "rgb", written(opaque(small), "tiff"));
    add("tif", 8, "argblzw", written(small, "tiff", compression(1)));
    add("tif", 8, "rgba16", written(small.convertToFormat(QImage::Format_RGBA64), "tiff"));
    add("tif", 8, "float", written(small.convertToFormat(QImage::Format_RGBA32FPx4), "tiff"));
    // Qt's writer made the seeds above; from here on they are built, for codings and layouts such
    // as tiles, separate planes and several pages.
    add("tif", 8, "packbits", tiff(opaque(small), TiffCoding::PackBits, false, false));
    add("tif", 8, "deflate", tiff(small, TiffCoding::Deflate, false, false));
    add("tif", 8, "tiled", tiff(tile, TiffCoding::None, true, false));
    add("tif", 8, "tileddeflate", tiff(opaque(tile), TiffCoding::Deflate, true, true));
    add("tif", 8, "bigendian", tiff(small, TiffCoding::PackBits, false, true));
    add("tif", 8, "planar", tiff(small, TiffCoding::None, false, false, true));
    add("tif", 8, "pages", tiff(opaque(small), TiffCoding::None, false, true, false, 2));

    // A 1 x 1 GIF89a with a two-colour palette and a transparent pixel.
    add("gif", 9, "tiny",
        QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000000"
                            "02c00000000010001000002024401003b"));
    add("gif", 9, "still", gif({small}, false, false));
    add("gif", 9, "interlaced", gif({square}, false, true));
    // The second frame covers columns 3 to 7 and rows 2 to 5, within the first frame's 9 x 7. The
    // third starts at column 8, row 6 and reaches column 11, row 9, past the first frame's edges.
    // The three also differ in pixel format: with alpha, without it, and two colours.
    const QList<QImage> frames = {
        small,
        placed(opaque(drawing(5, 4)).mirrored(true, false), {3, 2}),
        placed(twoColours(drawing(4, 4)), {8, 6}),
    };
    add("gif", 9, "animated", gif(frames, true, false));
    // The second frame is larger than the first: 32 pixels from 4 on reach 36, against 16.
    add("gif", 9, "animatedinterlaced", gif({square, placed(icon, {4, 4})}, true, true));
    return seeds;
}
