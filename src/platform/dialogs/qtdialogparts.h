// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>

// Qt's widget dialogs are built of children that Qt names but does not document: the file
// dialog's name field and its splitter, the calendar's day grid and the controls of its title,
// the message box's icon.
// Every reach into one goes through here, so that a Qt that renames one is found in one place, by
// name (a test checks every part below against the Qt we build with).
struct QtDialogPart
{
    const char *ownerClass; // the Qt class whose child it is
    const char *childClass; // what the child is, or derives from
    const char *name;
};

namespace QtDialogParts {
inline constexpr QtDialogPart fileNameEdit{"QFileDialog", "QLineEdit", "fileNameEdit"};
inline constexpr QtDialogPart fileSplitter{"QFileDialog", "QSplitter", "splitter"};
inline constexpr QtDialogPart calendarDayGrid{"QCalendarWidget", "QAbstractItemView",
                                              "qt_calendar_calendarview"};
inline constexpr QtDialogPart calendarPreviousMonth{"QCalendarWidget", "QToolButton",
                                                    "qt_calendar_prevmonth"};
inline constexpr QtDialogPart calendarNextMonth{"QCalendarWidget", "QToolButton",
                                                "qt_calendar_nextmonth"};
inline constexpr QtDialogPart calendarYearEdit{"QCalendarWidget", "QSpinBox",
                                               "qt_calendar_yearedit"};
inline constexpr QtDialogPart messageBoxIcon{"QMessageBox", "QLabel", "qt_msgboxex_icon_label"};
inline constexpr std::array all{fileNameEdit,          fileSplitter,      calendarDayGrid,
                                calendarPreviousMonth, calendarNextMonth, calendarYearEdit,
                                messageBoxIcon};
} // namespace QtDialogParts

// The part inside `owner`, or nullptr, with a warning that names it, when this Qt has no such
// child; callers then go on without it.
QObject *findQtDialogPart(const QObject *owner, const QtDialogPart &part);

template<class T>
T *findQtDialogPart(const QObject *owner, const QtDialogPart &part)
{
    return qobject_cast<T *>(findQtDialogPart(owner, part));
}
