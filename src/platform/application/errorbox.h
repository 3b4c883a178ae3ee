// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The error box of the default error report: the message, then the choice to go on or to end the
// program. Returns true for OK (go on), false for Cancel, Esc or the close button.
bool showErrorBox(const QString &title, const QString &message);

// The box text, with its carriage returns as the report writes them.
QString errorBoxText(const QString &message);

// The simple message box: the text unchanged, one OK button that Enter, Esc and the close button
// also press. ShowMessage (application.h) shows it with the application title.
void showMessageBox(const QString &title, const QString &text);
