// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// Shows the wait cursor over the whole program for as long as it lives, also when a failure
// ends the work early.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};
