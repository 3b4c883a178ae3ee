// SPDX-License-Identifier: MIT
#include "calendaraccessible.h"

#include "dialogs/accessiblegrid.h"
#include "dialogs/qtdialogparts.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>

namespace {

class CalendarDayGrid : public AccessibleGrid
{
    Q_DECLARE_TR_FUNCTIONS(CalendarDayGrid)

public:
    explicit CalendarDayGrid(QAbstractItemView *view)
        : AccessibleGrid(view)
    {}

    // The unchecked casts here and in calendar() hold because the factory has tested both the view
    // and its parent.
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }
    QCalendarWidget *calendar() const
    {
        return static_cast<QCalendarWidget *>(view()->parentWidget());
    }

    QString gridName() const override
    {
        return calendar()->locale().standaloneMonthName(calendar()->monthShown()) + u' '
            + QString::number(calendar()->yearShown());
    }
    // The weeks and the days of the week; the day names above them are the columns' headers.
    int rowCount() const override { return view()->model()->rowCount() - firstDayRow(); }
    int columnCount() const override { return view()->model()->columnCount() - firstDayColumn(); }

    QString cellName(int row, int column) const override
    {
        const QDate day = dateAt(row, column);
        if (!day.isValid())
            return index(row, column).data().toString();
        const QString date = calendar()->locale().toString(day, QLocale::LongFormat);
        if (day.month() == calendar()->monthShown())
            return date;
        return tr("%1, adjacent month", "a day of the month before or after").arg(date);
    }
    QRect cellRect(int row, int column) const override { return globalRect(index(row, column)); }
    bool isCellSelected(int row, int column) const override
    {
        return view()->selectionModel()->isSelected(index(row, column));
    }
    bool isCellCurrent(int row, int column) const override
    {
        return view()->currentIndex() == index(row, column);
    }

    bool hasColumnHeaders() const override { return firstDayRow() > 0; }
    QString columnHeaderName(int column) const override
    {
        const int dayOfWeek = (calendar()->firstDayOfWeek() - 1 + column) % 7;
        return calendar()->locale().dayName(dayOfWeek + 1, QLocale::LongFormat);
    }
    QRect columnHeaderRect(int column) const override
    {
        return globalRect(view()->model()->index(0, column + firstDayColumn()));
    }

    // The view numbers the cells of its focus and selection events as Qt's tables number their
    // children: row by row, with a place for its hidden header views before each row and above
    // the first.
    int eventChild(int row, int column) const override
    {
        return (row + firstDayRow() + 1) * (view()->model()->columnCount() + 1) + column
            + firstDayColumn() + 1;
    }

private:
    // The model's index of the day at (row, column).
    QModelIndex index(int row, int column) const
    {
        return view()->model()->index(row + firstDayRow(), column + firstDayColumn());
    }
    QRect globalRect(const QModelIndex &index) const
    {
        const QRect local = view()->visualRect(index);
        return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    // The day names above the days and the week numbers before them, where shown: the window
    // shows no week numbers, and the grid leaves them out.
    int firstDayRow() const
    {
        return calendar()->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    }
    int firstDayColumn() const
    {
        return calendar()->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    }
    // The grid shows the day numbers of whole weeks, one after the other, starting with the 1st
    // of the month shown or a day of the month before.
    QDate dateAt(int row, int column) const
    {
        const QDate shown(calendar()->yearShown(), calendar()->monthShown(), 1);
        const int firstDay = index(0, 0).data().toInt();
        const QDate before = shown.addMonths(-1);
        const QDate first = firstDay == 1 ? shown : QDate(before.year(), before.month(), firstDay);
        return first.addDays(7 * row + column);
    }
};

QAbstractItemView *dayGridOf(QCalendarWidget *calendar)
{
    return findQtDialogPart<QAbstractItemView>(calendar, QtDialogParts::calendarDayGrid);
}

QAccessibleInterface *calendarAccessible(const QString &, QObject *object)
{
    auto *calendar = qobject_cast<QCalendarWidget *>(object->parent());
    // The name alone could belong to another object, so the grid found through the calendar must
    // also be this very object.
    if (calendar && object->objectName() == QLatin1String(QtDialogParts::calendarDayGrid.name)) {
        if (QAbstractItemView *grid = dayGridOf(calendar); grid == object)
            return new CalendarDayGrid(grid);
    }
    return nullptr;
}

} // namespace

void installCalendarAccessibility()
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(calendarAccessible), true);
}

void announceCalendarPage(QCalendarWidget *calendar)
{
    if (!QAccessible::isActive())
        return;
    if (QAbstractItemView *grid = dayGridOf(calendar)) {
        QAccessibleEvent event(grid, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
