#pragma once

#include <QString>

class QObject;
class TForm;

// Creates a component of the named class, owned by (and, for controls, placed on) `form`.
// Returns nullptr for a class name that no component has.
QObject *CreateComponent(const QString &className, TForm *form);
