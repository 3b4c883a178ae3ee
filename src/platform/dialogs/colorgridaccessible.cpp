// SPDX-License-Identifier: MIT
#include "colorgridaccessible.h"

#include "dialogs/accessiblegrid.h"

#include <QColorDialog>
#include <QLabel>

namespace {

// Qt's grid of colour boxes, a widget of a class of its own that the dialog names nowhere.
constexpr const char *gridClass = "QWellArray";

// Follows one of the dialog's grids: which box has the keyboard's focus, which the grid tells
// only by a signal.
class ColorGridWatch : public QObject
{
    Q_OBJECT

public:
    ColorGridWatch(QWidget *grid, bool customColors, int rowCount)
        : QObject(grid)
        , custom(customColors)
        , rows(rowCount)
    {}

    const bool custom; // the custom colours, or Qt's standard ones
    const int rows;
    int currentRow = 0;
    int currentColumn = 0;

public slots:
    void setCurrent(int row, int column)
    {
        currentRow = row;
        currentColumn = column;
        auto *grid = static_cast<QWidget *>(parent());
        if (QAccessible::isActive() && grid->hasFocus()) {
            QAccessibleEvent event(grid, QAccessible::Focus);
            event.setChild(row * ColorGridColumns + column);
            QAccessible::updateAccessibility(&event);
        }
    }
};

class ColorGrid : public AccessibleGrid
{
public:
    ColorGrid(QWidget *grid, const ColorGridWatch *watch)
        : AccessibleGrid(grid)
        , m_watch(watch)
    {}

    QString gridName() const override
    {
        // The label that names the grid is its buddy.
        for (const QLabel *label : widget()->parentWidget()->findChildren<QLabel *>()) {
            if (label->buddy() == widget())
                return QString(label->text()).remove(u'&');
        }
        return {};
    }
    int rowCount() const override { return m_watch->rows; }
    int columnCount() const override { return ColorGridColumns; }
    QString cellName(int row, int column) const override
    {
        const int index = row + column * m_watch->rows;
        const QColor color = m_watch->custom ? QColorDialog::customColor(index)
                                             : QColorDialog::standardColor(index);
        return color.name().toUpper();
    }
    QRect cellRect(int row, int column) const override
    {
        // The grid asks for room for its boxes, all of one size.
        const QSize grid = widget()->sizeHint();
        const QSize box(grid.width() / ColorGridColumns, grid.height() / m_watch->rows);
        const int x = widget()->isRightToLeft() ? ColorGridColumns - 1 - column : column;
        const QPoint topLeft(x * box.width(), row * box.height());
        return QRect(widget()->mapToGlobal(topLeft), box);
    }
    bool isCellSelected(int row, int column) const override
    {
        return widget()->property("selectedRow").toInt() == row
            && widget()->property("selectedColumn").toInt() == column;
    }
    bool isCellCurrent(int row, int column) const override
    {
        return m_watch->currentRow == row && m_watch->currentColumn == column;
    }

private:
    const ColorGridWatch *m_watch;
};

QAccessibleInterface *colorGridAccessible(const QString &, QObject *object)
{
    if (!object->inherits(gridClass))
        return nullptr;
    const auto *watch = object->findChild<ColorGridWatch *>(QString(), Qt::FindDirectChildrenOnly);
    return watch ? new ColorGrid(static_cast<QWidget *>(object), watch) : nullptr;
}

} // namespace

void makeColorGridsAccessible(QColorDialog *dialog)
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(colorGridAccessible), true);
    // The standard colours' grid comes first, the custom colours' after it; both have boxes of
    // one size, so the number of custom colours gives the rows of both.
    QList<QWidget *> grids;
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->inherits(gridClass))
            grids.append(child);
    }
    if (grids.size() != 2) {
        // A screen too small for them has none.
        if (!grids.isEmpty())
            qWarning("This Qt's QColorDialog has %d colour grids, not two", int(grids.size()));
        return;
    }
    const int customRows = QColorDialog::customCount() / ColorGridColumns;
    const int boxHeight = grids[1]->sizeHint().height() / customRows;
    const int standardRows = grids[0]->sizeHint().height() / boxHeight;
    for (int i = 0; i < 2; ++i) {
        auto *watch = new ColorGridWatch(grids[i], i == 1, i == 1 ? customRows : standardRows);
        // The grid's class is Qt's own: its signal is reached by name.
        QObject::connect(grids[i], SIGNAL(currentChanged(int, int)), watch,
                         SLOT(setCurrent(int, int)));
    }
}

#include "colorgridaccessible.moc"
