// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

// What the calculator tells a screen reader as its display changes. The focus stays on the keys,
// and screen readers leave the changes of a label that has none unsaid; a notification that
// appears is spoken wherever the focus is. It shows nothing on screen: it is an accessible object
// of the application, outside the window's tree, so that a screen reader speaks the number
// without the window's name before it.
class CalculatorAnnouncement : public QObject
{
    Q_OBJECT

public:
    explicit CalculatorAnnouncement(QObject *parent);

    QString text() const { return m_text; }
    // Tells assistive technologies `text` as a notification that appears.
    void announce(const QString &text);

private:
    QString m_text;
};
