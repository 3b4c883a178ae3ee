// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include <utility>

// A grid of cells that one widget draws, as a screen reader's table: the widget is the table, each
// cell a child of it that a subclass names and places. Children are numbered row by row unless
// the subclass numbers them as its widget's own events do; numbers that are no cell hold hidden
// fillers.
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
    virtual QAccessible::Role cellRole(int row, int column) const;
    // The cells that head a cell's column: none unless the subclass has some.
    virtual QList<QAccessibleInterface *> columnHeaders(int row, int column) const;
    // How children are numbered: the number of cell (row, column), the cell of a number (-1, -1
    // for a filler) and how many numbers there are.
    virtual int childIndex(int row, int column) const;
    virtual std::pair<int, int> cellOfChild(int index) const;
    virtual int slotCount() const;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return slotCount(); }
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

private:
    mutable QHash<int, QAccessible::Id> m_children;
};
