// SPDX-License-Identifier: MIT
#pragma once

// Gives the test program what a desktop session gives a program, whatever its caller's
// environment: a runtime folder of its own (XDG_RUNTIME_DIR), private and removed at the end, so
// that neither Qt nor the system's libraries add lines of their own about a missing one and no
// test shares the user's. Called before the application object is made.
void prepareTestEnvironment();
