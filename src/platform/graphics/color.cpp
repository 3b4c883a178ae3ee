// SPDX-License-Identifier: MIT
#include "color.h"

#include <array>

namespace {

// Converts between TColor values, QColor and the colour names used in descriptions. Plain colours
// are unpacked byte by byte, system colours are looked up in a palette, and names are matched
// against one constant table by a linear search.
struct NamedColor
{
    const char *name;
    TColor value;
};

constexpr std::array namedColors{
    NamedColor{"clBlack", clBlack},
    NamedColor{"clMaroon", clMaroon},
    NamedColor{"clGreen", clGreen},
    NamedColor{"clNavy", clNavy},
    NamedColor{"clRed", clRed},
    NamedColor{"clLime", clLime},
    NamedColor{"clBlue", clBlue},
    NamedColor{"clWhite", clWhite},
    NamedColor{"clNone", clNone},
    NamedColor{"clDefault", clDefault},
    NamedColor{"clWindow", clWindow},
    NamedColor{"clWindowText", clWindowText},
    NamedColor{"clBtnFace", clBtnFace},
    NamedColor{"clHighlight", clHighlight},
    NamedColor{"clHighlightText", clHighlightText},
};

} // namespace

QColor ColorToQColor(TColor c, const QPalette &palette)
{
    // Red sits in the low byte, so clMaroon, 0x000080, gives red 128 with green and blue 0.
    if (isPlainColor(c))
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    switch (c) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    default:
        return QColor();
    }
}

TColor QColorToColor(const QColor &c)
{
    // Converts colours held as HSV or CMYK to RGB before the channels are read.
    const QColor rgb = c.toRgb();
    return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

std::optional<TColor> IdentToColor(const QString &name)
{
    for (const NamedColor &entry : namedColors) {
        // The comparison is case-sensitive: "clred" is not found.
        if (name == QLatin1String(entry.name))
            return entry.value;
    }
    return std::nullopt;
}
