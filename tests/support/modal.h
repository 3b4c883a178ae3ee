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
// keys reach it. `step` should close the window before it checks anything, so that a failed
// check cannot leave the window open.
QObject *whenOpen(std::function<void(QWidget *)> step, int timeoutMs = 10000);

// Makes `window` the active window and waits until the window system says it is; fails the
// running test when it never becomes active. Keys typed before that go to the window that
// had the focus.
bool activate(QWidget *window);

// Returns once every event queued so far has been handled, so that whatever a user action set
// going through the event queue has happened; fails the running test when that takes too long.
bool handleQueuedEvents();

// Clicks `button` (inside the test: runs any dialog it opens through whenOpen first).
void click(QWidget *button);

// The new L4_5_Tulimov_Form1 built from its description and shown, replacing the last one.
TL4_5_Tulimov_Form1 *freshMainForm();

} // namespace Modal
