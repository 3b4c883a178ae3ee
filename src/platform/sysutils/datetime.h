// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>

// A point in time as a day number: whole days counted from 30 December 1899 (day 0), the
// fraction being the time of day.
using TDateTime = double;

// The day `date` falls on; the time of day is ignored. Invalid when `date` is not a number or
// lies outside the years 1 to 9999.
QDate DateTimeToQDate(TDateTime date);

// The day number of `date`, a whole day. `date` must be valid.
TDateTime QDateToDateTime(const QDate &date);
