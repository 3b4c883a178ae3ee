// SPDX-License-Identifier: MIT
#pragma once

#include "sysutils/datetime.h"

#include <QObject>
#include <QString>

// The calendar dialog component: the day chosen last, as a day number (days from 30 Dec 1899).
class TCalendarDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Date MEMBER Date)
    Q_PROPERTY(QString OKCaption MEMBER OKCaption)
    Q_PROPERTY(QString CancelCaption MEMBER CancelCaption)
    Q_PROPERTY(QString Title MEMBER Title)

public:
    explicit TCalendarDialog(QObject *owner = nullptr);

    // Shows a new calendar window, centred over the main window and opened on Date, until the
    // user accepts or cancels. True when a day was accepted: Date then holds it, a whole day.
    bool Execute();

    TDateTime Date;
    QString OKCaption = QStringLiteral("&OK");
    QString CancelCaption = QStringLiteral("Cancel");
    QString Title = QStringLiteral("Select a date");
};
