// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <utility>

// A grid of cells that one widget draws, as a screen reader's table: the widget is the table, each
// cell and each column header a child of it that a subclass names and places. Only what the grid
// shows is there: no filler for a place without a cell.
//
// Screen readers find a cell's row and column by its number among the children, and the widget's
// own focus and selection events name a cell by a number of the widget's choosing. So a cell
// whose event number lies among the children's numbers has that number; the others, the headers
// first, fill the numbers left over in reading order, and an event number beyond the children
// still names its cell.
class AccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleGrid(QWidget *widget);
    ~AccessibleGrid() override;

    // What the subclass tells of the grid and its cells; rectangles are in global coordinates.
    virtual QString gridName() const = 0;
    virtual QString cellName(int row, int column) const = 0;
    virtual QRect cellRect(int row, int column) const = 0;
    virtual bool isCellSelected(int row, int column) const = 0;
    virtual bool isCellCurrent(int row, int column) const = 0;
    // The cells that head the columns, shown above the first row, if the grid has them.
    virtual bool hasColumnHeaders() const;
    virtual QString columnHeaderName(int column) const;
    virtual QRect columnHeaderRect(int column) const;
    // The number the widget's own events give the cell at (row, column): by default its place
    // counted row by row.
    virtual int eventChild(int row, int column) const;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells stand for places in the grid, not for what they show: a change keeps them.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // The accessible objects of the grid, made once each: the cell at (row, column) or a column's
    // header (row -1).
    QAccessibleInterface *part(int row, int column) const;

private:
    // The cell or header (row -1) of each child number.
    QList<std::pair<int, int>> childPlaces() const;

    mutable QHash<std::pair<int, int>, QAccessible::Id> m_parts;
};
