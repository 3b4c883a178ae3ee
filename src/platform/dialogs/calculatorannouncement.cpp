// SPDX-License-Identifier: MIT
#include "calculatorannouncement.h"

#include <QAccessibleObject>
#include <QGuiApplication>

namespace {

// Speaks a text through an accessible object that has no widget. announce() stores the text and
// raises a show event; Qt then gets the object's interface from the factory, and its name is read
// back from the stored text. The factory must be installed before the first event, which the
// constructor sees to.
class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(CalculatorAnnouncement *announcement)
        : QAccessibleObject(announcement)
    {}

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? announcement()->text() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    CalculatorAnnouncement *announcement() const
    {
        return static_cast<CalculatorAnnouncement *>(object());
    }
};

QAccessibleInterface *announcementAccessible(const QString &className, QObject *object)
{
    // Null for other classes leaves them to the other factories.
    if (className == QLatin1String("CalculatorAnnouncement"))
        return new AnnouncementAccessible(static_cast<CalculatorAnnouncement *>(object));
    return nullptr;
}

} // namespace

CalculatorAnnouncement::CalculatorAnnouncement(QObject *parent)
    : QObject(parent)
{
    // The static's initialiser runs once, so later announcements do not install the factory again.
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(announcementAccessible), true);
}

void CalculatorAnnouncement::announce(const QString &text)
{
    // Stored before the event, because a listener may ask for the name while the event is
    // delivered.
    m_text = text;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
