// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QLocale;

// The regional settings behind the date and number texts.
struct TFormatSettings
{
    // A pattern in the letters d, m and y; "/" in it stands for DateSeparator.
    QString ShortDateFormat;
    QChar DateSeparator;
    QChar DecimalSeparator;
    // Day names from Monday to Sunday; month names from January to December.
    QStringList ShortDayNames;
    QStringList LongDayNames;
    QStringList ShortMonthNames;
    QStringList LongMonthNames;

    // What a program works with when the system has no regional settings: "m/d/yy", "/", "."
    // and the English names.
    static TFormatSettings Defaults();
    // The settings `locale` stands for; the C locale means "no regional settings".
    static TFormatSettings FromLocale(const QLocale &locale);

    bool operator==(const TFormatSettings &other) const = default;
};

// The program's regional settings: the defaults until GetFormatSettings has read the user's
// locale at start-up, and fixed from then on.
extern const TFormatSettings &FormatSettings;

// Reads the user's locale into FormatSettings. Only the first call reads; the settings then stay
// as they were when the program started.
void GetFormatSettings();
