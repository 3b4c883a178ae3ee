// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// True when `fileName` names something that is not a folder: a file, also one that cannot be
// read. False for a folder, an empty name and a name under which there is nothing. A relative
// name is taken from the current directory; a symbolic link counts as what it points at.
bool FileExists(const QString &fileName);
