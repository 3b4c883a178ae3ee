// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TMemo;

// A long day of editing on the loaded text of the file at `path`, each figure against the
// text's own size:
//   edits:      `count` one-character edits at random places, typed characters and deletions in
//               turn, made on the text store and its undo history as the text area's edit path
//               makes them: the time per edit, and the heap held after them / the text's size
//               (and after the load, before them); then a few of the same edits sent to Memo1,
//               whose view moves to each place, for their time with the view's
//   delete all: Ctrl+A, Delete and Ctrl+Z sent to Memo1, each with its repaint: peak memory
//               growth / the file's size, and the time of each key
void benchEdits(TMemo *memo, const QString &path, int count);
void benchDeleteAll(TMemo *memo, const QString &path);
