// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The window of one calendar dialog run: a month calendar over a strip holding the cancel button
// at the left and the OK button at the right. The OK button, Enter or a double-click on a day
// accepts; the cancel button, Esc or the close box cancels.
class CalendarWindow : public QDialog
{
    Q_OBJECT

public:
    CalendarWindow(const QString &title, const QDate &date, const QString &okCaption,
                   const QString &cancelCaption, QWidget *owner);

    // The accepted day; valid once the window was accepted.
    QDate chosenDate() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void acceptDay(QDate day);

    QCalendarWidget *m_calendar = nullptr;
    QWidget *m_dayView = nullptr;
    QDate m_chosen;
    // The day the last click in the day grid landed on, as it was when clicked: a click on a day
    // of the neighbouring month turns the page, and the double-click must still take that day.
    QDate m_clickedDay;
};
