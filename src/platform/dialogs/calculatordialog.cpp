// SPDX-License-Identifier: MIT
#include "calculatordialog.h"

#include "dialogs/calculatorwindow.h"
#include "dialogs/dialogowner.h"
#include "sysutils/formatsettings.h"

// Execute builds a modal CalculatorWindow from the component's fields and copies its value and
// memory back on acceptance; any other ending leaves both fields unchanged.
TCalculatorDialog::TCalculatorDialog(QObject *owner)
    : QObject(owner)
{}

bool TCalculatorDialog::Execute()
{
    CalculatorWindow window(Title, Value, Memory, FormatSettings.DecimalSeparator, Precision,
                            DialogOwner(this));
    if (window.exec() != QDialog::Accepted)
        return false;
    Value = window.value();
    Memory = window.memory();
    return true;
}
