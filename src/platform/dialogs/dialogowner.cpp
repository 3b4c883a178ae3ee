#include "dialogowner.h"

#include "application/application.h"
#include "forms/form.h"

#include <QApplication>
#include <QWidget>

QWidget *DialogOwner(const QObject *component)
{
    if (Application && Application->MainForm)
        return Application->MainForm;
    if (auto *form = qobject_cast<QWidget *>(component->parent()))
        return form->window();
    return QApplication::activeWindow();
}
