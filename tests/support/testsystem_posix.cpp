// SPDX-License-Identifier: MIT
#include "testsystem.h"

#include <QFile>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace TestSystem {

namespace {

constexpr char noteName[] = "user.note";

} // namespace

bool onWindows()
{
    return false;
}

bool hardLink(const QString &existing, const QString &link)
{
    // link() does not replace: it fails when the new name is already taken.
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData())
        == 0;
}

bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool isPipe(const QString &path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a pipe counts as one; a missing path gives false.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QString deviceName(const QString &)
{
    return QStringLiteral("/dev/null");
}

bool setNote(const QString &path, const QByteArray &note)
{
    return ::setxattr(QFile::encodeName(path).constData(), noteName, note.constData(),
                      size_t(note.size()), 0)
        == 0;
}

QByteArray note(const QString &path)
{
    char value[256];
    const ssize_t size
        = ::getxattr(QFile::encodeName(path).constData(), noteName, value, sizeof value);
    // The sign is checked first, as QByteArray takes a negative length to mean a null-terminated
    // string. A note over 256 bytes fails with ERANGE and so reads as none.
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_before = limit.rlim_cur;
    // The hard limit stays as it was, so the destructor may raise the soft one back without
    // privileges.
    limit.rlim_cur = rlim_t(bytes);
    m_held = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    if (m_held && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(m_before);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}

} // namespace TestSystem
