// SPDX-License-Identifier: MIT
#include "messageboxwatch.h"

#include "application/errorbox.h"
#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <algorithm>

MessageBoxWatch::MessageBoxWatch(const QString &answer)
    : m_answer(answer)
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            this->answer(box);
    });
    m_timer.start(10);
}

void MessageBoxWatch::answer(QMessageBox *box)
{
    // Answering may wait for the box or end the program: no second look meanwhile.
    m_timer.stop();
    m_text = box->text();
    m_waitCursor = QApplication::overrideCursor() != nullptr;
    ++m_count;
    if (m_seen)
        m_seen(box);
    if (m_answer == EscapeKey) {
        Modal::activate(box);
        QTest::keyClick(box, Qt::Key_Escape);
    } else if (m_answer == CloseBox) {
        box->close();
    } else {
        const QList<QAbstractButton *> buttons = box->buttons();
        const auto named = std::find_if(buttons.cbegin(), buttons.cend(), [this](auto *button) {
            return button->text() == m_answer;
        });
        if (named == buttons.cend()) {
            // Closed, so that the command goes on and the test fails now rather than when its
            // time runs out; looking again would only count it twice.
            QTest::qVerify(false, "MessageBoxWatch",
                           qPrintable("the message box has no button \"" + m_answer + "\""),
                           __FILE__, __LINE__);
            Modal::dismiss(box);
            return;
        }
        (*named)->click();
    }
    m_timer.start();
}

QString errorReport(const QString &message)
{
    // The report ends every message with a full stop.
    const QString sentence = message.endsWith(u'.') ? message : message + u'.';
    return errorBoxText(sentence).replace(u'\r', u'\n');
}
