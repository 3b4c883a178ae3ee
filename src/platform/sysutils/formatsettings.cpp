// SPDX-License-Identifier: MIT
#include "formatsettings.h"

#include <QLocale>

namespace {

// Builds the regional settings and holds the program's single set of them. Both Defaults and
// FromLocale take the day and month names from here, then add the date pattern and separators. The
// set starts as the defaults, and the first GetFormatSettings call replaces it with the system
// locale's; readers see it through the read-only FormatSettings.
TFormatSettings namesOf(const QLocale &locale)
{
    TFormatSettings settings;
    for (int day = 1; day <= 7; ++day) {
        settings.ShortDayNames.append(locale.dayName(day, QLocale::ShortFormat));
        settings.LongDayNames.append(locale.dayName(day, QLocale::LongFormat));
    }
    // The forms used inside a date, as the date text puts them there.
    for (int month = 1; month <= 12; ++month) {
        settings.ShortMonthNames.append(locale.monthName(month, QLocale::ShortFormat));
        settings.LongMonthNames.append(locale.monthName(month, QLocale::LongFormat));
    }
    return settings;
}

// The first separator of a date pattern, outside quoted text. Letters are fields; invisible
// direction marks are not separators either.
QChar separatorOf(const QString &pattern, QChar fallback)
{
    // Null while outside quotes, else the mark that closes the quoted text: "dd.MM.yyyy" gives
    // ".", and "'on' d-M" gives the space after the quoted word.
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (!c.isLetter() && c.category() != QChar::Other_Format) {
            return c;
        }
    }
    return fallback;
}

TFormatSettings current = TFormatSettings::Defaults();
bool alreadyRead = false;

} // namespace

// Bound to the object itself, so the later assignment to current shows through references taken
// earlier.
const TFormatSettings &FormatSettings = current;

TFormatSettings TFormatSettings::Defaults()
{
    TFormatSettings settings = namesOf(QLocale::c());
    settings.ShortDateFormat = QStringLiteral("m/d/yy");
    settings.DateSeparator = u'/';
    settings.DecimalSeparator = u'.';
    return settings;
}

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return Defaults();
    TFormatSettings settings = namesOf(locale);
    settings.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    // An empty pattern would make every date text empty.
    if (settings.ShortDateFormat.isEmpty())
        settings.ShortDateFormat = Defaults().ShortDateFormat;
    settings.DateSeparator = separatorOf(settings.ShortDateFormat, u'/');
    const QString point = locale.decimalPoint();
    // The field holds one UTF-16 unit, so a longer or empty decimal point becomes ".".
    settings.DecimalSeparator = point.size() == 1 ? point.front() : QChar(u'.');
    return settings;
}

void GetFormatSettings()
{
    if (alreadyRead)
        return;
    alreadyRead = true;
    current = TFormatSettings::FromLocale(QLocale::system());
}
