// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Runs a file command as a user would: clicks its button and, unless `name` is null, types
// `name` into the file dialog that opens, confirms it and, once the dialog has closed, runs
// `afterDialog`. Returns, once the command has ended, the text of the message box it showed,
// answered with OK, or a null text when it showed none.
QString runFileCommand(QWidget *button, const QString &name = {},
                       const std::function<void()> &afterDialog = {});

// Types `name` into the next file dialog that opens and confirms it; once the dialog has closed,
// runs `afterDialog`. For a command run with a MessageBoxWatch of the test's own.
void confirmNextFileDialog(const QString &name, const std::function<void()> &afterDialog = {});

// Clicks the button, lets `look` see the file dialog that opens, then cancels it. Returns the
// text of a box the command showed after all, or a null text.
QString cancelFileCommand(QWidget *button, const std::function<void(QFileDialog *)> &look = {});
