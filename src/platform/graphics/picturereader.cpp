// SPDX-License-Identifier: MIT
#include "picturereader.h"

#include "graphics/pictureformats.h"
#include "sysutils/exceptions.h"
#include "sysutils/filereader.h"
#include "sysutils/memoryavailable.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <new>

namespace {

// Below this size a picture is decoded whatever its file claims: the memory is small and the
// codec finds the damage quickly.
constexpr qint64 bombCheckFloor = 16'000'000;
// No codec of the list packs more pixels into a byte: the best deflate ratio (about 1032 to 1)
// on one bit per pixel gives some 8000, and there is room above that for run-length and fax
// codings of blank pages.
constexpr qint64 maxPixelsPerFileByte = 16384;
QByteArray readWhole(FileReader &file)
{
    const qint64 size = file.reportedSize();
    if (size > MaxPictureFileSize)
        throw EInvalidGraphic(QStringLiteral("The file is too large to be a picture: %1 bytes "
                                             "(at most %2)")
                                  .arg(size)
                                  .arg(MaxPictureFileSize));
    // As it was when it was opened; one that reports no size is read to its end.
    std::optional<QByteArray> data = ReadToEnd(file, MaxPictureFileSize);
    if (!data)
        throw EInvalidGraphic(QStringLiteral("The file is too large to be a picture: more than %1 "
                                             "bytes")
                                  .arg(MaxPictureFileSize));
    return *std::move(data);
}

// Refuses a picture whose decoded `size` is beyond the limit, or whose `coded` part is too large
// for the bytes of the file to hold.
void checkClaimedSize(QSize size, QSize coded, qint64 fileBytes)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 codedPixels = qint64(coded.width()) * coded.height();
    if (pixels > MaxPicturePixels)
        throw EInvalidGraphic(QStringLiteral("The picture is too large to load: %1 x %2 pixels "
                                             "(at most %3 megapixels)")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(MaxPicturePixels / 1'000'000));
    if (codedPixels > bombCheckFloor && codedPixels > fileBytes * maxPixelsPerFileByte)
        throw EInvalidGraphic(QStringLiteral("The picture file is damaged: %1 bytes cannot hold "
                                             "a picture of %2 x %3 pixels")
                                  .arg(fileBytes)
                                  .arg(coded.width())
                                  .arg(coded.height()));
}

// The picture reduced proportionally to fit. Qt's smooth reduction of a two-colour picture gives
// black and white whatever its two colours were, its fast one keeps them: the fast one takes it
// to twice the size wanted, so the copy in colour stays small, the smooth one the rest of the way.
QImage reduced(const QImage &image, QSize fitInto)
{
    if (image.depth() != 1)
        return image.scaled(fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage colours = image;
    const QSize between = image.size().scaled(fitInto * 2, Qt::KeepAspectRatio);
    if (between.width() < image.width())
        colours = image.scaled(between, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    colours = colours.convertToFormat(colours.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    return colours.scaled(fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Some codecs (BMP's, for one) leave pixels whose index lies past the picture's palette, and Qt's
// writers look such an index up all the same, reading past the palette (the JPEG writer crashes
// on it): those pixels get black entries of their own.
void completePalette(QImage &image)
{
    if (image.format() != QImage::Format_Indexed8)
        return;
    int highest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        highest = std::max<int>(highest, *std::max_element(row, row + image.width()));
    }
    if (highest < image.colorCount())
        return;
    QList<QRgb> palette = image.colorTable();
    palette.resize(highest + 1, qRgb(0, 0, 0));
    image.setColorTable(palette);
}

// Whether the memory of an image of `size` in `format` (or four bytes a pixel, where the codec
// names none) can be had now.
bool memoryAvailableFor(QSize size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid
        ? 32
        : std::max(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return MemoryAvailable(qint64(size.width()) * size.height() * (bits / 8));
}

// Of several pictures in one file, positions the reader at the largest its headers name.
void jumpToLargest(QImageReader &reader)
{
    const int count = reader.imageCount();
    int best = 0;
    qint64 bestArea = -1;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        if (!size.isValid()) // sizes unknown before decoding: keep the first
            break;
        if (qint64(size.width()) * size.height() > bestArea) {
            bestArea = qint64(size.width()) * size.height();
            best = i;
        }
    }
    if (count > 1)
        reader.jumpToImage(best);
}

void decode(LoadedPicture &picture, QSize fitInto)
{
    const PictureFormat &format = *picture.format;
    auto reject = [&format](const QString &codecMessage) {
        throw EInvalidGraphic(format.decodeMessage.isEmpty() ? codecMessage : format.decodeMessage);
    };
    if (!format.wrongStartMessage.isEmpty() && !format.startsLike(picture.data))
        throw EInvalidGraphic(format.wrongStartMessage);

    QBuffer buffer;
    buffer.setData(picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.codec);
    // Only this format's codec reads it: Qt would otherwise hand data it rejects to any codec
    // that recognises it (GIF data under a .ppm name would load).
    reader.setAutoDetectImageFormat(false);
    if (format.family == PictureFamily::Icon)
        jumpToLargest(reader);
    const QSize claimed = reader.size();
    const QSize decoded
        = format.decodedSize ? claimed.expandedTo(format.decodedSize(picture.data)) : claimed;
    const QSize coded = format.codedSize ? format.codedSize(picture.data) : QSize();
    if (decoded.isValid())
        checkClaimedSize(decoded, coded.isValid() ? coded : decoded, picture.data.size());
    if (format.isComplete && !format.isComplete(picture.data))
        reject(QStringLiteral("The picture file is incomplete or damaged"));

    // A two-colour picture is decoded whole (a bit a pixel) and reduced in colour below.
    const bool twoColours = reader.imageFormat() == QImage::Format_Mono
        || reader.imageFormat() == QImage::Format_MonoLSB;
    const bool reduce = fitInto.isValid() && claimed.isValid() && !twoColours
        && (claimed.width() > fitInto.width() || claimed.height() > fitInto.height());
    if (reduce)
        reader.setScaledSize(claimed.scaled(fitInto, Qt::KeepAspectRatio).expandedTo({1, 1}));
    if (!reader.read(&picture.image)) {
        // Codecs give up in the same words whether the data is damaged or the image's memory
        // could not be had.
        if (decoded.isValid() && !memoryAvailableFor(decoded, reader.imageFormat()))
            throw std::bad_alloc();
        reject(reader.errorString());
    }
    completePalette(picture.image);
    picture.size = claimed.isValid() ? claimed : picture.image.size();
    if (fitInto.isValid() && !reduce
        && (picture.image.width() > fitInto.width() || picture.image.height() > fitInto.height()))
        picture.image = reduced(picture.image, fitInto);
}

} // namespace

void initPictureDecoding()
{
    // Qt's own ceiling on one decoded image, in megabytes: our pixel limit at four bytes a pixel,
    // pictures of 16 bits a channel (eight bytes a pixel) up to 128 megapixels. Raised from Qt's
    // default, which would refuse ordinary large photographs; it also stops codecs whose header
    // gives no size.
    constexpr int qtAllocationLimitMB = 1024;
    QImageReader::setAllocationLimit(qtAllocationLimitMB);
}

LoadedPicture LoadPictureFile(const QString &fileName, QSize fitInto)
{
    const QString extension = PictureFileExtension(fileName);
    // Only a regular file is read: a folder is no picture, and a pipe or a device could block or
    // never end.
    FileReader file(fileName);

    LoadedPicture picture;
    if (!extension.isEmpty()) {
        picture.format = FindPictureFormat(extension);
        if (!picture.format)
            throw EInvalidGraphic(QStringLiteral("Unknown picture extension"));
    }
    try {
        picture.data = readWhole(file);
        if (!picture.format) {
            picture.format = ProbePictureFormat(picture.data);
            if (!picture.format)
                throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
        }
        decode(picture, fitInto);
    } catch (const std::bad_alloc &) {
        // What the load had taken is given back by now.
        throw Exception(
            QStringLiteral("Not enough memory to load the picture \"%1\"").arg(fileName));
    }
    return picture;
}
