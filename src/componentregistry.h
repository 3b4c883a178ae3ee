// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QObject;
class TForm;

// The program's composition root: the one table of every component class a form description
// may name. It is installed as the description reader's component factory while the program
// starts, before main: it is linked into every program that links the main window (see
// CMakeLists.txt), so the program, each test and each tool reads descriptions alike.

// Creates a component of the named class owned by `form`; nullptr for a class not in the table.
QObject *createComponent(const QString &className, TForm *form);
