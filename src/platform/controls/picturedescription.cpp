// SPDX-License-Identifier: MIT
#include "picturedescription.h"

#include "graphics/picture.h"

#include <QFileInfo>

namespace {

// "пиксель", "пикселя" or "пикселей", as the number before it asks.
QString pixels(int count)
{
    // The last digit chooses the form, except that 11 to 14 override it: 21 gives "пиксель", 22
    // gives "пикселя", but 111 leaves tens = 11 and gives "пикселей".
    const int ones = count % 10;
    const int tens = count % 100;
    if (ones == 1 && tens != 11)
        return QStringLiteral("пиксель");
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("пикселя");
    return QStringLiteral("пикселей");
}

} // namespace

QString PictureDescription(const TPicture &picture)
{
    if (picture.isEmpty())
        return QStringLiteral("Нет рисунка");
    // The noun agrees with the height, the number directly before it.
    return QStringLiteral("%1, %2 на %3 %4")
        .arg(QFileInfo(picture.fileName()).fileName())
        .arg(picture.Width())
        .arg(picture.Height())
        .arg(pixels(picture.Height()));
}
