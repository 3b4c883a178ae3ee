// SPDX-License-Identifier: MIT
#include "memoryavailable.h"

#include <sys/mman.h>

bool memoryAvailable(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    // Writable and private, so that the system counts it as memory the process may fill, against
    // its address-space limit and the memory it has to promise.
    void *memory = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    ::munmap(memory, size_t(bytes));
    return true;
}
