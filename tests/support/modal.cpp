// SPDX-License-Identifier: MIT
#include "modal.h"

#include "forms/formreader.h"
#include "unit1.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

namespace Modal {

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
    return when([opened] { return opened() != nullptr; },
                [opened, step] {
                    QWidget *window = opened();
                    activate(window);
                    step(window);
                },
                timeoutMs);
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
    QTest::mouseClick(button, Qt::LeftButton);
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
