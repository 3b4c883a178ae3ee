// SPDX-License-Identifier: MIT
#include "dialogowner.h"

#include <QApplication>
#include <QWidget>

// Climbs the parent chain, starting above the component itself, until a cast finds a widget to ask
// for its window.
QWidget *DialogOwner(const QObject *component)
{
    for (QObject *owner = component->parent(); owner; owner = owner->parent()) {
        if (auto *widget = qobject_cast<QWidget *>(owner))
            return widget->window();
    }
    return QApplication::activeWindow();
}
