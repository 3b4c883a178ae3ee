// SPDX-License-Identifier: MIT
#include "filecommand.h"

#include "filedialogdriver.h"
#include "messageboxwatch.h"
#include "modal.h"

#include <QFileDialog>
#include <QTest>

// Runs commands whose dialogs are modal, by handing Modal::whenOpen a handler for the dialog first
// and only then clicking the button that opens it. A MessageBoxWatch made before the click
// supplies the text returned at the end.
void confirmNextFileDialog(const QString &name, const std::function<void()> &afterDialog)
{
    Modal::whenOpen([=](QWidget *window) {
        QFileDialog *dialog = FileDialogDriver::fileDialog(window);
        FileDialogDriver::confirmName(dialog, name);
        // On failure QVERIFY returns from this lambda alone, so `afterDialog` is skipped.
        QVERIFY(!dialog->isVisible());
        if (afterDialog)
            afterDialog();
    });
}

QString runFileCommand(QWidget *button, const QString &name,
                       const std::function<void()> &afterDialog)
{
    const MessageBoxWatch watch;
    // A null name registers no handler; an empty but non-null one still does.
    if (!name.isNull())
        confirmNextFileDialog(name, afterDialog);
    Modal::click(button);
    return watch.text();
}

QString cancelFileCommand(QWidget *button, const std::function<void(QFileDialog *)> &look)
{
    const MessageBoxWatch watch;
    Modal::whenOpen([look](QWidget *window) {
        QFileDialog *dialog = FileDialogDriver::fileDialog(window);
        if (look)
            look(dialog);
        FileDialogDriver::cancel(dialog);
    });
    Modal::click(button);
    return watch.text();
}
