// SPDX-License-Identifier: MIT
#include "savecalls.h"

#include "sysutils/kernelfiles.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveCalls {

namespace {

const QString copySuffix = QStringLiteral(".old-XXXXXX");
const QString partSuffix = QStringLiteral(".part-XXXXXX");

// Gives the file at `from` the name `to`, which must be free. A file system that cannot make
// sure the name is free (FAT, some network ones) gets a plain rename: the name was just drawn at
// random.
int renameToNew(const QByteArray &from, const QByteArray &to)
{
    const int renamed
        = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (renamed == 0 || errno != EINVAL)
        return renamed;
    return ::rename(from.constData(), to.constData());
}

Attempt attempted(int result)
{
    if (result >= 0)
        return Attempt::Made;
    return errno == EEXIST ? Attempt::NameTaken : Attempt::Failed;
}

} // namespace

int openToRewrite(const QString &path)
{
    // Without waiting: a program holding a lease on the file would keep the open waiting until
    // it lets go (45 s by default), and so would a pipe put in the file's place meanwhile.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // What was opened may no longer be what was looked at.
    struct stat info;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || sizeMadeUpByKernel(fd) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(qMin(size, chunkSize)));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

qint64 readAt(int fd, char *data, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, data, size_t(size), off_t(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool truncateToStart(int fd)
{
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
}

bool flush(int fd)
{
    return ::fdatasync(fd) == 0;
}

void closeFile(int fd)
{
    ::close(fd);
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

bool nameFits(const QString &folder, const QString &name)
{
    long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    return QFile::encodeName(name).size() <= longest;
}

int createCopy(const QString &folder, const QString &targetName, QString &path)
{
    path.clear();
    // A file without a name is named through /proc: without it, one with a name is made.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd
            = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    int fd = -1;
    path = takeFreeName(folder, targetName, partSuffix, [&fd](const QString &name) {
        fd = ::open(QFile::encodeName(name).constData(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return attempted(fd);
    });
    return fd;
}

bool nameCopy(int &fd, QString &path, const QString &folder, const QString &targetName)
{
    const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    const QByteArray part = QFile::encodeName(path);
    const QString named = takeFreeName(folder, targetName, copySuffix, [&](const QString &name) {
        const QByteArray to = QFile::encodeName(name);
        return attempted(part.isEmpty() ? ::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                                                   to.constData(), AT_SYMLINK_FOLLOW)
                                        : renameToNew(part, to));
    });
    if (named.isEmpty())
        return false;
    path = named;
    // As far as the file system can make it last, even after a crash of the system; some cannot
    // sync a folder.
    const int folderFd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace SaveCalls
