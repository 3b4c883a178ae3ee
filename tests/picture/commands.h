#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Runs a picture command as a user would: clicks its button, types `name` into the file dialog
// that opens and confirms it. Returns the text of the error box the command then shows,
// answered with OK, or a null text when it shows none.
QString runFileCommand(QWidget *button, const QString &name);

// Clicks the button and cancels its file dialog.
void cancelFileCommand(QWidget *button);

// The error box text the error report shows for `message`.
QString errorReport(const QString &message);
