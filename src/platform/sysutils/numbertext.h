// SPDX-License-Identifier: MIT
#pragma once

#include "sysutils/formatsettings.h"

#include <QChar>
#include <QString>

// General number text: `value` rounded to `precision` significant digits (1 to 17). With a
// decimal exponent E of the rounded value in -5 <= E < precision the number is written plainly
// ("12,5", "0,00001"), else in exponent form ("1E20", "-1E-6", "2,5E-7"); trailing zeros of the
// fraction are dropped, there is no plus sign and no thousands separator, and the point is
// written as `decimalSeparator`.
QString FloatToText(double value, int precision, QChar decimalSeparator);

// The general number text with 15 digits and the settings' decimal separator.
QString FloatToStr(double value, const TFormatSettings &settings = FormatSettings);

// Reads a number written as FloatToText writes it, or as typed on a calculator (a sign, digits,
// `decimalSeparator`, digits, E, sign, digits; "1," and ",5" included). False when `text` is
// not such a number or lies beyond the range of a double.
bool TextToFloat(const QString &text, QChar decimalSeparator, double *value);
