#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QMessageBox;
class TL4_5_Tulimov_Form1;

// Drives the modal dialogs a user action opens, from inside their own event loops.
namespace Modal {

// Runs `step` on the next modal window that opens (one that is not open yet), then returns
// at once; `step` runs later, when that window is up. The returned watcher can be deleted to
// stop waiting. `step` should close the window before it checks anything, so that a failed
// check cannot leave the window open.
QObject *whenOpen(std::function<void(QWidget *)> step, int timeoutMs = 10000);

// Performs `action` (a click that opens a message box), presses the button whose text is
// `button` in it and returns the box's text. Returns a null text when no box opened while
// `action` ran.
QString answerMessageBox(const std::function<void()> &action, const QString &button = "&OK");

// Clicks `button` (inside the test: runs any dialog it opens through whenOpen first).
void click(QWidget *button);

// The new L4_5_Tulimov_Form1 built from its description and shown, replacing the last one.
TL4_5_Tulimov_Form1 *freshMainForm();

} // namespace Modal
