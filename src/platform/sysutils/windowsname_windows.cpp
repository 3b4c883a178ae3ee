// SPDX-License-Identifier: MIT
#include "windowsname.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {

// Turns file names into the form Windows' wide functions take, and picks out device names by
// prefix, ignoring case.
bool startsWithEither(const QString &name, QLatin1StringView one, QLatin1StringView other)
{
    return name.startsWith(one, Qt::CaseInsensitive) || name.startsWith(other, Qt::CaseInsensitive);
}

} // namespace

std::wstring windowsName(const QString &fileName)
{
    QString name = QDir::toNativeSeparators(fileName);
    if (!name.startsWith(QLatin1String("\\\\?\\")))
        name = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    // Beyond MAX_PATH only the long form is taken as it is.
    if (name.size() >= MAX_PATH - 12 && !name.startsWith(QLatin1String("\\\\?\\"))) {
        // From 248 characters on (MAX_PATH is 260), \\server\share\x becomes
        // \\?\UNC\server\share\x and C:\x becomes \\?\C:\x. The name is already absolute with
        // backslashes here, which the long form requires.
        if (name.startsWith(QLatin1String("\\\\")))
            name = QLatin1String("\\\\?\\UNC\\") + name.mid(2);
        else
            name = QLatin1String("\\\\?\\") + name;
    }
    return name.toStdWString();
}

bool namesWindowsDevice(const QString &fileName)
{
    // The name is tested as given, not normalised, hence both spellings of each prefix.
    return startsWithEither(fileName, QLatin1StringView("\\\\.\\"), QLatin1StringView("//./"))
        || startsWithEither(fileName, QLatin1StringView("\\\\?\\GLOBALROOT"),
                            QLatin1StringView("//?/GLOBALROOT"));
}
