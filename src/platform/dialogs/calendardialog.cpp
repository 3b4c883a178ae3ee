// SPDX-License-Identifier: MIT
#include "calendardialog.h"

#include "dialogs/calendarwindow.h"
#include "dialogs/dialogowner.h"
#include "dialogs/heldinput.h"

TCalendarDialog::TCalendarDialog(QObject *owner)
    : QObject(owner)
    // Today, as a whole day, until a description or a choice says otherwise.
    , Date(QDateToDateTime(QDate::currentDate()))
{}

bool TCalendarDialog::Execute()
{
    CalendarWindow window(Title, DateTimeToQDate(Date), OKCaption, CancelCaption,
                          DialogOwner(this));
    const HeldInput held(window);
    if (window.exec() != QDialog::Accepted)
        return false;
    Date = QDateToDateTime(window.chosenDate());
    return true;
}
