// SPDX-License-Identifier: MIT
#include "calculatordialog.h"

#include "dialogs/calculatorwindow.h"
#include "dialogs/dialogowner.h"
#include "dialogs/heldinput.h"
#include "sysutils/formatsettings.h"

// Runs a new calculator window at each Execute(), started from Value and Memory, and copies both
// back only on acceptance, so a cancelled run changes neither.
TCalculatorDialog::TCalculatorDialog(QObject *owner)
    : QObject(owner)
{}

bool TCalculatorDialog::Execute()
{
    CalculatorWindow window(Title, Value, Memory, FormatSettings.DecimalSeparator, Precision,
                            DialogOwner(this));
    // Declared after the window, so it is destroyed before it.
    const HeldInput held(window);
    if (window.exec() != QDialog::Accepted)
        return false;
    Value = window.value();
    Memory = window.memory();
    return true;
}
