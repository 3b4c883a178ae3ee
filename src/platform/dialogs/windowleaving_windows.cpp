// SPDX-License-Identifier: MIT
#include "windowleaving.h"

// Windows takes a hidden window and its frame off the screen before hiding returns.
WindowLeaving::WindowLeaving(const QWidget &) {}

void WindowLeaving::waitUntilGone() const {}
