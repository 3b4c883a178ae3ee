// SPDX-License-Identifier: MIT
#include "safefile.h"

// Saves through one SafeFile; a write that throws skips the commit.
void SaveBytesToFile(const QString &fileName, QByteArrayView bytes)
{
    SafeFile file(fileName);
    file.write(bytes);
    file.commit();
}
