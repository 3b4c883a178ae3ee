// SPDX-License-Identifier: MIT
#include "numbertext.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// Turns doubles into general number text and back, independent of the system's locale. Writing
// takes Qt's rounded scientific form apart into sign, digits and exponent, then lays the digits
// out again. Reading walks the text once, building a copy with a point as separator, and converts
// that copy only if the whole text fits the number pattern. NaN and infinities are written as
// words, which the reader refuses.
QString FloatToText(double value, int precision, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    precision = std::clamp(precision, 1, 17);

    // Qt writes the rounded digits the same on every locale: "-d.ddde+XX".
    const QString scientific = QString::number(value, 'e', precision - 1);
    const qsizetype e = scientific.indexOf(u'e');
    // Taken after rounding, so a carry is already in it: 9.99 at precision 2 comes as "1.0e+01",
    // exponent 1, and ends as "10".
    const int exponent = QStringView(scientific).mid(e + 1).toInt();
    const bool negative = scientific.startsWith(u'-');
    QString digits = scientific.left(e);
    digits.remove(u'-');
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    // Zero leaves before the sign is added, so negative zero is also written "0".
    if (digits == u"0")
        return QStringLiteral("0");

    QString text = negative ? QStringLiteral("-") : QString();
    if (exponent >= -5 && exponent < precision) {
        if (exponent < 0) {
            text += u'0';
            text += decimalSeparator;
            // 0.05 has exponent -2 and gets one zero here; 0.00001 has -5 and gets four.
            text += QString(-exponent - 1, u'0');
            text += digits;
        } else {
            const qsizetype whole = exponent + 1;
            if (digits.size() <= whole) {
                // Puts back zeros stripped above: 1200 has digits "12" and whole 4, so two are
                // added.
                text += digits + QString(whole - digits.size(), u'0');
            } else {
                text += digits.left(whole);
                text += decimalSeparator;
                text += digits.mid(whole);
            }
        }
    } else {
        text += digits.front();
        if (digits.size() > 1) {
            text += decimalSeparator;
            text += digits.mid(1);
        }
        text += u'E';
        text += QString::number(exponent);
    }
    return text;
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
    return FloatToText(value, 15, settings.DecimalSeparator);
}

bool TextToFloat(const QString &text, QChar decimalSeparator, double *value)
{
    // Checked here rather than left to a parser that would also take spaces, "inf" or a point
    // where the settings use a comma.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < n && text.at(end) >= u'0' && text.at(end) <= u'9')
            ++end;
        return end;
    };
    QString plain;
    if (i < n && text.at(i) == u'-') {
        plain += u'-';
        ++i;
    }
    qsizetype end = digitsFrom(i);
    qsizetype mantissaDigits = end - i;
    plain += QStringView(text).mid(i, end - i);
    i = end;
    if (i < n && text.at(i) == decimalSeparator) {
        end = digitsFrom(i + 1);
        mantissaDigits += end - i - 1;
        plain += u'.';
        plain += QStringView(text).mid(i + 1, end - i - 1);
        i = end;
    }
    // A lone "-", a lone separator or "E5" has no mantissa digit and ends here.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text.at(i) == u'E' || text.at(i) == u'e')) {
        plain += u'e';
        ++i;
        if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
            plain += text.at(i++);
        end = digitsFrom(i);
        if (end == i)
            return false;
        plain += QStringView(text).mid(i, end - i);
        i = end;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(plain, &ok);
    // `*value` stays untouched on this failure, as on the earlier ones.
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}
