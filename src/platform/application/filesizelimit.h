// SPDX-License-Identifier: MIT
#pragma once

// Makes a write past the system's limit on file sizes (ulimit -f) fail as a full disk does,
// with an error the save reports, the old content put back. By default POSIX systems end the
// process at such a write (SIGXFSZ), without a word, taking the unsaved text with it. Windows
// has no such limit, and there it does nothing.
void keepRunningPastFileSizeLimit();
