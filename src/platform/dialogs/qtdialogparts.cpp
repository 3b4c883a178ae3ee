// SPDX-License-Identifier: MIT
#include "qtdialogparts.h"

// Finds a dialog's inner part by object name, at any depth below the owner.
QObject *findQtDialogPart(const QObject *owner, const QtDialogPart &part)
{
    const QString name = QLatin1String(part.name);
    for (QObject *child : owner->findChildren<QObject *>(name)) {
        // Object names need not be unique, so the class decides.
        if (child->inherits(part.childClass))
            return child;
    }
    qWarning("This Qt's %s has no %s named \"%s\"", part.ownerClass, part.childClass, part.name);
    return nullptr;
}
