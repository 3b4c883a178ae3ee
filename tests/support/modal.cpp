// SPDX-License-Identifier: MIT
#include "modal.h"

#include "forms/formreader.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace Modal {

namespace {

// A step of whenOpen waiting for its window.
struct Waiting
{
    QPointer<QObject> watcher;
    std::shared_ptr<bool> seen;
};

// The steps of whenOpen whose window has not yet opened.
QList<Waiting> &waiting()
{
    static QList<Waiting> steps;
    return steps;
}

// The windows steps are acting on just now, which nothing else may close.
QList<QPointer<QWidget>> &inSteps()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool fail(const QString &why)
{
    return QTest::qVerify(false, "Modal", qPrintable(why), __FILE__, __LINE__);
}

// How long a window may stay open with no step acting on it before the test fails.
constexpr int unansweredMs = 20000;

} // namespace

QObject *when(std::function<bool()> condition, std::function<void()> step, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    constexpr int interval = 10;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const bool met = condition();
        *waited += interval;
        if (!met && *waited <= timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        // The step may run event loops of its own, in which the timer and this lambda go.
        const std::function<void()> run = step;
        if (met)
            run();
        else
            qWarning("Modal::when: the awaited moment never came");
    });
    timer->start(interval);
    return timer;
}

QObject *whenOpen(std::function<void(QWidget *)> step, int timeoutMs)
{
    QWidget *before = QApplication::activeModalWidget();
    auto opened = [before] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != before && modal->isVisible() ? modal : nullptr;
    };
    auto seen = std::make_shared<bool>(false);
    QObject *watcher
        = when([opened] { return opened() != nullptr; },
               [opened, step, seen] {
                   *seen = true;
                   QPointer<QWidget> window = opened();
                   if (!window) {
                       fail("the window closed before the test could act on it");
                       return;
                   }
                   inSteps().append(window);
                   activate(window);
                   step(window);
                   inSteps().removeAll(window);
                   if (window && window->isVisible()) {
                       fail("the test left the window \"" + window->windowTitle() + "\" open");
                       dismiss(window);
                   }
               },
               timeoutMs);
    waiting().append({watcher, seen});
    return watcher;
}

void dismiss(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        // The default button lets the program go on; any other way out of the error report
        // would end it.
        if (QAbstractButton *button
            = box->defaultButton() ? box->defaultButton() : box->escapeButton()) {
            button->click();
            return;
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

bool activate(QWidget *window)
{
    window->activateWindow();
    // Not QTest::qWaitForWindowActive: to it a dialog is active as soon as its owner is, though
    // keys still go to the owner.
    const bool active
        = QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    return QTest::qVerify(
        active, "QApplication::activeWindow() == window",
        qPrintable("the window \"" + window->windowTitle() + "\" never became the active window"),
        __FILE__, __LINE__);
}

bool handleQueuedEvents()
{
    // Queued behind everything queued so far; shared, as it may come after a timeout.
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qVerify(QTest::qWaitFor([reached] { return *reached; }), "handleQueuedEvents()",
                          "the queued events were not handled in time", __FILE__, __LINE__);
}

void click(QWidget *button)
{
    // A window that stays open with no step acting on it (a box nobody answers, a dialog the
    // test did not expect) would keep the click from ever returning.
    QTimer guard;
    QPointer<QWidget> unanswered;
    int openMs = 0;
    QObject::connect(&guard, &QTimer::timeout, &guard, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || inSteps().contains(modal) || modal != unanswered) {
            unanswered = modal;
            openMs = 0;
            return;
        }
        openMs += guard.interval();
        if (openMs >= unansweredMs) {
            fail("the window \"" + modal->windowTitle()
                 + "\" stayed open with nobody to answer it");
            dismiss(modal);
        }
    });
    guard.start(100);
    const QList<Waiting> before = waiting();
    QTest::mouseClick(button, Qt::LeftButton);
    guard.stop();
    // The click has run its command to the end: a step still waiting for its window will never
    // see it, as it never opened or closed before the test could act on it.
    for (const Waiting &step : before) {
        if (*step.seen)
            continue;
        fail("the window the test waited for never opened, or closed before the test could act "
             "on it");
        delete step.watcher;
        *step.seen = true;
    }
    waiting().removeIf([](const Waiting &step) { return *step.seen || !step.watcher; });
}

TL4_5_Tulimov_Form1 *freshMainForm()
{
    // Each test gets a form in its first state, as a new run of the program would.
    delete L4_5_Tulimov_Form1;
    L4_5_Tulimov_Form1 = nullptr;
    auto *form = new TL4_5_Tulimov_Form1();
    ReadFormDescriptions(form);
    L4_5_Tulimov_Form1 = form;
    form->show();
    (void)QTest::qWaitForWindowExposed(form);
    return form;
}

} // namespace Modal
