// SPDX-License-Identifier: MIT
#include "accessiblegrid.h"

#include <QWidget>

namespace {

// Presents a widget's grid as an accessible table whose children are cell objects made on demand.
// A cell holds only its row and column and asks the grid for name, rectangle and state at each
// call, and the grid gets these from its subclass. Child numbers are worked out afresh from the
// current row and column counts, while the cell objects are kept by place until the grid is
// destroyed. So a place keeps its object even when its number changes.
constexpr int headers = -1; // the row of a column's header

// A cell of the grid, or the header of a column (in the row `headers`).
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // The grid makes cells in const methods, yet parent() and table() must hand out a non-const
    // interface, hence the cast.
    GridCell(const AccessibleGrid *grid, int row, int column)
        : m_grid(const_cast<AccessibleGrid *>(grid))
        , m_row(row)
        , m_column(column)
    {}

    bool isHeader() const { return m_row == headers; }

    bool isValid() const override
    {
        // Checked at each call because the object stays when the grid shrinks. A header's row of
        // -1 passes the row test even with no rows, so headers also need the grid to have them
        // still.
        return m_grid->isValid() && m_row < m_grid->rowCount() && m_column < m_grid->columnCount()
            && (!isHeader() || m_grid->hasColumnHeaders());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid->window(); }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_grid; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return isHeader() ? m_grid->columnHeaderName(m_column) : m_grid->cellName(m_row, m_column);
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return isHeader() ? m_grid->columnHeaderRect(m_column) : m_grid->cellRect(m_row, m_column);
    }
    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QAccessible::State grid = m_grid->state();
        s.invisible = grid.invisible || !isValid();
        s.offscreen = grid.offscreen;
        s.disabled = grid.disabled;
        // Stops here for headers and vanished cells, so the subclass is not asked about the
        // selection or current cell at a place that is no cell.
        if (isHeader() || s.invisible)
            return s;
        s.selectable = s.focusable = true;
        s.selected = isSelected();
        s.focused = m_grid->state().focused && m_grid->isCellCurrent(m_row, m_column);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // A header is left without the table cell interface: its row of -1 is no row index of the
        // table.
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // Table cell.
    bool isSelected() const override { return m_grid->isCellSelected(m_row, m_column); }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (!m_grid->hasColumnHeaders())
            return {};
        return {m_grid->part(headers, m_column)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return m_grid; }

private:
    AccessibleGrid *m_grid;
    int m_row;
    int m_column;
};

} // namespace

AccessibleGrid::AccessibleGrid(QWidget *widget)
    : QAccessibleWidget(widget, QAccessible::Table)
{}

AccessibleGrid::~AccessibleGrid()
{
    // The cells hold a plain pointer to this grid, so they must not outlive it.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

bool AccessibleGrid::hasColumnHeaders() const
{
    return false;
}

QString AccessibleGrid::columnHeaderName(int) const
{
    return {};
}

QRect AccessibleGrid::columnHeaderRect(int) const
{
    return {};
}

int AccessibleGrid::eventChild(int row, int column) const
{
    // With 3 columns, the cell at row 2, column 1 gets 2 * 3 + 1 = 7.
    return row * columnCount() + column;
}

// Each place gets one object, found again by its id, so pointers to the same cell compare equal.
// The range is not checked here: callers pass places from childPlaces(), bounds they have tested,
// or a header's row.
QAccessibleInterface *AccessibleGrid::part(int row, int column) const
{
    if (const auto id = m_parts.constFind({row, column}); id != m_parts.cend())
        return QAccessible::accessibleInterface(*id);
    auto *made = new GridCell(this, row, column);
    // Registering hands the object to Qt's accessibility cache, which owns it from then on; only
    // the id is stored here.
    m_parts.insert({row, column}, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Cells claim their event numbers first, then the rest fill the gaps. For 2 rows and 2 columns
// with headers there are 6 children: event numbers 0 to 3 put the cells there and the headers at 4
// and 5, while event numbers 1 to 4 leave 0 and 5 to the headers.
QList<std::pair<int, int>> AccessibleGrid::childPlaces() const
{
    const int columns = columnCount();
    // A column of -1 marks a number still free; the row cannot, since -1 there also means a
    // header.
    QList<std::pair<int, int>> places(childCount(), {headers, -1});
    QList<std::pair<int, int>> unplaced;
    if (hasColumnHeaders()) {
        for (int column = 0; column < columns; ++column)
            unplaced.append({headers, column});
    }
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const int number = eventChild(row, column);
            // When two cells give the same number, the first in reading order keeps it and the
            // later one goes to a gap.
            if (number >= 0 && number < places.size() && places[number].second < 0)
                places[number] = {row, column};
            else
                unplaced.append({row, column});
        }
    }
    // The iterator needs no end test as long as childCount() counts exactly the headers and cells:
    // each of them either took one number or waits here, so as many wait as numbers are free.
    auto next = unplaced.cbegin();
    for (auto &place : places) {
        if (place.second < 0)
            place = *next++;
    }
    return places;
}

void *AccessibleGrid::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleGrid::text(QAccessible::Text t) const
{
    // A name set on the widget itself takes precedence over the subclass's.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return gridName();
    return QAccessibleWidget::text(t);
}

int AccessibleGrid::childCount() const
{
    return (hasColumnHeaders() ? 1 + rowCount() : rowCount()) * columnCount();
}

QAccessibleInterface *AccessibleGrid::child(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < childCount()) {
        const auto [row, column] = childPlaces().at(index);
        return part(row, column);
    }
    // Numbers past the children can still come from the widget's events, so they are looked up by
    // event number. With 4 children, a cell whose event number is 10 answers to 10 as well as to
    // its place among 0 to 3.
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (eventChild(row, column) == index)
                return cellAt(row, column);
        }
    }
    return nullptr;
}

int AccessibleGrid::indexOfChild(const QAccessibleInterface *child) const
{
    const QList<std::pair<int, int>> places = childPlaces();
    for (qsizetype index = 0; index < places.size(); ++index) {
        // Compares objects, which works because part() returns the same one for a place each time;
        // it makes those not asked for before.
        if (part(places[index].first, places[index].second) == child)
            return int(index);
    }
    return -1;
}

QAccessibleInterface *AccessibleGrid::childAt(int x, int y) const
{
    for (const auto &[row, column] : childPlaces()) {
        if (QAccessibleInterface *cell = part(row, column); cell->rect().contains(x, y))
            return cell;
    }
    return nullptr;
}

QAccessibleInterface *AccessibleGrid::focusChild() const
{
    // Without the widget's focus no cell has it, even though one may still be current.
    if (!widget()->hasFocus())
        return nullptr;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (isCellCurrent(row, column))
                return cellAt(row, column);
        }
    }
    return nullptr;
}

QAccessibleInterface *AccessibleGrid::cellAt(int row, int column) const
{
    // Turns away row -1 too, so headers are reached through part() or child(), not from here.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return part(row, column);
}

QList<QAccessibleInterface *> AccessibleGrid::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (isCellSelected(row, column))
                cells.append(cellAt(row, column));
        }
    }
    return cells;
}
