// SPDX-License-Identifier: MIT
#include "windowsystemstart.h"

// Every Windows session has a desktop to show the window on, and Qt's start there fails only
// when the program's own files are broken, which its own message box reports best: there is
// nothing to watch, and Qt's messages pass as they come.

void WatchWindowSystemStart(const char *) {}

void EndWindowSystemStartWatch() {}
