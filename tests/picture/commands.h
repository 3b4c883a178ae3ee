#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Runs a command as a user would: clicks its button and, unless `name` is null, types `name`
// into the file dialog that opens, confirms it and, once the dialog has closed, runs
// `afterDialog`. Returns the text of the error box the command then shows, answered with OK, or
// a null text when it shows none.
QString runFileCommand(QWidget *button, const QString &name = {},
                       const std::function<void()> &afterDialog = {});

// Clicks the button and cancels its file dialog.
void cancelFileCommand(QWidget *button);

// The error box text the error report shows for `message`.
QString errorReport(const QString &message);
