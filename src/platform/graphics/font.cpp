// SPDX-License-Identifier: MIT
#include "font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Translates between TFont and QFont and puts a TFont on a widget. Height is the stored measure
// and Size is computed from it at 96 pixels per inch, so setting either changes both. ApplyFont
// starts from the application's defaults for the widget, then sets the font and the text colours.
int TFont::Size() const
{
    const int points = int(std::lround(std::abs(double(Height)) * 72.0 / PixelsPerInch));
    return Height < 0 ? points : -points;
}

void TFont::SetSize(int points)
{
    // 9 points give 9 * 96 / 72 = 12, stored as Height -12. A negative size gives a positive cell
    // height, mirroring Size().
    Height = -int(std::lround(points * double(PixelsPerInch) / 72.0));
}

QFont TFont::toQFont(const QFont &base) const
{
    QFont font = base;
    if (Name != QLatin1String("default"))
        font.setFamilies({Name});
    // Widened to 64 bits because the absolute value of INT_MIN does not fit an int. Height 0 takes
    // neither branch below and keeps the base size.
    const int pixels = int(std::min<qint64>(std::abs(qint64(Height)), MaxPixelHeight));
    if (Height < 0) {
        font.setPixelSize(pixels);
    } else if (Height > 0) {
        // A cell height includes the internal leading: scale the em size down to fit the cell.
        font.setPixelSize(pixels);
        const int cell = QFontMetrics(font).height();
        // For a cell of 20 pixels where the font measures 24, the size becomes 20 * 20 / 24,
        // rounded to 17.
        if (cell > pixels)
            font.setPixelSize(std::max(1, int(std::lround(double(pixels) * pixels / cell))));
    }
    font.setBold(Style.testFlag(fsBold));
    font.setItalic(Style.testFlag(fsItalic));
    font.setUnderline(Style.testFlag(fsUnderline));
    font.setStrikeOut(Style.testFlag(fsStrikeOut));
    if (Pitch == fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    } else if (Pitch == fpVariable) {
        font.setFixedPitch(false);
    }
    switch (Quality) {
    case fqNonAntialiased:
        font.setStyleStrategy(QFont::NoAntialias);
        break;
    case fqAntialiased:
    case fqCleartype:
    case fqCleartypeNatural:
        font.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        break;
    }
    return font;
}

TFont QFontToFont(const QFont &font, const TFont &others)
{
    TFont result = others;
    result.Name = font.family();
    // pixelSize() is -1 for a font set in points; 10 points then give Height -13.
    if (font.pixelSize() > 0)
        result.Height = -font.pixelSize();
    else
        result.Height = -int(std::lround(font.pointSizeF() * TFont::PixelsPerInch / 72.0));
    result.Style = {};
    result.Style.setFlag(TFont::fsBold, font.weight() >= QFont::DemiBold);
    result.Style.setFlag(TFont::fsItalic, font.style() != QFont::StyleNormal);
    result.Style.setFlag(TFont::fsUnderline, font.underline());
    result.Style.setFlag(TFont::fsStrikeOut, font.strikeOut());
    result.Pitch = QFontInfo(font).fixedPitch() ? TFont::fpFixed : TFont::fpVariable;
    return result;
}

void ApplyFont(QWidget *widget, const TFont &font)
{
    // Starts from the default font, not the widget's current one, so repeated calls do not build
    // on each other.
    widget->setFont(font.toQFont(QApplication::font(widget)));
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    const QColor color = ColorToQColor(font.Color, standard);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // The Disabled group is left out, so disabled text keeps its own colour.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, role, color.isValid() ? color : standard.color(group, role));
        }
    }
    widget->setPalette(palette);
}
