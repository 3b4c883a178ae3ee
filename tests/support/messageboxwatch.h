// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTimer>
#include <functional>

class QMessageBox;

// Answers every message box that opens while it lives, as a user would, and keeps what the last
// one showed. Create it before the action that shows the box.
class MessageBoxWatch
{
public:
    // Answers that are no button's text.
    static inline const QString EscapeKey = QStringLiteral("Esc");
    static inline const QString CloseBox = QStringLiteral("Close");

    // `answer` is the text of the button to click, EscapeKey or CloseBox.
    explicit MessageBoxWatch(const QString &answer = QStringLiteral("&OK"));

    // Runs `seen` on each box as it shows, before it is answered.
    void onShown(std::function<void(QMessageBox *)> seen) { m_seen = std::move(seen); }

    // How many boxes were answered.
    int count() const { return m_count; }
    // The last box's text, or a null text when none showed.
    QString text() const { return m_text; }
    // Whether the wait cursor was still up while the last box showed.
    bool waitCursorWhileShown() const { return m_waitCursor; }

private:
    void answer(QMessageBox *box);

    QTimer m_timer;
    QString m_answer;
    std::function<void(QMessageBox *)> m_seen;
    int m_count = 0;
    QString m_text;
    bool m_waitCursor = false;
};

// The text of the box the error report shows for `message`.
QString errorReport(const QString &message);
