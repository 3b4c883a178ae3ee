// SPDX-License-Identifier: MIT
#include "testsystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <windows.h>

namespace TestSystem {

namespace {

std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The file's named stream that holds the note.
QString noteStream(const QString &path)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(":note");
}

} // namespace

bool onWindows()
{
    return true;
}

bool hardLink(const QString &existing, const QString &link)
{
    return CreateHardLinkW(nativeName(link).c_str(), nativeName(existing).c_str(), nullptr);
}

bool makePipe(const QString &)
{
    return false;
}

bool isPipe(const QString &)
{
    return false;
}

QString deviceName(const QString &folder)
{
    return folder + QStringLiteral("/NUL");
}

bool setNote(const QString &path, const QByteArray &note)
{
    const HANDLE stream = CreateFileW(noteStream(path).toStdWString().c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool written = WriteFile(stream, note.constData(), DWORD(note.size()), &done, nullptr)
        && done == DWORD(note.size());
    CloseHandle(stream);
    // A file system without streams (Wine on Linux) makes a file of that whole name instead,
    // which a folder's list shows; a stream is never listed.
    const QFileInfo file(path);
    const QString streamFile = file.fileName() + QStringLiteral(":note");
    if (file.dir().entryList(QDir::Files | QDir::Hidden | QDir::System).contains(streamFile)) {
        file.dir().remove(streamFile);
        return false;
    }
    return written;
}

QByteArray note(const QString &path)
{
    QFile stream(noteStream(path));
    return stream.open(QIODevice::ReadOnly) ? stream.readAll() : QByteArray();
}

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

} // namespace TestSystem
