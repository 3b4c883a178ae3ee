// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QtGlobal>
#include <optional>

// A colour value: plain colours hold red in the low byte, green, then blue (hex BBGGRR) with a
// zero top byte; a non-zero top byte marks system and default colours.
using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the top byte 0x80 and the index of a system colour.
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clHighlight = TColor(0x8000000D);
constexpr TColor clHighlightText = TColor(0x8000000E);

constexpr bool isPlainColor(TColor c)
{
    return (quint32(c) & 0xFF000000u) == 0;
}

constexpr TColor RGBToColor(int r, int g, int b)
{
    return TColor((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

// A plain colour as Qt's colour. System colours resolve through `palette`; clDefault and clNone
// have no colour of their own and give an invalid QColor: the caller keeps its default.
QColor ColorToQColor(TColor c, const QPalette &palette = QPalette());

// Qt's colour as a plain colour (alpha dropped).
TColor QColorToColor(const QColor &c);

// "clBlue", "clDefault", ... as written in form descriptions; nullopt for unknown names.
std::optional<TColor> IdentToColor(const QString &name);
