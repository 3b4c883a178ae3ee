// A small program for the frame tests whose results are exit codes: each scenario runs the
// program's own start-up or error report and lets a timer answer the box as a user would.

#include "application/application.h"
#include "forms/form.h"
#include "forms/formreader.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// A form class for which no description is stored.
class TUndescribedForm : public TForm
{
    Q_OBJECT
};

TUndescribedForm *UndescribedForm = nullptr;

// Answers the next message box with `answer`: a button's text, "Esc" or "Close".
void answerNextBox(const QString &answer)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        const QString text = box->text().replace(u'\n', u' ');
        std::printf("box: %s\n", qPrintable(box->windowTitle() + u'|' + text));
        std::fflush(stdout);
        if (answer == QLatin1String("Esc")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == QLatin1String("Close")) {
            box->close();
        } else {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        }
    });
    timer->start(10);
}

// Throws from inside an event handler of the running loop.
void failSoon(const std::function<void()> &failure)
{
    QTimer::singleShot(0, qApp, failure);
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

    const int code = application.Main([&] {
        RequireDerivedFormResource = true;
        Application->Initialize();
        if (scenario == QLatin1String("undescribed")) {
            answerNextBox(answer);
            Application->CreateForm(UndescribedForm);
            return;
        }
        Application->CreateForm(L4_5_Tulimov_Form1);
        if (scenario == QLatin1String("close")) {
            // The user closes the main window once it is up.
            QTimer::singleShot(50, L4_5_Tulimov_Form1, [] { L4_5_Tulimov_Form1->close(); });
        } else if (scenario == QLatin1String("altf4")) {
            QTimer::singleShot(50, L4_5_Tulimov_Form1, [] {
                QCloseEvent event;
                QApplication::sendEvent(L4_5_Tulimov_Form1->windowHandle(), &event);
            });
        } else if (scenario == QLatin1String("fail")) {
            // A failing command; after the user's answer the program, if still running, says so.
            answerNextBox(answer);
            failSoon([] { throw EFOpenError(QStringLiteral("/tmp/x.txt")); });
            QTimer::singleShot(100, L4_5_Tulimov_Form1, [] {
                if (!QApplication::activeModalWidget()) {
                    std::printf("still running\n");
                    std::fflush(stdout);
                    L4_5_Tulimov_Form1->close();
                }
            });
        } else if (scenario == QLatin1String("nested")) {
            // A second failure while the first report is open.
            failSoon([] { throw Exception(QStringLiteral("first")); });
            QTimer::singleShot(100, qApp, [] { throw Exception(QStringLiteral("second")); });
        }
        Application->Run();
        std::printf("loop ended\n");
        std::fflush(stdout);
    });
    std::printf("exit %d, form %s\n", code, L4_5_Tulimov_Form1 || UndescribedForm ? "set" : "nil");
    return code;
}

#include "framechild.moc"
