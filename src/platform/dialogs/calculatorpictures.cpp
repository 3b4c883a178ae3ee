// SPDX-License-Identifier: MIT
#include "calculatorpictures.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace {

// Paints a key picture from a few line strokes on a transparent square with sides of this many
// pixels and wraps it in an icon, anew on every call.
constexpr int side = 16;

} // namespace

QIcon CalculatorKeyPicture(CalculatorPicture picture)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = picture == CalculatorPicture::Ok ? QColor(0, 128, 0)
        : picture == CalculatorPicture::Cancel          ? QColor(192, 0, 0)
                                                        : QColor(Qt::black);
    // The round caps of the 2 wide pen reach 1 past each end, so a stroke from 4 to 12 covers 3 to
    // 13 and stays inside the 16 pixels.
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (picture) {
    case CalculatorPicture::PlusMinus:
        painter.drawLine(QLineF(4, 6, 12, 6));
        painter.drawLine(QLineF(8, 2, 8, 10));
        painter.drawLine(QLineF(4, 13, 12, 13));
        break;
    case CalculatorPicture::Multiply:
        painter.drawLine(QLineF(5, 5, 11, 11));
        painter.drawLine(QLineF(11, 5, 5, 11));
        break;
    case CalculatorPicture::Minus:
        painter.drawLine(QLineF(4, 8, 12, 8));
        break;
    case CalculatorPicture::Plus:
        painter.drawLine(QLineF(4, 8, 12, 8));
        painter.drawLine(QLineF(8, 4, 8, 12));
        break;
    case CalculatorPicture::Ok: {
        // y grows downwards: the tick falls from (3, 8) to (7, 12), then rises to (13, 4).
        const QPointF tick[] = {{3, 8}, {7, 12}, {13, 4}};
        painter.drawPolyline(tick, 3);
        break;
    }
    case CalculatorPicture::Cancel:
        painter.drawLine(QLineF(4, 4, 12, 12));
        painter.drawLine(QLineF(12, 4, 4, 12));
        break;
    }
    // Ends painting before the icon takes the pixmap, which should not be copied while a painter
    // is active on it.
    painter.end();
    return QIcon(pixmap);
}
