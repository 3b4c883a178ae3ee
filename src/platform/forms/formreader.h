#pragma once

#include <QByteArray>
#include <QString>

class TForm;

// When true, a form class derived from TForm must have a description somewhere in its chain.
extern bool RequireDerivedFormResource;

// Applies the descriptions stored for each class from the first one below TForm down to the
// form's own class, in that order. Descriptions are JSON resources ":/forms/<ClassName>.json".
// Throws EResNotFound when none exists and one is required, and EFormDescriptionError for a
// description that cannot be applied (unknown class, property, field or handler; a bad value).
void ReadFormDescriptions(TForm *form);

// Applies one description, given as JSON bytes, to `form`. `source` names it in messages.
void ReadFormDescription(TForm *form, const QByteArray &json, const QString &source);
