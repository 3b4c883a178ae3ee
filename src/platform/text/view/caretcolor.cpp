// SPDX-License-Identifier: MIT
#include "caretcolor.h"

#include <algorithm>
#include <cmath>

namespace {

// Picks a caret colour by comparing WCAG contrast ratios: the text's colour is kept from this
// ratio upwards, below it black or white is taken. Alpha plays no part.
constexpr double visibleContrast = 3;

// WCAG's relative luminance: 0 for black, 1 for white.
double luminance(const QColor &color)
{
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps a black side from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor caretColor(const QColor &text, const QColor &background)
{
    if (contrastRatio(text, background) >= visibleContrast)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie black wins.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}
