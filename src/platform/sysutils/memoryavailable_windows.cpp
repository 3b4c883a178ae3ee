// SPDX-License-Identifier: MIT
#include "memoryavailable.h"

#include <windows.h>

bool memoryAvailable(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    // Committed, so that the system counts it against the memory it has to promise.
    void *memory = ::VirtualAlloc(nullptr, SIZE_T(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory)
        return false;
    ::VirtualFree(memory, 0, MEM_RELEASE);
    return true;
}
