#include "pictureformats.h"

#include "graphics/picturecontent.h"

#include <QFileInfo>
#include <array>

namespace {

const QString wrongImageFormat = QStringLiteral("Wrong image format");
const QString notAnIcon = QStringLiteral("Stream is not an Icon type");

// description, extensions, family, codec, extensionNamesVariant, canWrite, startsLike,
// wrongStartMessage, decodeMessage, isComplete
const std::array<PictureFormat, 10> formats{{
    {QStringLiteral("Bitmaps"),
     QStringLiteral("bmp"),
     PictureFamily::Bitmap,
     "bmp",
     false,
     true,
     StartsLikeBmp,
     wrongImageFormat,
     {},
     BmpIsComplete},
    {QStringLiteral("Pixmap"),
     QStringLiteral("xpm"),
     PictureFamily::Bitmap,
     "xpm",
     false,
     true,
     StartsLikeXpm,
     wrongImageFormat,
     {},
     nullptr},
    {QStringLiteral("Portable Network Graphic"),
     QStringLiteral("png"),
     PictureFamily::Bitmap,
     "png",
     false,
     true,
     StartsLikePng,
     wrongImageFormat,
     {},
     nullptr},
    // One codec reads all three variants, whichever extension the file has.
    {QStringLiteral("Portable PixMap"),
     QStringLiteral("pbm;pgm;ppm"),
     PictureFamily::Bitmap,
     "ppm",
     true,
     true,
     StartsLikePortableAnymap,
     {},
     {},
     nullptr},
    {QStringLiteral("Icon"),
     QStringLiteral("ico"),
     PictureFamily::Icon,
     "ico",
     false,
     true,
     StartsLikeIconOrCursor,
     notAnIcon,
     {},
     nullptr},
    {QStringLiteral("Mac OS X Icon"),
     QStringLiteral("icns"),
     PictureFamily::Icon,
     "icns",
     false,
     true,
     StartsLikeIcns,
     QStringLiteral("Stream is not an ICNS type"),
     {},
     nullptr},
    {QStringLiteral("Cursor"),
     QStringLiteral("cur"),
     PictureFamily::Icon,
     "cur",
     false,
     true,
     StartsLikeIconOrCursor,
     notAnIcon,
     {},
     nullptr},
    {QStringLiteral("Joint Picture Expert Group"), QStringLiteral("jpg;jpeg;jpe;jfif"),
     PictureFamily::Bitmap, "jpeg", false, true, StartsLikeJpeg, QStringLiteral("JPEG error"),
     QStringLiteral("JPEG error"), JpegIsComplete},
    {QStringLiteral("Tagged Image File Format"),
     QStringLiteral("tif;tiff"),
     PictureFamily::Bitmap,
     "tiff",
     false,
     true,
     StartsLikeTiff,
     wrongImageFormat,
     {},
     nullptr},
    {QStringLiteral("Graphics Interchange Format"),
     QStringLiteral("gif"),
     PictureFamily::Bitmap,
     "gif",
     false,
     false,
     StartsLikeGif,
     wrongImageFormat,
     {},
     GifIsComplete},
}};

} // namespace

bool PictureFormat::hasExtension(const QString &lowerCaseExtension) const
{
    return !lowerCaseExtension.isEmpty() && extensionList().contains(lowerCaseExtension);
}

QByteArray PictureFormat::writerCodec(const QString &lowerCaseExtension) const
{
    return extensionNamesVariant ? lowerCaseExtension.toLatin1() : codec;
}

std::span<const PictureFormat> PictureFormats()
{
    return formats;
}

QString PictureFileExtension(const QString &fileName)
{
    // QFileInfo::suffix() is the text after the last dot of the last component.
    return QFileInfo(fileName).suffix();
}

const PictureFormat *FindPictureFormat(const QString &extension)
{
    const QString lower = extension.toLower();
    for (const PictureFormat &format : formats) {
        if (format.hasExtension(lower))
            return &format;
    }
    return nullptr;
}

const PictureFormat *ProbePictureFormat(QByteArrayView data)
{
    for (auto format = formats.rbegin(); format != formats.rend(); ++format) {
        if (format->recognisedByContent() && format->startsLike(data))
            return &*format;
    }
    return nullptr;
}

QString PictureDialogFilter()
{
    auto patterns = [](const PictureFormat &format) {
        QStringList list = format.extensionList();
        for (QString &extension : list)
            extension.prepend(QStringLiteral("*."));
        return list.join(u';');
    };
    QStringList entries;
    QStringList all;
    for (const PictureFormat &format : formats) {
        const QString mask = patterns(format);
        entries << QStringLiteral("%1 (%2)|%2").arg(format.description, mask);
        all << mask;
    }
    if (formats.size() > 1)
        entries.prepend(QStringLiteral("Graphic (%1)|%1").arg(all.join(u';')));
    const QString allFiles = QStringLiteral("*.*");
    entries << QStringLiteral("All files (%1)|%2|%3").arg(allFiles, allFiles, QString());
    return entries.join(u'|');
}
