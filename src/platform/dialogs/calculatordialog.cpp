#include "calculatordialog.h"

TCalculatorDialog::TCalculatorDialog(QObject *owner)
    : QObject(owner)
{
}
