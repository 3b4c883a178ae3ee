// SPDX-License-Identifier: MIT
#include "calculatorpictures.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int side = 16;
// What text must reach against its background to be read easily (WCAG 2's level AA).
constexpr double readableContrast = 4.5;

// A colour's relative luminance, as WCAG 2 defines it.
double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
        + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `color` made lighter on a dark key, darker on a light one, a step at a time, until it stands
// out from each of the key's colours as well as a caption must; its hue stays.
QColor readable(const QColor &color, const QPalette &palette, const QList<QColor> &key)
{
    const auto worst = [&key](const QColor &ink) {
        double lowest = 21;
        for (const QColor &under : key)
            lowest = std::min(lowest, contrast(ink, under));
        return lowest;
    };
    const bool lighter = luminance(palette.color(QPalette::ButtonText))
        > luminance(palette.color(QPalette::Button));
    const float hue = color.hslHueF();
    const float saturation = color.hslSaturationF();
    QColor ink = color;
    for (float lightness = color.lightnessF(); worst(ink) < readableContrast;) {
        lightness += lighter ? 0.01f : -0.01f;
        if (lightness < 0 || lightness > 1)
            break;
        ink = QColor::fromHslF(hue, saturation, lightness);
    }
    return ink;
}

} // namespace

QIcon CalculatorKeyPicture(CalculatorPicture picture, const QPalette &palette,
                           const QList<QColor> &keyColors)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = picture == CalculatorPicture::Ok
        ? readable(QColor(0, 128, 0), palette, keyColors)
        : picture == CalculatorPicture::Cancel ? readable(QColor(192, 0, 0), palette, keyColors)
                                               : palette.color(QPalette::ButtonText);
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
        const QPointF tick[] = {{3, 8}, {7, 12}, {13, 4}};
        painter.drawPolyline(tick, 3);
        break;
    }
    case CalculatorPicture::Cancel:
        painter.drawLine(QLineF(4, 4, 12, 12));
        painter.drawLine(QLineF(12, 4, 4, 12));
        break;
    }
    painter.end();
    return QIcon(pixmap);
}
