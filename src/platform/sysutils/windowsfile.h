// SPDX-License-Identifier: MIT
#pragma once

#include "sysutils/savecalls.h"

#include <string>
#include <windows.h>

// The C library's descriptors over Windows' handles, in binary mode: bytes go to and from the
// file exactly as they are. Windows only.

// A descriptor for `file`, -1 for none; the handle is closed when none can be had.
int descriptorOf(HANDLE file);
HANDLE handleOf(int fd);

// Whether the existing file `name` (as windowsName gives it) opens for `access` now, shared
// with every other use, so that the look disturbs no one: false when it cannot, as when another
// program holds it without sharing that use. Such an open never waits.
bool opensShared(const std::wstring &name, DWORD access);

// What an attempt to make a file that must be new came to, from `made` and the system's last
// error.
SaveCalls::Attempt lastAttempt(bool made);
