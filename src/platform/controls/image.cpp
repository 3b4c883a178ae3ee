// SPDX-License-Identifier: MIT
#include "image.h"

#include "controls/picturedescription.h"
#include "graphics/picture.h"

#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
    , Picture(new TPicture(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Picture"));
    setAccessibleDescription(PictureDescription(*Picture));
    connect(Picture, &TPicture::changed, this, &TImage::pictureChanged);
    // A picture larger than it is drawn is decoded at the size drawn.
    Picture->setShownSize([this](QSize pictureSize) { return pixelsOf(rectFor(pictureSize)); });
}

QRect TImage::pictureRect() const
{
    return rectFor(QSize(Picture->Width(), Picture->Height()));
}

QRect TImage::rectFor(QSize picture) const
{
    const QSize area = size();
    if (Stretch && !Proportional)
        return rect();
    const bool larger = picture.width() > area.width() || picture.height() > area.height();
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
    const QSize pixels = pixelsOf(target);
    if (pixels.isEmpty())
        return;
    if (m_scaled.size() != pixels) {
        const QImage image = decodedFor(pixels);
        const QImage scaled = image.size() == pixels
            ? image
            : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The formats the painter draws fastest: opaque, or premultiplied for blending.
        m_scaled = scaled.convertToFormat(
            scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter(this).drawImage(target.topLeft(), m_scaled);
}

QSize TImage::pixelsOf(const QRect &target) const
{
    return (QSizeF(target.size()) * devicePixelRatioF()).toSize();
}

QImage TImage::decodedFor(QSize pixels) const
{
    // Drawn at another size than it was decoded for (other settings, another screen), a reduced
    // picture is decoded again; a picture that cannot be, for want of memory, is drawn from what
    // it holds.
    try {
        return Picture->imageFor(pixels);
    } catch (const std::exception &) {
        return Picture->image();
    }
}

void TImage::pictureChanged()
{
    // The cache is checked by size alone, so a new picture of equal size would otherwise show the
    // old image.
    m_scaled = QImage();
    setAccessibleDescription(PictureDescription(*Picture));
    update();
}
