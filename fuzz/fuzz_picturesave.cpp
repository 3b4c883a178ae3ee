// SPDX-License-Identifier: MIT
// Whatever loads is written back: under its own extension byte for byte, and converted to every
// other format either as a file that loads back with the same width and height or as one of the
// program's own failures, with no file left behind by a failed save.

#include "fuzzsupport.h"
#include "graphics/picture.h"
#include "graphics/pictureformats.h"
#include "sysutils/exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// A GIF of a few bytes may paint a small image on a screen up to the pixel limit; converting that
// to every format would take longer and more memory than a fuzz input may. Conversions of such
// sizes are left to the tests.
constexpr qint64 maxConvertedPixels = 16'000'000;

// The first input byte picks the format the rest is read as.
const PictureFormat &pickFormat(uint8_t selector)
{
    const auto formats = PictureFormats();
    return formats[selector % formats.size()];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static QTemporaryDir dir;
    const PictureFormat &format = pickFormat(data[0]);
    const QString extension = format.extensionList().constFirst();
    const QString source = dir.filePath("source." + extension);
    WriteFuzzFile(source,
                  QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    TPicture picture;
    try {
        picture.LoadFromFile(source);
    } catch (const Exception &) {
        return 0;
    }

    const QString copy = dir.filePath("copy." + extension);
    picture.SaveToFile(copy);
    if (ReadFuzzFile(copy) != picture.bytes())
        FuzzPropertyFailed(QStringLiteral("a same-format save is not an exact copy"));

    if (qint64(picture.Width()) * picture.Height() > maxConvertedPixels)
        return 0;
    for (const PictureFormat &target : PictureFormats()) {
        if (&target == &format)
            continue;
        const QString converted = dir.filePath("converted." + target.extensionList().constFirst());
        QFile::remove(converted);
        try {
            picture.SaveToFile(converted);
        } catch (const Exception &) {
            if (QFile::exists(converted))
                FuzzPropertyFailed(QStringLiteral("a failed save left a file"));
            continue;
        }
        TPicture back;
        try {
            back.LoadFromFile(converted);
        } catch (const Exception &e) {
            FuzzPropertyFailed(QStringLiteral("a picture converted to %1 does not load: %2")
                                   .arg(converted, e.Message));
        }
        if (back.Width() != picture.Width() || back.Height() != picture.Height())
            FuzzPropertyFailed(QStringLiteral("a conversion changed the size"));
    }
    return 0;
}
