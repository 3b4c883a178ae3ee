// SPDX-License-Identifier: MIT
// Any bytes as a picture file named with FUZZ_EXTENSION (empty: no extension, so the content
// is probed). Loading either gives a picture of positive size or fails with one of the
// program's own failures; the picture area keeps its old picture on failure.

#include "fuzzsupport.h"
#include "graphics/picture.h"
#include "sysutils/exceptions.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString extension = QStringLiteral(FUZZ_EXTENSION);
    const QString path
        = dir.filePath(extension.isEmpty() ? QStringLiteral("picture") : "picture." + extension);
    WriteFuzzFile(path, QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    // Shown as the picture area shows it, so that pictures larger than that are decoded smaller.
    TPicture picture;
    picture.setShownSize([](QSize) { return QSize(512, 384); });
    try {
        picture.LoadFromFile(path);
    } catch (const Exception &e) {
        FailureOutcome(e.Message);
        if (e.Message.isEmpty())
            FuzzPropertyFailed(QStringLiteral("a failure without a message"));
        if (!picture.isEmpty())
            FuzzPropertyFailed(QStringLiteral("a failed load left a picture"));
        return 0;
    }
    if (picture.isEmpty() || picture.Width() <= 0 || picture.Height() <= 0)
        FuzzPropertyFailed(QStringLiteral("a load succeeded without a picture"));
    PictureOutcome(picture.image(), QSize(picture.Width(), picture.Height()));
    if (picture.bytes() != QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)))
        FuzzPropertyFailed(QStringLiteral("the picture does not keep the bytes it was read from"));
    return 0;
}
