// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

class TPicture;

// The picture area. With Stretch on and Proportional off it draws its picture scaled to the whole
// area, width and height independently; with no picture it draws nothing and the window
// background shows. Pictures with an alpha channel are blended over that background.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Stretch MEMBER Stretch)
    Q_PROPERTY(bool Proportional MEMBER Proportional)
    Q_PROPERTY(bool Center MEMBER Center)
    Q_PROPERTY(bool Transparent MEMBER Transparent)

public:
    explicit TImage(QWidget *parent = nullptr);

    TPicture *const Picture;

    bool Stretch = false;
    bool Proportional = false;
    bool Center = false;
    // Kept as the description gives it; drawing never reads it: a picture's own alpha channel
    // already shows the background.
    bool Transparent = false;

    // Where the picture is drawn, in the area's coordinates.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect rectFor(QSize picture) const;
    QSize pixelsOf(const QRect &target) const;
    QImage decodedFor(QSize pixels) const;
    void pictureChanged();

    // The picture at the size it is drawn, made on the first paint after a change so that a
    // repaint never scales a large picture again.
    QImage m_scaled;
};
