// SPDX-License-Identifier: MIT
#include "windowsfile.h"

#include <io.h>

#include <fcntl.h>

// Passes files between Windows handles and C descriptors, and sorts the outcome of opening or
// creating one into plain answers. Once descriptorOf succeeds, the handle belongs to the
// descriptor, and closing that closes both.
int descriptorOf(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd < 0)
        CloseHandle(file);
    return fd;
}

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool opensShared(const std::wstring &name, DWORD access)
{
    const HANDLE file
        = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

SaveCalls::Attempt lastAttempt(bool made)
{
    if (made)
        return SaveCalls::Attempt::Made;
    // Read straight after the failed attempt, before another system call can replace it;
    // descriptorOf returns -1 for an invalid handle without making one.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
        ? SaveCalls::Attempt::NameTaken
        : SaveCalls::Attempt::Failed;
}
