// SPDX-License-Identifier: MIT
#pragma once

class QDialog;
class WindowLeaving;

// Takes an answered dialog off the screen, with any list it still shows, before the command that
// ran it goes on, rather than once the command is over: a list of completions left open holds
// the mouse, so that a click given while a long load runs would reach it, and be lost with it,
// instead of the window under the pointer, which gets it once the command is over. What the
// dialog covered of the program's windows is on the screen again when it returns, though no
// event is handled: `leaving` is the dialog as it was looked at while it was still shown.
void takeOffScreen(QDialog &dialog, const WindowLeaving &leaving);
