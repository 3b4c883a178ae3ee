// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Works Qt's widget file dialog as a user would: through its name box, type list and buttons.
namespace FileDialogDriver {

// The open window as a file dialog; fails the test when it is something else.
QFileDialog *fileDialog(QWidget *window);

QString nameBoxText(QFileDialog *dialog);
QStringList typeList(QFileDialog *dialog);
int selectedType(QFileDialog *dialog);
// Steps the type list down to `index` (0-based) with the keyboard.
void chooseType(QFileDialog *dialog, int index);
// Clicks the item `name` in the file list of the folder shown, once the list holds it.
void clickItem(QFileDialog *dialog, const QString &name);
// The type the file list shows for the item `name` of the folder shown; empty while the list
// does not hold it or has not typed it yet.
QString itemType(QFileDialog *dialog, const QString &name);
// Types `text` into the empty name box key by key, as a user does, and leaves it there.
void typeName(QFileDialog *dialog, const QString &text);
// Puts `name` in the name box in place of its text, as pasted, and leaves it there.
void putName(QFileDialog *dialog, const QString &name);
// Puts `name` in the name box in place of its text and presses Enter.
void confirmName(QFileDialog *dialog, const QString &name);
// Presses Escape.
void cancel(QFileDialog *dialog);

} // namespace FileDialogDriver
