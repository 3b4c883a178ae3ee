// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class QObject;
class TForm;

// When true, a form class derived from TForm must have a description somewhere in its chain.
extern bool RequireDerivedFormResource;

// Applies the descriptions stored for each class from the first one below TForm down to the
// form's own class, in that order, then lets the form finish (TForm::Loaded). Descriptions are JSON
// resources ":/forms/<ClassName>.json". Throws EResNotFound when none exists and one is required,
// and EFormDescriptionError for a description that cannot be applied (unknown class, property,
// field or handler; a bad value).
void ReadFormDescriptions(TForm *form);

// Applies one description, given as JSON bytes, to `form`. `source` names it in messages.
void ReadFormDescription(TForm *form, const QByteArray &json, const QString &source);

// Creates a component of the named class, owned by (and, for controls, placed on) `form`, or
// returns nullptr for a class name that no component has. The reader knows no component class
// itself: the program's composition root, which knows them all, installs this before any form
// is read.
using ComponentFactory = std::function<QObject *(const QString &className, TForm *form)>;
void setComponentFactory(ComponentFactory factory);

// Where a failure that leaves a bound handler goes: the application installs its error report
// here. A failure never leaves the handler into Qt's event loop; with no hook installed it is
// only logged.
using HandlerFailureHook = std::function<void(std::exception_ptr failure)>;
void setHandlerFailureHook(HandlerFailureHook hook);
