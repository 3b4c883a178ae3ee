// SPDX-License-Identifier: MIT
#include "form.h"

#include "forms/captionfit.h"

#include <QAccessibleWidget>
#include <QCloseEvent>

namespace {

// To assistive technologies a form is a frame, named by its caption.
QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<TForm *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(formAccessible), true);
}

void TForm::Loaded()
{
    m_fittedFont = FitCaptions(this);
}

void TForm::SetTabOrderList(const QList<QWidget *> &controls)
{
    m_tabOrder = controls;
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A new desktop font: start again from it, and fit the captions to it.
    if (event->type() == QEvent::ApplicationFontChange) {
        if (m_fittedFont)
            setFont(QFont());
        m_fittedFont = FitCaptions(this);
    }
    return handled;
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With no active control stored, the first control in tab order that accepts focus has it.
    if (focusWidget())
        return;
    for (QWidget *control : std::as_const(m_tabOrder)) {
        if (control->isEnabled() && control->isVisibleTo(this)
            && control->focusPolicy() & Qt::TabFocus) {
            control->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed(this);
}
