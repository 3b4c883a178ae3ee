// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Whether the file `fileName` can be opened for reading at once: false when it cannot be opened,
// or when opening it would wait for another program (one that holds a lease on it). For a look
// at a file the user has only selected, which must never keep the window waiting.
bool opensWithoutWaiting(const QString &fileName);
