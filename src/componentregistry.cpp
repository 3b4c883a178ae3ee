// SPDX-License-Identifier: MIT
#include "componentregistry.h"

#include "controls/button.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "dialogs/calculatordialog.h"
#include "dialogs/calendardialog.h"
#include "dialogs/colordialog.h"
#include "dialogs/filedialogs.h"
#include "dialogs/fontdialog.h"
#include "dialogs/picturedialogs.h"
#include "forms/form.h"
#include "forms/formreader.h"

#include <array>

namespace {

// Turns a class name from a form description into a new object by searching a constant table that
// pairs names with creating functions. A static initializer hands the lookup to
// setComponentFactory, so callers need no reference to the control and dialog classes. A name the
// table lacks gives nullptr.
struct ComponentClass
{
    const char *name;
    QObject *(*create)(TForm *form);
};

template<class T>
QObject *create(TForm *form)
{
    return new T(form);
}

constexpr std::array componentClasses{
    ComponentClass{"TButton", create<TButton>},
    ComponentClass{"TLabel", create<TLabel>},
    ComponentClass{"TMemo", create<TMemo>},
    ComponentClass{"TImage", create<TImage>},
    ComponentClass{"TOpenDialog", create<TOpenDialog>},
    ComponentClass{"TSaveDialog", create<TSaveDialog>},
    ComponentClass{"TColorDialog", create<TColorDialog>},
    ComponentClass{"TFontDialog", create<TFontDialog>},
    ComponentClass{"TOpenPictureDialog", create<TOpenPictureDialog>},
    ComponentClass{"TSavePictureDialog", create<TSavePictureDialog>},
    ComponentClass{"TCalendarDialog", create<TCalendarDialog>},
    ComponentClass{"TCalculatorDialog", create<TCalculatorDialog>},
};

// Exists for the side effect of its initializer. The table is constexpr, so it is ready however
// early the factory gets called.
[[maybe_unused]] const bool installed = [] {
    setComponentFactory(createComponent);
    return true;
}();

} // namespace

QObject *createComponent(const QString &className, TForm *form)
{
    for (const ComponentClass &entry : componentClasses) {
        // The match is exact and case-sensitive: "TButton" is found, "tbutton" is not.
        if (className == QLatin1String(entry.name))
            return entry.create(form);
    }
    return nullptr;
}
