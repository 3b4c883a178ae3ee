// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>

class QDialog;

// Holds the user's input (mouse, wheel, keys) from the moment `dialog` is answered until the
// command that ran it is back in the event loop, and then lets it be handled, in order and
// before any newer input, where it would have gone had the dialog already been gone: the window
// under the pointer, the window with the focus. What the window system has queued when the
// dialog is answered is handled in the same pass, still inside the dialog's loop: a click given
// right behind the key that answers it would reach the dialog's last list of completions and be
// lost with it, or, once that list is closed, run its command inside the dialog's loop, before
// the command that ran the dialog has done its work. Input is never handled inside the command.
//
//   QFileDialog dialog;
//   const HeldInput held(dialog);   // before exec()
//   dialog.exec();                  // input held from the answer on
//   ...                             // the command's work; held input is handled once it is over
class HeldInput
{
public:
    explicit HeldInput(QDialog &dialog);
    ~HeldInput();

    HeldInput(const HeldInput &) = delete;
    HeldInput &operator=(const HeldInput &) = delete;

private:
    bool m_holding = false;
    // To the dialog's answer; let go with the guard, whose dialog may outlive it.
    QMetaObject::Connection m_answered;
};
