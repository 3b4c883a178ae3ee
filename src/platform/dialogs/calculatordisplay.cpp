// SPDX-License-Identifier: MIT
#include "calculatordisplay.h"

#include "text/accessibility/accessibletextattributes.h"
#include "text/accessibility/readonlyaccessibletext.h"

#include <QAccessibleWidget>

namespace {

// A read-only text: its value and its text are what the display shows.
class CalculatorDisplayAccessible : public QAccessibleWidget, public ReadOnlyAccessibleText
{
public:
    using ReadOnlyAccessibleText::text;

    explicit CalculatorDisplayAccessible(CalculatorDisplay *display)
        : QAccessibleWidget(display, QAccessible::StaticText)
    {}

    // The text interface is a second base class, so it has to be handed out explicitly; other
    // types are left to the widget's own interface.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the value is the number shown; the name stays the one given to the widget.
        return t == QAccessible::Value ? shown() : QAccessibleWidget::text(t);
    }

    // The text is right-aligned in the display's contents.
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        // The offset just past the last character has no rectangle either.
        if (offset < 0 || offset >= text.size())
            return QRect();
        const QFontMetrics metrics = label()->fontMetrics();
        // contentsRect() still includes the label's margin, so it is taken off both sides.
        const QRect contents
            = label()->contentsRect().adjusted(label()->margin(), 0, -label()->margin(), 0);
        // QRect::right() is the last pixel inside, hence the + 1. With contents 100 wide from 0, a
        // text 30 wide and 10 before the character, left is 99 + 1 - 30 + 10 = 80.
        const int left = contents.right() + 1 - metrics.horizontalAdvance(text)
            + metrics.horizontalAdvance(text.left(offset));
        const QRect local(left, contents.top(), metrics.horizontalAdvance(text.at(offset)),
                          contents.height());
        // Only the corner is mapped to the screen; the size stays as measured.
        return QRect(label()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point))
                return offset;
        }
        // The point lies beside the text, for instance in the empty space to its left.
        return -1;
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        return accessibleTextAttributesAt(label(), offset, characterCount(), startOffset,
                                          endOffset);
    }

protected:
    QString readText() const override { return shown(); }

private:
    QLabel *label() const { return static_cast<QLabel *>(widget()); }
    QString shown() const { return label()->text(); }
};

QAccessibleInterface *displayAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("CalculatorDisplay"))
        return new CalculatorDisplayAccessible(static_cast<CalculatorDisplay *>(object));
    return nullptr;
}

} // namespace

CalculatorDisplay::CalculatorDisplay(QWidget *parent)
    : QLabel(parent)
{
    // Installed once, and before the name is set below: naming a widget can make a screen reader
    // ask for its interface and keep what it gets.
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(displayAccessible), true);
    setAccessibleName(tr("Display"));
}

void CalculatorDisplay::setValueText(const QString &text)
{
    // Taken before setText(), since the event reports the removed text as well as the new one.
    const QString old = this->text();
    // An unchanged number raises no event, so it is not reported again.
    if (text == old)
        return;
    setText(text);
    // Position 0 with both full texts reports the whole line as replaced. It is sent after
    // setText(), so a reader that asks back finds the new number.
    QAccessibleTextUpdateEvent textChanged(this, 0, old, text);
    QAccessible::updateAccessibility(&textChanged);
}
