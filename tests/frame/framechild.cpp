// SPDX-License-Identifier: MIT
// A small program for the frame tests whose results are exit codes: each scenario runs the
// program's own start-up or error report and answers its box as a user would.

#include "application/application.h"
#include "forms/form.h"
#include "forms/formreader.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {

// A form class for which no description is stored.
class TUndescribedForm : public TForm
{
    Q_OBJECT
};

TUndescribedForm *UndescribedForm = nullptr;

// Throws from inside an event handler of the running loop.
void failSoon(const std::function<void()> &failure)
{
    QTimer::singleShot(0, qApp, failure);
}

// Answers the message boxes with `answer`, a button's text, "Esc" or "Close", printing each.
std::unique_ptr<MessageBoxWatch> answerBoxes(const QString &answer)
{
    auto watch = std::make_unique<MessageBoxWatch>(answer);
    watch->onShown([](QMessageBox *box) {
        const QString text = box->text().replace(u'\n', u' ');
        std::printf("box: %s\n", qPrintable(box->windowTitle() + u'|' + text));
        std::fflush(stdout);
    });
    return watch;
}

// Whether the main window is up: shown, and drawn by the window system.
bool mainWindowUp()
{
    return L4_5_Tulimov_Form1 && L4_5_Tulimov_Form1->windowHandle()
        && L4_5_Tulimov_Form1->windowHandle()->isExposed();
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString answer = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("&OK");

    if (scenario == QLatin1String("title")) {
        std::printf("%s\n", qPrintable(Application->Title()));
        return 0;
    }

    // Outlives the start-up, whose failure is reported after it.
    std::unique_ptr<MessageBoxWatch> watch;
    const int code = application.Main([&] {
        RequireDerivedFormResource = true;
        Application->Initialize();
        if (scenario == QLatin1String("undescribed")) {
            watch = answerBoxes(answer);
            Application->CreateForm(UndescribedForm);
            return;
        }
        Application->CreateForm(L4_5_Tulimov_Form1);
        if (scenario == QLatin1String("close")) {
            // The user closes the main window once it is up.
            Modal::when(mainWindowUp, [] { L4_5_Tulimov_Form1->close(); });
        } else if (scenario == QLatin1String("altf4")) {
            Modal::when(mainWindowUp, [] {
                QCloseEvent event;
                QApplication::sendEvent(L4_5_Tulimov_Form1->windowHandle(), &event);
            });
        } else if (scenario == QLatin1String("fail")) {
            // A failing command; once the user has answered, the program, if still running,
            // says so.
            watch = answerBoxes(answer);
            failSoon([] { throw EFOpenError(QStringLiteral("/tmp/x.txt")); });
            // Back in the main loop, out of the box's own, after the answer.
            Modal::when(
                [&] { return watch->count() > 0 && QThread::currentThread()->loopLevel() == 1; },
                [] {
                    std::printf("still running\n");
                    std::fflush(stdout);
                    L4_5_Tulimov_Form1->close();
                });
        } else if (scenario == QLatin1String("nested")) {
            // A second failure while the first report is open.
            failSoon([] { throw Exception(QStringLiteral("first")); });
            Modal::when(
                [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
                [] { throw Exception(QStringLiteral("second")); });
        }
        Application->Run();
        std::printf("loop ended\n");
        std::fflush(stdout);
    });
    std::printf("exit %d, form %s\n", code, L4_5_Tulimov_Form1 || UndescribedForm ? "set" : "nil");
    return code;
}

#include "framechild.moc"
