// SPDX-License-Identifier: MIT
#pragma once

// The exit code when there is no display to show the window on (Linux and the like; a Windows
// session always has its desktop).
constexpr int NoDisplayExitCode = 69;

// Watches Qt's start of the window system, which aborts the process when it finds no display to
// connect to, or no platform plugin of the name asked for (QT_QPA_PLATFORM). From
// WatchWindowSystemStart to EndWindowSystemStartWatch, such a failure instead prints one line on
// stderr, naming the display that was asked for, or the plugin that is missing and those there
// are, and ends the process with NoDisplayExitCode. Qt's messages of the start are held back
// meanwhile: they are passed on when the start succeeds and dropped when it fails, so the one line
// stands alone. On Windows there is nothing to watch, and both do nothing.
void WatchWindowSystemStart(const char *programPath);
void EndWindowSystemStartWatch();
