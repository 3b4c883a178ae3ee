// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class TL4_5_Tulimov_Form1;

// Drives the modal dialogs a user action opens, from inside their own event loops.
namespace Modal {

// Runs `step` once `condition` holds, checking it as events are handled, then returns at once;
// gives up with a warning after `timeoutMs`. The returned watcher can be deleted to stop waiting.
QObject *when(std::function<bool()> condition, std::function<void()> step, int timeoutMs = 10000);

// Runs `step` on the next modal window that opens (one that is not open yet), then returns at
// once; `step` runs later, when that window is up and has become the active window, so that
// keys reach it. `step` should close the window before it checks anything; a window it leaves
// open fails the test and is dismissed. A click (below) after which the step never ran, as its
// window never opened or closed before the test could act on it, fails the test at once.
QObject *whenOpen(std::function<void(QWidget *)> step, int timeoutMs = 10000);

// Closes `window` the way that lets the program go on: a message box by its default button, a
// dialog by rejecting it. For a window the test cannot answer as it meant to, so that the command
// that opened it returns and the test fails now, not when its time runs out.
void dismiss(QWidget *window);

// Makes `window` the active window and waits until the window system says it is; fails the
// running test when it never becomes active. Keys typed before that go to the window that
// had the focus.
bool activate(QWidget *window);

// Returns once every event queued so far has been handled, so that whatever a user action set
// going through the event queue has happened; fails the running test when that takes too long.
bool handleQueuedEvents();

// Clicks `button` (inside the test: runs any dialog it opens through whenOpen first). A window
// that stays open 20 s with no step acting on it fails the test and is dismissed, so the click
// always returns.
void click(QWidget *button);

// The new L4_5_Tulimov_Form1 built from its description and shown, replacing the last one.
TL4_5_Tulimov_Form1 *freshMainForm();

} // namespace Modal
