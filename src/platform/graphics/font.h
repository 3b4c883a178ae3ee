// SPDX-License-Identifier: MIT
#pragma once

#include "color.h"

#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QString>

class QWidget;

// Character sets as the font descriptions name them.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int SHIFTJIS_CHARSET = 128;
constexpr int HANGEUL_CHARSET = 129;
constexpr int GB2312_CHARSET = 134;
constexpr int CHINESEBIG5_CHARSET = 136;
constexpr int GREEK_CHARSET = 161;
constexpr int TURKISH_CHARSET = 162;
constexpr int VIETNAMESE_CHARSET = 163;
constexpr int HEBREW_CHARSET = 177;
constexpr int ARABIC_CHARSET = 178;
constexpr int BALTIC_CHARSET = 186;
constexpr int RUSSIAN_CHARSET = 204;
constexpr int THAI_CHARSET = 222;
constexpr int EASTEUROPE_CHARSET = 238;
constexpr int OEM_CHARSET = 255;

// A font description, held by value: a control keeps its own copy. `Height` < 0 is a character
// height in pixels (internal leading not counted), > 0 a cell height, 0 the platform's default.
class TFont
{
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TFontStyles Style READ styleProperty WRITE setStyleProperty)
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int CharSet MEMBER CharSet)
    Q_PROPERTY(TFontPitch Pitch MEMBER Pitch)
    Q_PROPERTY(TFontQuality Quality MEMBER Quality)
    Q_PROPERTY(int Orientation MEMBER Orientation)

public:
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)
    enum TFontQuality {
        fqDefault,
        fqDraft,
        fqProof,
        fqNonAntialiased,
        fqAntialiased,
        fqCleartype,
        fqCleartypeNatural
    };
    Q_ENUM(TFontQuality)

    // Pixels per inch behind Size <-> Height: the standard logical resolution.
    static constexpr int PixelsPerInch = 96;
    // The largest character height shown, in pixels: 1638 points, the most the font dialog
    // offers. A description may name any height; no larger font is ever drawn.
    static constexpr int MaxPixelHeight = 2184;

    QString Name = QStringLiteral("default");
    int Height = 0;
    TFontStyles Style;
    TColor Color = clDefault;
    int CharSet = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    TFontQuality Quality = fqDefault;
    int Orientation = 0; // tenths of a degree

    // Size in points, derived from Height.
    int Size() const;
    void SetSize(int points);

    bool operator==(const TFont &other) const = default;

    TFontStyles styleProperty() const { return Style; }
    void setStyleProperty(TFontStyles style) { Style = style; }

    // The Qt font this description stands for, starting from `base` (the platform's default
    // font, which "default", Height 0 and fpDefault leave in place).
    QFont toQFont(const QFont &base) const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)
Q_DECLARE_METATYPE(TFont)

// The description of a Qt font: its face, its height in pixels, its style (bold from weight 600,
// DemiBold, up; italic also for oblique faces) and the pitch of the face it matches. Colour,
// character set, quality and orientation, which a QFont does not carry, come from `others`.
TFont QFontToFont(const QFont &font, const TFont &others = TFont());

// Shows `font` on `widget`: its Qt font and, unless the colour is a default, its text colour.
void ApplyFont(QWidget *widget, const TFont &font);
