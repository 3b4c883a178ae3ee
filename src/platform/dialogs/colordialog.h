#pragma once

#include "graphics/color.h"

#include <QObject>
#include <QStringList>

// The colour dialog component: the chosen colour and the custom colour list ("ColorA=BBGGRR"...).
class TColorDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(QStringList CustomColors MEMBER CustomColors)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    explicit TColorDialog(QObject *owner = nullptr);

    TColor Color = clBlack;
    QStringList CustomColors;
    QString Title = QStringLiteral("Select color");
};
