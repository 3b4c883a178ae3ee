// SPDX-License-Identifier: MIT
#include "colorbox.h"

#include <QPainter>
#include <QPixmap>

// Fills a combo box with sixteen named colours, each entry carrying its colour as item data, which
// is what reading and setting the colour work on. The entry count taken after the basic colours
// are in is the boundary setColor() relies on: whatever lies beyond it is the extra entry, dropped
// before the next search.
ColorBox::ColorBox(QWidget *parent)
    : QComboBox(parent)
{
    const std::pair<QRgb, const char *> basic[] = {
        {qRgb(0, 0, 0), QT_TR_NOOP("Black")},        {qRgb(128, 0, 0), QT_TR_NOOP("Maroon")},
        {qRgb(0, 128, 0), QT_TR_NOOP("Green")},      {qRgb(128, 128, 0), QT_TR_NOOP("Olive")},
        {qRgb(0, 0, 128), QT_TR_NOOP("Navy")},       {qRgb(128, 0, 128), QT_TR_NOOP("Purple")},
        {qRgb(0, 128, 128), QT_TR_NOOP("Teal")},     {qRgb(128, 128, 128), QT_TR_NOOP("Gray")},
        {qRgb(192, 192, 192), QT_TR_NOOP("Silver")}, {qRgb(255, 0, 0), QT_TR_NOOP("Red")},
        {qRgb(0, 255, 0), QT_TR_NOOP("Lime")},       {qRgb(255, 255, 0), QT_TR_NOOP("Yellow")},
        {qRgb(0, 0, 255), QT_TR_NOOP("Blue")},       {qRgb(255, 0, 255), QT_TR_NOOP("Fuchsia")},
        {qRgb(0, 255, 255), QT_TR_NOOP("Aqua")},     {qRgb(255, 255, 255), QT_TR_NOOP("White")},
    };
    for (const auto &[rgb, name] : basic)
        addColor(QColor(rgb), tr(name));
    m_basicCount = count();
}

QColor ColorBox::color() const
{
    return currentData().value<QColor>();
}

void ColorBox::setColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Only the colour last given has an entry of its own.
    while (count() > m_basicCount)
        removeItem(count() - 1);
    for (int i = 0; i < count(); ++i) {
        // rgb() reports full opacity whatever the alpha, so a half transparent red still selects
        // "Red".
        if (itemData(i).value<QColor>().rgb() == rgb.rgb()) {
            setCurrentIndex(i);
            return;
        }
    }
    addColor(rgb, tr("Custom"));
    setCurrentIndex(count() - 1);
}

void ColorBox::addColor(const QColor &color, const QString &name)
{
    QPixmap swatch(iconSize());
    swatch.fill(color);
    // The outline of drawRect() reaches one pixel past the width and height it is given, hence the
    // rectangle shrunk by one.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    addItem(QIcon(swatch), name, color);
}
