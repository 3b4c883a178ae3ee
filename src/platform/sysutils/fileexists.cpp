// SPDX-License-Identifier: MIT
#include "fileexists.h"

#include <QFileInfo>

// Looks the name up anew on each call and rejects folders.
bool FileExists(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}
