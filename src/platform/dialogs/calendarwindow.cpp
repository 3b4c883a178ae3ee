// SPDX-License-Identifier: MIT
#include "calendarwindow.h"

#include "dialogs/calendaraccessible.h"
#include "dialogs/qtdialogparts.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace {

constexpr int stripHeight = 32;
constexpr int stripMargin = 4;
constexpr int minButtonWidth = 75;
constexpr int captionPadding = 16;

int buttonWidth(const QPushButton *button, int calendarWidth)
{
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    const int wanted = button->fontMetrics().horizontalAdvance(caption) + captionPadding;
    return std::min(std::max(wanted, minButtonWidth), calendarWidth / 2);
}

} // namespace

CalendarWindow::CalendarWindow(const QString &title, const QDate &date, const QString &okCaption,
                               const QString &cancelCaption, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    // Before the calendar exists, so that screen readers never see its day grid unnamed.
    installCalendarAccessibility();
    m_calendar = new QCalendarWidget(this);
    setWindowTitle(title);

    m_calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    m_calendar->setNavigationBarVisible(true);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    m_calendar->setCurrentPage(m_calendar->selectedDate().year(),
                               m_calendar->selectedDate().month());
    // Names for the controls of the calendar's title that show only an arrow or a number.
    const std::pair<const QtDialogPart &, QString> unnamed[] = {
        {QtDialogParts::calendarPreviousMonth, tr("Previous month")},
        {QtDialogParts::calendarNextMonth, tr("Next month")},
        {QtDialogParts::calendarYearEdit, tr("Year")},
    };
    for (const auto &[part, name] : unnamed) {
        if (auto *control = findQtDialogPart<QWidget>(m_calendar, part))
            control->setAccessibleName(name);
    }
    const QSize calendarSize = m_calendar->sizeHint();
    m_calendar->setGeometry(0, 0, calendarSize.width(), calendarSize.height());

    auto *strip = new QFrame(this);
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    strip->setGeometry(0, calendarSize.height(), calendarSize.width(), stripHeight);

    auto *ok = new QPushButton(okCaption, strip);
    auto *cancel = new QPushButton(cancelCaption, strip);
    ok->setDefault(true);
    const int buttonHeight = stripHeight - 2 * stripMargin;
    const int okWidth = buttonWidth(ok, calendarSize.width());
    ok->setGeometry(calendarSize.width() - stripMargin - okWidth, stripMargin, okWidth,
                    buttonHeight);
    cancel->setGeometry(stripMargin, stripMargin, buttonWidth(cancel, calendarSize.width()),
                        buttonHeight);

    setFixedSize(calendarSize.width(), calendarSize.height() + stripHeight);

    connect(ok, &QPushButton::clicked, this, [this] { acceptDay(m_calendar->selectedDate()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the day grid, or a date typed into the calendar.
    connect(m_calendar, &QCalendarWidget::activated, this, &CalendarWindow::acceptDay);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) { m_clickedDay = day; });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
            [this] { announceCalendarPage(m_calendar); });

    if (auto *grid
        = findQtDialogPart<QAbstractItemView>(m_calendar, QtDialogParts::calendarDayGrid)) {
        m_dayView = grid->viewport();
        m_dayView->installEventFilter(this);
    }

    m_calendar->setFocus();
}

bool CalendarWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dayView) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The grid reports the day under a release through `clicked`; anything else (the
            // row of day names) leaves no day behind.
            m_clickedDay = QDate();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The grid holds the days and the row of their names (no week numbers): a day
            // accepts that day, the row of names the day selected, as OK does.
            acceptDay(m_clickedDay.isValid() ? m_clickedDay : m_calendar->selectedDate());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CalendarWindow::acceptDay(QDate day)
{
    m_chosen = day;
    accept();
}

void CalendarWindow::showEvent(QShowEvent *event)
{
    // Placed once the window exists, when its frame is known.
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}
