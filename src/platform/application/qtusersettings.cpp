// SPDX-License-Identifier: MIT
#include "qtusersettings.h"

#include <QSettings>

void SuppressQtUserSettings()
{
    // A folder below a device file cannot exist, so Qt can neither create the folder nor the
    // settings file in it.
    static const bool done = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        return true;
    }();
    (void)done;
}
