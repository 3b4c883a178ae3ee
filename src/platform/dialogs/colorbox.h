// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QComboBox>

// The text colour box of the font dialog: the sixteen basic colours by name, and one more entry
// when the colour it is given is none of them.
class ColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColorBox(QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);

private:
    void addColor(const QColor &color, const QString &name);

    int m_basicCount = 0;
};
