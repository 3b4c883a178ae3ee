// SPDX-License-Identifier: MIT
#include "image.h"

#include "controls/picturedescription.h"
#include "graphics/picture.h"

#include <QPainter>

// Paints a picture that it owns as a child object, placed by the Stretch, Proportional and Center
// flags. Painting works out the target rectangle, then draws a copy scaled to device pixels, which
// is cached until the picture or the needed size changes.
TImage::TImage(QWidget *parent)
    : QWidget(parent)
    , Picture(new TPicture(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Рисунок"));
    setAccessibleDescription(PictureDescription(*Picture));
    connect(Picture, &TPicture::changed, this, &TImage::pictureChanged);
}

QRect TImage::pictureRect() const
{
    const QSize area = size();
    QSize picture(Picture->Width(), Picture->Height());
    if (Stretch && !Proportional)
        return rect();
    const bool larger = picture.width() > area.width() || picture.height() > area.height();
    // Proportional alone only shrinks: in a 100x100 area, 400x200 becomes 100x50 while 40x20
    // stays. With Stretch as well, 40x20 grows to 100x50.
    if (Proportional && (Stretch || larger))
        picture = picture.scaled(area, Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), picture);
    if (Center)
        target.moveCenter(rect().center());
    return target;
}

void TImage::paintEvent(QPaintEvent *)
{
    if (Picture->isEmpty())
        return;
    const QRect target = pictureRect();
    const qreal ratio = devicePixelRatioF();
    // A 100x50 target at ratio 1.5 needs 150x75 pixels.
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (m_scaled.size() != pixels) {
        const QImage &image = Picture->image();
        const QImage scaled = image.size() == pixels
            ? image
            : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The formats the painter draws fastest: opaque, or premultiplied for blending.
        m_scaled = scaled.convertToFormat(
            scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawImage(target.topLeft(), m_scaled);
}

void TImage::pictureChanged()
{
    // The cache is checked by size alone, so a new picture of equal size would otherwise show the
    // old image.
    m_scaled = QImage();
    setAccessibleDescription(PictureDescription(*Picture));
    update();
}
