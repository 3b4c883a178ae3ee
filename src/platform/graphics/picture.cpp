// SPDX-License-Identifier: MIT
#include "picture.h"

#include "graphics/pictureformats.h"
#include "graphics/picturereader.h"
#include "sysutils/exceptions.h"
#include "sysutils/safefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

#include <new>

// Keeps one loaded picture and derives from it the images to show and the bytes to save. Loading
// fills m_picture, which the const methods only read: imageFor and wholeImage store nothing, so a
// reduced picture is decoded again from its kept bytes on each call that needs other pixels.
// Saving settles all bytes in encodedFor before SaveBytesToFile gets them.
TPicture::TPicture(QObject *parent)
    : QObject(parent)
{}

void TPicture::LoadFromFile(const QString &fileName)
{
    // A load that throws leaves before any assignment, so picture and name still match and
    // changed() is not emitted.
    m_picture = LoadPictureFile(fileName, m_shownSize);
    m_fileName = fileName;
    emit changed();
}

QImage TPicture::imageFor(QSize drawn) const
{
    if (image().size() == drawn)
        return image();
    // Scaling the reduced image would lose detail: a 4000x3000 picture kept at 800x600 and wanted
    // at 1600x1200 is decoded afresh at that size.
    if (isReduced())
        return decodePictureAgain(m_picture, [drawn](QSize) { return drawn; });
    return reducePicture(image(), drawn);
}

QImage TPicture::wholeImage() const
{
    return isReduced() ? decodePictureAgain(m_picture) : image();
}

void TPicture::SaveToFile(const QString &fileName, const QString &fileFormat) const
{
    if (isEmpty())
        return;
    const QString extension = fileFormat.isEmpty() ? PictureFileExtension(fileName) : fileFormat;
    // Everything is encoded before the file is touched, so a refused save leaves it as it was.
    SaveBytesToFile(fileName, encodedFor(extension.toLower()));
}

QByteArray TPicture::encodedFor(const QString &extension) const
{
    if (extension.isEmpty())
        return bytes();
    const PictureFormat *target = FindPictureFormat(extension);
    if (!target)
        throw EInvalidGraphic(QStringLiteral("Unknown picture extension"));
    const PictureFormat *own = m_picture.format;
    // Compared by table entry, not by extension, so extensions sharing an entry get the original
    // bytes without re-encoding.
    if (target == own)
        return bytes();
    if (own->family == PictureFamily::Icon || target->family == PictureFamily::Icon)
        throw EInvalidGraphicOperation(
            QStringLiteral("TODO: Conversion for vector or icon images of format \"%1\" to \"%2\"!")
                .arg(own->extensions, extension));
    if (!target->canWrite)
        throw EInvalidGraphicOperation(
            QStringLiteral("Cannot save the picture as \"%1\": %2 pictures can be read but not "
                           "written")
                .arg(extension, target->description));
    // A maxSide of 0 sets no limit. The whole picture's size counts, not the reduced image's: with
    // a limit of 1000, 1200x800 is refused.
    if (target->maxSide && (Width() > target->maxSide || Height() > target->maxSide))
        throw EInvalidGraphicOperation(
            QStringLiteral("Cannot save a picture of %1 x %2 pixels as \"%3\": %4 pictures are "
                           "at most %5 pixels wide and high")
                .arg(Width())
                .arg(Height())
                .arg(extension, target->description)
                .arg(target->maxSide));

    QImage whole;
    try {
        // Only running out of memory is reworded here; other decoding failures pass to the caller
        // unchanged.
        whole = wholeImage();
    } catch (const std::bad_alloc &) {
        throw Exception(QCoreApplication::translate(
                            "TPicture", "Not enough memory to convert the picture to %1")
                            .arg(target->description));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, target->writerCodec(extension));
    if (!writer.write(whole))
        throw EInvalidGraphicOperation(
            QCoreApplication::translate("TPicture", "Cannot convert the picture to %1: %2")
                .arg(target->description, writer.errorString()));
    return data;
}
