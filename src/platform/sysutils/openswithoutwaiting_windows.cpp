// SPDX-License-Identifier: MIT
#include "openswithoutwaiting.h"

#include <QDir>

#include <windows.h>

bool OpensWithoutWaiting(const QString &fileName)
{
    // A program that holds the file without sharing it makes the open fail at once; the file is
    // shared with every other use meanwhile, so the look disturbs no one.
    const QString path = QDir::toNativeSeparators(fileName);
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
