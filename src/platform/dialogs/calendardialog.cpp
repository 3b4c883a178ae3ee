#include "calendardialog.h"

#include <QDate>

TCalendarDialog::TCalendarDialog(QObject *owner)
    : QObject(owner)
    // Today, as a whole day, until a description or a choice says otherwise.
    , Date(double(QDate(1899, 12, 30).daysTo(QDate::currentDate())))
{
}
