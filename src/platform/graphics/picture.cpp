// SPDX-License-Identifier: MIT
#include "picture.h"

#include "graphics/pictureformats.h"
#include "graphics/picturereader.h"
#include "sysutils/exceptions.h"
#include "sysutils/safefile.h"

#include <QBuffer>
#include <QImageWriter>

// Holds a picture both decoded and as the bytes it was read from. Loading fills the image, bytes,
// format and file name together and then emits changed(). Saving asks encodedFor for the complete
// output, either the stored bytes or a fresh encoding of the image, and only then writes the file.
TPicture::TPicture(QObject *parent)
    : QObject(parent)
{}

void TPicture::LoadFromFile(const QString &fileName)
{
    // The load goes into a local first, so an exception leaves the members untouched and no signal
    // is sent.
    LoadedPicture loaded = LoadPictureFile(fileName);
    m_format = loaded.format;
    m_image = std::move(loaded.image);
    m_bytes = std::move(loaded.data);
    m_fileName = fileName;
    emit changed();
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
        return m_bytes;
    const PictureFormat *target = FindPictureFormat(extension);
    if (!target)
        throw EInvalidGraphic(QStringLiteral("Unknown picture extension"));
    // Tested before canWrite, so a picture in a read-only format can still be saved in its own
    // format, without encoding it again.
    if (target == m_format)
        return m_bytes;
    // m_format is set here, because SaveToFile returns early while no picture is loaded.
    if (m_format->family == PictureFamily::Icon || target->family == PictureFamily::Icon)
        throw EInvalidGraphicOperation(
            QStringLiteral("TODO: Conversion for vector or icon images of format \"%1\" to \"%2\"!")
                .arg(m_format->extensions, extension));
    if (!target->canWrite)
        throw EInvalidGraphicOperation(
            QStringLiteral("Cannot save the picture as \"%1\": %2 pictures can be read but not "
                           "written")
                .arg(extension, target->description));
    // A maxSide of 0 means no limit; otherwise a side exactly that long is still accepted.
    if (target->maxSide && (Width() > target->maxSide || Height() > target->maxSide))
        throw EInvalidGraphicOperation(
            QStringLiteral("Cannot save a picture of %1 x %2 pixels as \"%3\": %4 pictures are "
                           "at most %5 pixels wide and high")
                .arg(Width())
                .arg(Height())
                .arg(extension, target->description)
                .arg(target->maxSide));

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, target->writerCodec(extension));
    if (!writer.write(m_image))
        throw EInvalidGraphicOperation(QStringLiteral("Cannot convert the picture to %1: %2")
                                           .arg(target->description, writer.errorString()));
    return data;
}
