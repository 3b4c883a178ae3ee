// SPDX-License-Identifier: MIT
#include "filesizelimit.h"

// Windows ends no process for the size of what it writes: a write beyond a quota or the room on
// the disk fails with an error, as the save expects.
void keepRunningPastFileSizeLimit() {}
