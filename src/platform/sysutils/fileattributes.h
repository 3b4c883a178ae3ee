// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

// Gives the open file `fd`, new, what makes the file `old` (at `oldPath`) the user's: its owner,
// group and mode, then whatever extended attributes (access lists, labels, notes) the system
// lets it copy. False when the owner, group or mode cannot be given: the new file could not take
// the old one's place without changing who may use it.
bool GiveFileAttributes(int fd, const struct stat &old, const char *oldPath);
