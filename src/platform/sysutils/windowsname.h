// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>

// The name Windows' own file functions take for `fileName`: absolute, with backslashes, and in
// the long form (\\?\) where it is too long for the short one. Windows only.
std::wstring windowsName(const QString &fileName);

// Whether `fileName` lies in the system's device namespace (\\.\COM1, \\.\PhysicalDrive0,
// \\?\GLOBALROOT\...) rather than among files: such a name is never opened as a file.
bool namesWindowsDevice(const QString &fileName);
