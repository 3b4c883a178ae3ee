// SPDX-License-Identifier: MIT
#include "filedialogdriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace FileDialogDriver {

namespace {

// Finds a part of the dialog by object name and widget type together; the names passed in are
// those Qt's widget dialog gives its parts. qFatal ends the whole run, so callers use the result
// without a null check.
template<typename T>
T *child(QFileDialog *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("file dialog has no %s", name);
    return widget;
}

} // namespace

QFileDialog *fileDialog(QWidget *window)
{
    auto *dialog = qobject_cast<QFileDialog *>(window);
    if (!dialog)
        qFatal("the window that opened is no file dialog");
    return dialog;
}

QString nameBoxText(QFileDialog *dialog)
{
    return child<QLineEdit>(dialog, "fileNameEdit")->text();
}

QStringList typeList(QFileDialog *dialog)
{
    auto *combo = child<QComboBox>(dialog, "fileTypeCombo");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

int selectedType(QFileDialog *dialog)
{
    return child<QComboBox>(dialog, "fileTypeCombo")->currentIndex();
}

void chooseType(QFileDialog *dialog, int index)
{
    auto *combo = child<QComboBox>(dialog, "fileTypeCombo");
    combo->setFocus();
    // Key presses emit the combo's activated signal, as a user's choice does, which
    // setCurrentIndex would not. `index` must lie within the list, as the loops end only on
    // reaching it.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

namespace {

QAbstractItemView *fileList(QFileDialog *dialog)
{
    // Detail view shows the tree, list view the list; only the visible one takes clicks.
    QAbstractItemView *view = nullptr;
    for (auto *candidate : dialog->findChildren<QAbstractItemView *>()) {
        const QString objectName = candidate->objectName();
        if ((objectName == QLatin1String("treeView") || objectName == QLatin1String("listView"))
            && candidate->isVisible()) {
            view = candidate;
        }
    }
    if (!view)
        qFatal("file dialog shows no file list");
    return view;
}

// Compares the shown text of column 0 for the rows directly under the view's root, which is the
// folder on display. The first match wins; an invalid index means the name is not listed.
QModelIndex listItem(QAbstractItemView *view, const QString &name)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex item = model->index(row, 0, view->rootIndex());
        if (item.data().toString() == name)
            return item;
    }
    return QModelIndex();
}

} // namespace

QString itemType(QFileDialog *dialog, const QString &name)
{
    const QModelIndex item = listItem(fileList(dialog), name);
    // Qt's file system model orders its columns name, size, type, date, so the type is column 2.
    constexpr int typeColumn = 2;
    return item.isValid() ? item.siblingAtColumn(typeColumn).data().toString() : QString();
}

void typeName(QFileDialog *dialog, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, "fileNameEdit");
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

void clickItem(QFileDialog *dialog, const QString &name)
{
    QAbstractItemView *view = fileList(dialog);
    // The list fills in from a background thread.
    QTRY_VERIFY(listItem(view, name).isValid());
    // Looked up again, as the wait above handles events that may change the model. On a timeout
    // QTRY_VERIFY leaves this function, so the item exists here.
    const QModelIndex item = listItem(view, name);
    // An item scrolled out of sight has a visualRect outside the viewport, where the click would
    // miss it.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

void putName(QFileDialog *dialog, const QString &name)
{
    auto *edit = child<QLineEdit>(dialog, "fileNameEdit");
    edit->setFocus();
    // insert() replaces the selection, so selecting everything first drops the old name.
    edit->selectAll();
    // In one go, as pasted: typed key by key, a path would have the name box's completion
    // step into each folder on the way.
    edit->insert(name);
}

void confirmName(QFileDialog *dialog, const QString &name)
{
    putName(dialog, name);
    QTest::keyClick(child<QLineEdit>(dialog, "fileNameEdit"), Qt::Key_Return);
}

void cancel(QFileDialog *dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

} // namespace FileDialogDriver
