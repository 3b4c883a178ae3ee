// SPDX-License-Identifier: MIT
#pragma once

class QDialog;

// Takes an answered dialog off the screen, with any list it still shows, before the command that
// ran it goes on, rather than once the command is over: a list of completions left open holds
// the mouse, so that a click given while a long load runs would reach it, and be lost with it,
// instead of the window under the pointer, which gets it once the command is over.
void takeOffScreen(QDialog &dialog);
