// SPDX-License-Identifier: MIT
#pragma once

class QCalendarWidget;

// Screen readers read a calendar's day grid as a table named after the month it shows: a row for
// each week, each day by its full date in the calendar's locale, saying whether it lies in a
// neighbouring month, in a column headed by its day's name. Installed once for the program,
// before the first calendar is built.
void installCalendarAccessibility();

// Tells screen readers that `calendar` turned to another month, which renames its grid.
void announceCalendarPage(QCalendarWidget *calendar);
