// SPDX-License-Identifier: MIT
#pragma once

#include "sysutils/datetime.h"
#include "sysutils/formatsettings.h"

#include <QString>

// `pattern` applied to `date`, read from left to right; letters in either case, a run of one
// letter is one field:
//   d, dd          day of the month, without / with a leading zero
//   ddd, dddd      abbreviated / full day name (longer runs: full)
//   m, mm          month, without / with a leading zero
//   mmm, mmmm      abbreviated / full month name (longer runs: full)
//   y, yy          year modulo 100, two digits
//   yyy and longer year, four digits
//   /              the date separator
//   '...', "..."   the text inside, without the quotes
// Anything else is copied, unquoted Latin letters in upper case. At most 255 characters.
QString FormatDateText(const QString &pattern, const QDate &date, const TFormatSettings &settings);

// The short date text of `date`: the settings' short date pattern applied to its day. Throws
// Exception when `date` is no valid day.
QString DateToStr(TDateTime date, const TFormatSettings &settings = FormatSettings);
