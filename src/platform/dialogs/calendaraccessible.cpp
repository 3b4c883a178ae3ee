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
    int rowCount() const override { return view()->model()->rowCount(); }
    int columnCount() const override { return view()->model()->columnCount(); }

    QString cellName(int row, int column) const override
    {
        const QLocale locale = calendar()->locale();
        if (row < firstDayRow()) {
            const int dayOfWeek
                = (calendar()->firstDayOfWeek() - 1 + column - firstDayColumn()) % 7;
            return locale.dayName(dayOfWeek + 1, QLocale::LongFormat);
        }
        const QDate day = dateAt(row, column);
        if (!day.isValid())
            return index(row, column).data().toString();
        const QString date = locale.toString(day, QLocale::LongFormat);
        if (day.month() == calendar()->monthShown())
            return date;
        return tr("%1, adjacent month", "a day of the month before or after").arg(date);
    }
    QRect cellRect(int row, int column) const override
    {
        const QRect local = view()->visualRect(index(row, column));
        return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    bool isCellSelected(int row, int column) const override
    {
        return view()->selectionModel()->isSelected(index(row, column));
    }
    bool isCellCurrent(int row, int column) const override
    {
        return view()->currentIndex() == index(row, column);
    }
    QAccessible::Role cellRole(int row, int column) const override
    {
        if (row < firstDayRow())
            return QAccessible::ColumnHeader;
        if (column < firstDayColumn())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QList<QAccessibleInterface *> columnHeaders(int row, int column) const override
    {
        if (row < firstDayRow())
            return {};
        return {cellAt(0, column)};
    }

    // Numbered as the grid's own focus and selection events number them: row by row, with the
    // grid's hidden header views before each row and above the first.
    int childIndex(int row, int column) const override
    {
        return (row + 1) * (columnCount() + 1) + column + 1;
    }
    std::pair<int, int> cellOfChild(int index) const override
    {
        return {index / (columnCount() + 1) - 1, index % (columnCount() + 1) - 1};
    }
    int slotCount() const override { return (rowCount() + 1) * (columnCount() + 1); }

private:
    QModelIndex index(int row, int column) const { return view()->model()->index(row, column); }
    // The day names above the days and the week numbers before them, where shown.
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
        if (row < firstDayRow() || column < firstDayColumn())
            return {};
        const QDate shown(calendar()->yearShown(), calendar()->monthShown(), 1);
        const int firstDay = index(firstDayRow(), firstDayColumn()).data().toInt();
        const QDate before = shown.addMonths(-1);
        const QDate first = firstDay == 1 ? shown : QDate(before.year(), before.month(), firstDay);
        return first.addDays(7 * (row - firstDayRow()) + column - firstDayColumn());
    }
};

QAbstractItemView *dayGridOf(QCalendarWidget *calendar)
{
    return findQtDialogPart<QAbstractItemView>(calendar, QtDialogParts::calendarDayGrid);
}

QAccessibleInterface *calendarAccessible(const QString &, QObject *object)
{
    auto *calendar = qobject_cast<QCalendarWidget *>(object->parent());
    if (calendar && object->objectName() == QLatin1String(QtDialogParts::calendarDayGrid.name)) {
        if (QAbstractItemView *grid = dayGridOf(calendar); grid == object)
            return new CalendarDayGrid(grid);
    }
    return nullptr;
}

} // namespace

void InstallCalendarAccessibility()
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(calendarAccessible), true);
}

void AnnounceCalendarPage(QCalendarWidget *calendar)
{
    if (!QAccessible::isActive())
        return;
    if (QAbstractItemView *grid = dayGridOf(calendar)) {
        QAccessibleEvent event(grid, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
