// SPDX-License-Identifier: MIT
#include "filesizelimit.h"

#include <csignal>

void keepRunningPastFileSizeLimit()
{
    // Ignored, the signal leaves the write to fail with EFBIG.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}
