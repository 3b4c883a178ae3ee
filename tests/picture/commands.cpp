#include "commands.h"

#include "../text/filedialogdriver.h"
#include "application/errorbox.h"
#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

QString runFileCommand(QWidget *button, const QString &name,
                       const std::function<void()> &afterDialog)
{
    QString report;
    // Watches for the error box until the command ends.
    QTimer boxWatch;
    boxWatch.setInterval(10);
    QObject::connect(&boxWatch, &QTimer::timeout, &boxWatch, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        report = box->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QLatin1String("&OK"))
                b->click();
        }
    });
    boxWatch.start();
    if (!name.isNull()) {
        Modal::whenOpen([&](QWidget *window) {
            QFileDialog *dialog = FileDialogDriver::fileDialog(window);
            // Typing goes to the name box only once the dialog is the active window; before
            // that the file selected in the list would win over the typed name.
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            FileDialogDriver::confirmName(dialog, name);
            QVERIFY(!dialog->isVisible());
            if (afterDialog)
                afterDialog();
        });
    }
    Modal::click(button);
    return report;
}

void cancelFileCommand(QWidget *button)
{
    Modal::whenOpen(
        [](QWidget *window) { FileDialogDriver::cancel(FileDialogDriver::fileDialog(window)); });
    Modal::click(button);
}

QString errorReport(const QString &message)
{
    // The report ends every message with a full stop.
    const QString sentence = message.endsWith(u'.') ? message : message + u'.';
    return ErrorBoxText(sentence).replace(u'\r', u'\n');
}
