// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TMemo;

// The primary selection of the loaded text of the file at `path`, on a window system that has
// one (run under an X server, QT_QPA_PLATFORM=xcb), each figure against the same keys with the
// selection copied into the primary selection at once, as the text area did before:
//   select all: Ctrl+A with its repaint: its time (median of `runs`) and its peak memory growth /
//               the file's size
//   extend:     Shift+Up with the whole text selected, each step with its repaint, as a key held
//               down sends it: the time of a step
//   delete all: Ctrl+A, Delete, Ctrl+Z, each with its repaint: peak memory growth / the file's
//               size
void benchPrimarySelection(TMemo *memo, const QString &path, int runs);
