// SPDX-License-Identifier: MIT
#include "picturedescription.h"

#include "graphics/picture.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Builds the translated sentence that describes a picture: a fixed text when it is empty,
// otherwise its file name without the directory and its size, such as "cat.png, 640 by 480
// pixels".
struct PictureDescriptionTexts
{
    Q_DECLARE_TR_FUNCTIONS(PictureDescription)
};

} // namespace

// Name and width go into one arg() call, so a "%2" inside a file name is not taken for the width's
// place.
QString PictureDescription(const TPicture &picture)
{
    if (picture.isEmpty())
        return PictureDescriptionTexts::tr("No picture");
    // The plural follows the height, the number said last.
    return PictureDescriptionTexts::tr("%1, %2 by %n pixels", "file name, width by height",
                                       picture.Height())
        .arg(QFileInfo(picture.fileName()).fileName(), QString::number(picture.Width()));
}
