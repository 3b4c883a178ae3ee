// SPDX-License-Identifier: MIT
#include "datetext.h"

#include "sysutils/exceptions.h"

#include <QCoreApplication>

namespace {

// Turns a date into text by walking a pattern once from left to right. DateToStr converts the day
// number to a QDate, rejects an invalid one and hands the rest to FormatDateText, which gives each
// run of d, m or y to field and handles quotes, separators and other characters itself. Names and
// separator come from the settings passed in.
constexpr qsizetype maxLength = 255;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

QString field(char16_t letter, qsizetype run, const QDate &date, const TFormatSettings &settings)
{
    switch (letter) {
    case u'd':
        if (run == 1)
            return QString::number(date.day());
        if (run == 2)
            return twoDigits(date.day());
        // dayOfWeek() counts from 1 for Monday, the list from 0; value() gives an empty string
        // where the list is too short.
        return (run == 3 ? settings.ShortDayNames : settings.LongDayNames)
            .value(date.dayOfWeek() - 1);
    case u'm':
        if (run == 1)
            return QString::number(date.month());
        if (run == 2)
            return twoDigits(date.month());
        return (run == 3 ? settings.ShortMonthNames : settings.LongMonthNames)
            .value(date.month() - 1);
    default: // y
        // 2005 gives "05"; a run of three already takes the four-digit branch below.
        if (run <= 2)
            return twoDigits(date.year() % 100);
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    }
}

} // namespace

QString FormatDateText(const QString &pattern, const QDate &date, const TFormatSettings &settings)
{
    QString text;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n && text.size() < maxLength) {
        const QChar c = pattern.at(i);
        const char16_t letter = asciiLower(c);
        if (c == u'\'' || c == u'"') {
            qsizetype end = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern; i then becomes n + 1, which ends
            // the loop.
            if (end < 0)
                end = n;
            text += QStringView(pattern).mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (letter == u'd' || letter == u'm' || letter == u'y') {
            qsizetype run = 1;
            while (i + run < n && asciiLower(pattern.at(i + run)) == letter)
                ++run;
            text += field(letter, run, date, settings);
            i += run;
        } else if (c == u'/') {
            text += settings.DateSeparator;
            ++i;
        } else {
            text += letter < 128 ? c.toUpper() : c;
            ++i;
        }
    }
    // The loop checks the length only before each piece, so the last one can overshoot.
    if (text.size() > maxLength) {
        qsizetype cut = maxLength;
        // A cut between the halves of a surrogate pair would leave a broken character, so 254
        // units are kept then.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

QString DateToStr(TDateTime date, const TFormatSettings &settings)
{
    const QDate day = DateTimeToQDate(date);
    if (!day.isValid())
        throw Exception(
            QCoreApplication::translate("DateToStr", "%1 is not a valid date").arg(date));
    return FormatDateText(settings.ShortDateFormat, day, settings);
}
