// SPDX-License-Identifier: MIT
#include "picturereader.h"

#include "graphics/pictureformats.h"
#include "sysutils/exceptions.h"
#include "sysutils/filereader.h"
#include "sysutils/memoryavailable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>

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
        throw EInvalidGraphic(
            QCoreApplication::translate("PictureReader",
                                        "The file is too large to be a picture: %1 bytes (at most "
                                        "%2)")
                .arg(size)
                .arg(MaxPictureFileSize));
    // As it was when it was opened; one that reports no size is read to its end.
    std::optional<QByteArray> data = ReadToEnd(file, MaxPictureFileSize);
    if (!data)
        throw EInvalidGraphic(
            QCoreApplication::translate("PictureReader",
                                        "The file is too large to be a picture: more than %1 bytes")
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
        throw EInvalidGraphic(QCoreApplication::translate("PictureReader",
                                                          "The picture is too large to load: %1 x "
                                                          "%2 pixels (at most %3 megapixels)")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(MaxPicturePixels / 1'000'000));
    if (codedPixels > bombCheckFloor && codedPixels > fileBytes * maxPixelsPerFileByte)
        throw EInvalidGraphic(QCoreApplication::translate("PictureReader",
                                                          "The picture file is damaged: %1 bytes "
                                                          "cannot hold a picture of %2 x %3 pixels")
                                  .arg(fileBytes)
                                  .arg(coded.width())
                                  .arg(coded.height()));
}

// Whether the codec's own scaling of a picture it reads in `reader`'s format shows what the
// whole decoding smoothly scaled would: libjpeg scales in its transform, Qt's PNG codec averages
// the rows of an opaque picture as it reads them, and both scale the rest smoothly. Pictures with
// a palette or two colours the codecs scale in their own format, which gives a palette picture a
// palette of its own and a two-colour one black and white, and PNG's rows average colours apart
// from their transparency: those are decoded whole and reduced below.
bool codecScalesSoundly(const QImageReader &reader)
{
    const QImage::Format format = reader.imageFormat();
    return reader.supportsOption(QImageIOHandler::ScaledSize)
        && (format == QImage::Format_RGB32 || format == QImage::Format_Grayscale8);
}

// The whole decoding scaled to `size`. What has a palette is scaled in 32 bits, as Qt would put
// the result back into a palette of its own making. A two-colour picture is taken to twice the
// size wanted by dropping pixels first, so the copy in colour stays small, then smoothly the rest
// of the way. Throws std::bad_alloc when the memory for a step cannot be had.
QImage reduced(const QImage &image, QSize size)
{
    QImage source = image;
    if (image.depth() == 1) {
        const QSize between = size * 2;
        if (between.width() < image.width() || between.height() < image.height())
            source = image.scaled(between.boundedTo(image.size()), Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation);
    }
    if (source.depth() <= 8 && source.format() != QImage::Format_Grayscale8)
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    const QImage scaled = source.isNull()
        ? source
        : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        throw std::bad_alloc();
    return scaled;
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
    return memoryAvailable(qint64(size.width()) * size.height() * (bits / 8));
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

// Whether a picture of `size` decoded at `target` is decoded smaller than itself.
bool isReduction(QSize size, QSize target)
{
    return !target.isEmpty() && (target.width() < size.width() || target.height() < size.height());
}

void decode(LoadedPicture &picture, const PictureDecodeSize &decodeSize)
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
        reject(QCoreApplication::translate("PictureReader",
                                           "The picture file is incomplete or damaged"));

    const QSize target = decodeSize && claimed.isValid() ? decodeSize(claimed) : QSize();
    const bool codecScales = isReduction(claimed, target) && codecScalesSoundly(reader);
    if (codecScales)
        reader.setScaledSize(target);
    if (!reader.read(&picture.image)) {
        // Codecs give up in the same words whether the data is damaged or the image's memory
        // could not be had.
        const QSize wanted = codecScales ? target : decoded;
        if (wanted.isValid() && !memoryAvailableFor(wanted, reader.imageFormat()))
            throw std::bad_alloc();
        reject(reader.errorString());
    }
    if (codecScales) {
        picture.size = claimed;
        return;
    }
    completePalette(picture.image);
    // Asked again: some codecs report no size beforehand, or less than they decode.
    picture.size = picture.image.size();
    const QSize after = decodeSize ? decodeSize(picture.size) : QSize();
    picture.image = reducePicture(std::move(picture.image), after);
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
    // Qt scales large pictures smoothly on the threads of its global pool, and waits forever for
    // a part whose thread could not be started. Threads of small stacks can be had where memory
    // is short; the scaling loops need next to none.
    constexpr uint scalingStackBytes = 256 * 1024;
    QThreadPool::globalInstance()->setStackSize(scalingStackBytes);
}

PictureDecodeSize fitPictureInto(QSize area)
{
    return [area](QSize pictureSize) {
        if (pictureSize.width() <= area.width() && pictureSize.height() <= area.height())
            return pictureSize;
        return pictureSize.scaled(area, Qt::KeepAspectRatio).expandedTo({1, 1});
    };
}

LoadedPicture LoadPictureFile(const QString &fileName, const PictureDecodeSize &decodeSize)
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
        decode(picture, decodeSize);
    } catch (const std::bad_alloc &) {
        // What the load had taken is given back by now.
        throw Exception(QStringLiteral("Not enough memory to load the picture \"%1\"")
                            .arg(fileNameInMessage(fileName)));
    }
    return picture;
}

QImage reducePicture(QImage image, QSize size)
{
    return isReduction(image.size(), size) ? reduced(image, size) : image;
}

QImage decodePictureAgain(const LoadedPicture &picture, const PictureDecodeSize &decodeSize)
{
    LoadedPicture again{picture.format, picture.data, {}, {}};
    decode(again, decodeSize);
    return std::move(again.image);
}
