#pragma once

#include <QWidget>

// The picture area. With Stretch on and Proportional off it draws its picture scaled to the whole
// area; with no picture it draws nothing and the window background shows.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Stretch MEMBER Stretch)
    Q_PROPERTY(bool Proportional MEMBER Proportional)
    Q_PROPERTY(bool Center MEMBER Center)
    Q_PROPERTY(bool Transparent MEMBER Transparent)

public:
    explicit TImage(QWidget *parent = nullptr);

    bool Stretch = false;
    bool Proportional = false;
    bool Center = false;
    bool Transparent = false;
};
