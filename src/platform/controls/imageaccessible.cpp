// SPDX-License-Identifier: MIT
#include "imageaccessible.h"

#include "controls/image.h"
#include "graphics/picture.h"

#include <QAccessibleWidget>

namespace {

// Presents a TImage to assistive technologies as a graphic with a description, a size and a
// position. Once RegisterImageAccessible has installed the factory, Qt calls it with class names,
// and the object made for a TImage asks the widget afresh at each query, so it holds no state of
// its own.
class ImageAccessible : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit ImageAccessible(TImage *image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString imageDescription() const override { return text(QAccessible::Description); }
    // Where and how large the picture is drawn.
    QSize imageSize() const override
    {
        // An empty picture reports an invalid size (-1 by -1) instead of the rectangle it would
        // occupy.
        return image()->Picture->isEmpty() ? QSize() : image()->pictureRect().size();
    }
    QPoint imagePosition() const override
    {
        return image()->mapToGlobal(image()->pictureRect().topLeft());
    }

private:
    TImage *image() const { return static_cast<TImage *>(widget()); }
};

QAccessibleInterface *imageAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TImage"))
        return new ImageAccessible(static_cast<TImage *>(object));
    return nullptr;
}

} // namespace

void RegisterImageAccessible()
{
    // The static initialiser runs once, so a repeated call installs no second factory.
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(imageAccessible), true);
}
