// SPDX-License-Identifier: MIT
#include "openswithoutwaiting.h"

#include "sysutils/windowsfile.h"
#include "sysutils/windowsname.h"

bool opensWithoutWaiting(const QString &fileName)
{
    // A program that holds the file without sharing it makes the open fail at once.
    return opensShared(windowsName(fileName), GENERIC_READ);
}
