#include "modal.h"

#include "unit1.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace Modal {

QObject *whenOpen(std::function<void(QWidget *)> step, int timeoutMs)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    constexpr int interval = 10;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
            return;
        }
        *waited += interval;
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("Modal::whenOpen: no modal window opened");
        }
    });
    timer->start(interval);
    return timer;
}

QString answerMessageBox(const std::function<void()> &action, const QString &button)
{
    auto text = std::make_shared<QString>();
    const QPointer<QObject> watcher = whenOpen([=](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (!box)
            return;
        *text = box->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
    });
    action();
    delete watcher.data();
    return *text;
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
    form->InitInheritedComponent();
    L4_5_Tulimov_Form1 = form;
    form->show();
    (void)QTest::qWaitForWindowExposed(form);
    return form;
}

} // namespace Modal
