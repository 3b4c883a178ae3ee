// SPDX-License-Identifier: MIT
#pragma once

// Whether the open file `fd` lies on one of the kernel's own file systems (/proc, /sys and the
// like), whose files' content and size the kernel makes up as they are read: such a file holds
// no content that could be copied aside and put back, and writing it gives the kernel orders.
// False where the system cannot tell.
bool sizeMadeUpByKernel(int fd);
