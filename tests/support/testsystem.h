// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// What the tests do with files in each system's own way (testsystem_posix.cpp,
// testsystem_windows.cpp), and which system they run on, for the tests whose subject only some
// systems have.
namespace TestSystem {

// Whether the tests run on Windows.
bool onWindows();
// Gives the file `existing` a second name, `link`: one file with two names.
[[nodiscard]] bool hardLink(const QString &existing, const QString &link);
// Makes a named pipe at `path`; false where pipes are not kept among files (Windows).
[[nodiscard]] bool makePipe(const QString &path);
// Whether `path` is a named pipe.
bool isPipe(const QString &path);
// A name that stands for a device, not a file: /dev/null; on Windows NUL, which names the null
// device in every folder, `folder` among them.
QString deviceName(const QString &folder);
// Keeps `note` with the file beside its content (a user's extended attribute; on Windows a
// named stream); false where the file system keeps no such thing.
[[nodiscard]] bool setNote(const QString &path, const QByteArray &note);
// The note kept with the file; null when it has none.
QByteArray note(const QString &path);

// Holds the files this process writes to `bytes` while it lives, as a disk that fills up would:
// writes past the limit come back short, then fail (the program keeps the limit's signal away
// itself). Not held (held() false) where the system
// has no such limit for a process (Windows).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit();

    bool held() const { return m_held; }

private:
    bool m_held = false;
    quint64 m_before = 0;
};

} // namespace TestSystem
