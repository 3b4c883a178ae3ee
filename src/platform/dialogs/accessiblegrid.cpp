// SPDX-License-Identifier: MIT
#include "accessiblegrid.h"

#include <QWidget>

namespace {

// One cell of the grid, or a hidden filler where the grid's numbering has no cell.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // Cells are made from the grid's const methods, but parent() and table() must hand out a
    // non-const pointer, hence the cast. The cell does not own the grid.
    GridCell(const AccessibleGrid *grid, int row, int column)
        : m_grid(const_cast<AccessibleGrid *>(grid))
        , m_row(row)
        , m_column(column)
    {}

    // A negative row or column is how cellOfChild marks a number without a cell.
    bool isFiller() const { return m_row < 0 || m_column < 0; }

    bool isValid() const override
    {
        // A cell can outlive its place when the grid shrinks, so the bounds are checked at each
        // call. Fillers pass these upper bounds, which is why callers test isFiller() as well.
        return m_grid->isValid() && m_row < m_grid->rowCount() && m_column < m_grid->columnCount();
    }
    // A cell has no QObject behind it; Qt knows it by the id it gets when child() registers it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid->window(); }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_grid; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || isFiller() || !isValid())
            return {};
        return m_grid->cellName(m_row, m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return isFiller() || !isValid() ? QRect() : m_grid->cellRect(m_row, m_column);
    }
    QAccessible::Role role() const override
    {
        // The missing coordinate picks the header kind: (-1, -1) is a column header, (2, -1) a row
        // header. cellRole() is not asked about negative positions.
        if (isFiller())
            return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
        return m_grid->cellRole(m_row, m_column);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (isFiller() || !isValid()) {
            s.invisible = true;
            return s;
        }
        // Visibility and availability come from the whole widget; selection and focus are the
        // cell's own. A current cell counts as focused only while the grid has the focus.
        const QAccessible::State grid = m_grid->state();
        s.invisible = grid.invisible;
        s.offscreen = grid.offscreen;
        s.disabled = grid.disabled;
        s.selectable = s.focusable = true;
        s.selected = m_grid->isCellSelected(m_row, m_column);
        s.focused = grid.focused && m_grid->isCellCurrent(m_row, m_column);
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Withholding the interface from fillers keeps their negative indexes from being reported
        // as a table position.
        if (type == QAccessible::TableCellInterface && !isFiller())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // Table cell.
    bool isSelected() const override { return m_grid->isCellSelected(m_row, m_column); }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        return m_grid->columnHeaders(m_row, m_column);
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

// The registered cells keep a raw pointer to this grid, so they must go with it. Deleting by id
// also removes them from Qt's registry.
AccessibleGrid::~AccessibleGrid()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessible::Role AccessibleGrid::cellRole(int, int) const
{
    return QAccessible::Cell;
}

QList<QAccessibleInterface *> AccessibleGrid::columnHeaders(int, int) const
{
    return {};
}

int AccessibleGrid::childIndex(int row, int column) const
{
    // With 7 columns, cell (2, 3) is number 2 * 7 + 3 = 17. A subclass that changes this must
    // change cellOfChild() and slotCount() to match.
    return row * columnCount() + column;
}

std::pair<int, int> AccessibleGrid::cellOfChild(int index) const
{
    // The lower limit of 1 avoids a division by zero in a grid without columns. With 7 columns, 17
    // gives row 2, column 3.
    const int columns = std::max(1, columnCount());
    return {index / columns, index % columns};
}

int AccessibleGrid::slotCount() const
{
    return rowCount() * columnCount();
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

// Creates cells on first request and caches their ids by number, so repeated calls return the same
// object while the numbering holds. A pointer obtained earlier dangles once its number has moved
// to another cell and is asked for again.
QAccessibleInterface *AccessibleGrid::child(int index) const
{
    if (index < 0 || index >= slotCount())
        return nullptr;
    const auto [row, column] = cellOfChild(index);
    if (const auto id = m_children.constFind(index); id != m_children.cend()) {
        // A grid that gained or lost a row or column (the calendar's week numbers, say) renumbers
        // its cells: a number keeps its cell only while that is the same cell.
        auto *cell = static_cast<GridCell *>(QAccessible::accessibleInterface(*id));
        if (cell->rowIndex() == row && cell->columnIndex() == column)
            return cell;
        QAccessible::deleteAccessibleInterface(*id);
    }
    auto *cell = new GridCell(this, row, column);
    m_children.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int AccessibleGrid::indexOfChild(const QAccessibleInterface *child) const
{
    // Compares pointers, so it finds only cells that child() has already made; anything else gives
    // -1.
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *AccessibleGrid::childAt(int x, int y) const
{
    // Tests the cells' rectangles one by one, in global coordinates like x and y. Fillers are
    // never hit, as only real rows and columns are tried.
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (cellRect(row, column).contains(x, y))
                return cellAt(row, column);
        }
    }
    return nullptr;
}

QAccessibleInterface *AccessibleGrid::focusChild() const
{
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
    // The check comes before the numbering: with 7 columns, (0, 7) would otherwise become number
    // 7, which is cell (1, 0).
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return child(childIndex(row, column));
}

QList<QAccessibleInterface *> AccessibleGrid::selectedCells() const
{
    // Collected row by row; selectedCellCount() counts this same list, so asking for the count
    // also creates the selected cells.
    QList<QAccessibleInterface *> cells;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (isCellSelected(row, column))
                cells.append(cellAt(row, column));
        }
    }
    return cells;
}
