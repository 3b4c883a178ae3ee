// SPDX-License-Identifier: MIT
#include "datetime.h"

#include <cmath>

namespace {

const QDate dayZero(1899, 12, 30);
const QDate firstDay(1, 1, 1);
const QDate lastDay(9999, 12, 31);

} // namespace

QDate DateTimeToQDate(TDateTime date)
{
    if (!std::isfinite(date))
        return {};
    // Before day 0 the fraction still counts forward from the day's start: -1.25 is
    // 29 December 1899, 6:00, so the day is the whole part towards zero.
    const double day = std::trunc(date);
    if (day < double(dayZero.daysTo(firstDay)) || day > double(dayZero.daysTo(lastDay)))
        return {};
    return dayZero.addDays(qint64(day));
}

TDateTime QDateToDateTime(const QDate &date)
{
    return double(dayZero.daysTo(date));
}
