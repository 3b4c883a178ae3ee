// SPDX-License-Identifier: MIT
#include "pictureformats.h"

#include "graphics/picturecontent.h"

#include <QFileInfo>
#include <array>

namespace {

// Holds the one table of picture formats and answers lookups in it: by extension, by content, or
// as the text of a dialog filter. A lookup by extension lowers the letter case and then asks each
// row in table order; a lookup by content walks the rows backwards and passes over the icon-type
// ones. Both return a pointer into the table itself, which is constant and lasts as long as the
// program, so callers neither free nor copy it. The functions share no other state.
const QString wrongImageFormat = QStringLiteral("Wrong image format");
// Both messages stand above the table because its rows copy them while it is being built, and
// objects in one file are initialised in order of definition.
const QString notAnIcon = QStringLiteral("Stream is not an Icon type");

// The count must equal the number of rows: a spare row would be default-filled, count as a bitmap
// and have a null startsLike, which the content probe calls unchecked. Designated initialisers
// must follow the field order of PictureFormat.
const std::array<PictureFormat, 10> formats{{
    {.description = QStringLiteral("Bitmaps"),
     .extensions = QStringLiteral("bmp"),
     .family = PictureFamily::Bitmap,
     .codec = "bmp",
     .canWrite = true,
     .startsLike = StartsLikeBmp,
     .wrongStartMessage = wrongImageFormat,
     .isComplete = BmpIsComplete},
    {.description = QStringLiteral("Pixmap"),
     .extensions = QStringLiteral("xpm"),
     .family = PictureFamily::Bitmap,
     .codec = "xpm",
     .canWrite = true,
     .maxSide = 32767,
     .startsLike = StartsLikeXpm,
     .wrongStartMessage = wrongImageFormat},
    {.description = QStringLiteral("Portable Network Graphic"),
     .extensions = QStringLiteral("png"),
     .family = PictureFamily::Bitmap,
     .codec = "png",
     .canWrite = true,
     .startsLike = StartsLikePng,
     .wrongStartMessage = wrongImageFormat},
    // One codec reads all three variants, whichever extension the file has; its content gets no
    // check of its beginning.
    {.description = QStringLiteral("Portable PixMap"),
     .extensions = QStringLiteral("pbm;pgm;ppm"),
     .family = PictureFamily::Bitmap,
     .codec = "ppm",
     .extensionNamesVariant = true,
     .canWrite = true,
     .maxSide = 32767,
     .startsLike = StartsLikePortableAnymap},
    {.description = QStringLiteral("Icon"),
     .extensions = QStringLiteral("ico"),
     .family = PictureFamily::Icon,
     .codec = "ico",
     .canWrite = true,
     .startsLike = StartsLikeIconOrCursor,
     .wrongStartMessage = notAnIcon,
     .decodedSize = IconLargestSize},
    {.description = QStringLiteral("Mac OS X Icon"),
     .extensions = QStringLiteral("icns"),
     .family = PictureFamily::Icon,
     .codec = "icns",
     .canWrite = true,
     .startsLike = StartsLikeIcns,
     .wrongStartMessage = QStringLiteral("Stream is not an ICNS type"),
     .isComplete = IcnsIsComplete,
     .decodedSize = IcnsLargestSize},
    {.description = QStringLiteral("Cursor"),
     .extensions = QStringLiteral("cur"),
     .family = PictureFamily::Icon,
     .codec = "cur",
     .canWrite = true,
     .startsLike = StartsLikeIconOrCursor,
     .wrongStartMessage = notAnIcon,
     .decodedSize = IconLargestSize},
    {.description = QStringLiteral("Joint Picture Expert Group"),
     .extensions = QStringLiteral("jpg;jpeg;jpe;jfif"),
     .family = PictureFamily::Bitmap,
     .codec = "jpeg",
     .canWrite = true,
     .maxSide = 65500,
     .startsLike = StartsLikeJpeg,
     .wrongStartMessage = QStringLiteral("JPEG error"),
     .decodeMessage = QStringLiteral("JPEG error"),
     .isComplete = JpegIsComplete},
    {.description = QStringLiteral("Tagged Image File Format"),
     .extensions = QStringLiteral("tif;tiff"),
     .family = PictureFamily::Bitmap,
     .codec = "tiff",
     .canWrite = true,
     .startsLike = StartsLikeTiff,
     .wrongStartMessage = wrongImageFormat},
    {.description = QStringLiteral("Graphics Interchange Format"),
     .extensions = QStringLiteral("gif"),
     .family = PictureFamily::Bitmap,
     .codec = "gif",
     .canWrite = false,
     .startsLike = StartsLikeGif,
     .wrongStartMessage = wrongImageFormat,
     .isComplete = GifIsComplete,
     .decodedSize = GifCanvasSize,
     .codedSize = GifFrameSize},
}};

} // namespace

bool PictureFormat::hasExtension(const QString &lowerCaseExtension) const
{
    // Splitting an empty list text yields one empty string, so without the first test an empty
    // extension would match a row that lists none.
    return !lowerCaseExtension.isEmpty() && extensionList().contains(lowerCaseExtension);
}

QByteArray PictureFormat::writerCodec(const QString &lowerCaseExtension) const
{
    // A target of "pgm" selects the codec "pgm", while "jpe" still gives "jpeg". The argument
    // isn't checked against the row's list.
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
    // The comparison is case-sensitive and the table is lower case, so "JPG" must become "jpg" to
    // match.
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
        // The family test comes first: icon and cursor rows share one startsLike, so content could
        // not tell them apart.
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
        // The two-argument arg fills both places of %2 in one pass, giving "Tagged Image File
        // Format (*.tif;*.tiff)|*.tif;*.tiff".
        entries << QStringLiteral("%1 (%2)|%2").arg(format.description, mask);
        all << mask;
    }
    // Added after the loop, once the masks of all rows are collected.
    entries.prepend(QStringLiteral("Graphic (%1)|%1").arg(all.join(u';')));
    const QString allFiles = QStringLiteral("*.*");
    // The join puts bars only between entries, so the closing bar has to be part of this last one.
    entries << QStringLiteral("All files (%1)|%2|%3").arg(allFiles, allFiles, QString());
    return entries.join(u'|');
}
