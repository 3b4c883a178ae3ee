// SPDX-License-Identifier: MIT
#include "inplacewriter.h"

#include "sysutils/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes moved per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

// Writes all of `size` bytes to `fd` at its position; false on an error or a short write.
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

// Copies what `from` holds from its start to its end onto `to` at its position.
bool copyContent(int from, int to)
{
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), size_t(buffer.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.constData(), got))
            return false;
        at += got;
    }
}

// The copy's names: ".NAME" and one of these, whose Xs are letters chosen for each try.
const QString copySuffix = QStringLiteral(".old-XXXXXX");
const QString partSuffix = QStringLiteral(".part-XXXXXX");

// ".NAME" and `suffix` for the copy of `target` in `folder`, NAME cut a whole character at a
// time where the whole would be too long for a file name there.
QString copyPattern(const QString &folder, const QFileInfo &target, const QString &suffix)
{
    long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    QString name = target.fileName();
    while (!name.isEmpty() && QFile::encodeName(u'.' + name + suffix).size() > longest)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    return folder + QStringLiteral("/.") + name + suffix;
}

// The name the copy of the old content of `target` gets in `folder` once it is complete, its last
// six characters chosen anew for each try.
QByteArray copyName(const QString &folder, const QFileInfo &target)
{
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = copyPattern(folder, target, copySuffix);
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        name[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return QFile::encodeName(name);
}

// Makes a file for the copy that only the saver can read, beside `path` when its folder allows,
// else in the user's temporary folder. It has no name until nameCopy gives it one, so that a
// copy cut short by a crash is never taken for the whole old content; where the file system
// cannot make a file without a name, it is made under a name that says it is a part. Gives its
// descriptor and fills in `folder` and `partPath` (empty for a file without a name), or -1.
int openCopy(const QString &path, QString &folder, QByteArray &partPath)
{
    const QFileInfo target(path);
    for (const QString &place : {target.absolutePath(), QDir::tempPath()}) {
        folder = place;
        partPath.clear();
        // A file without a name is named through /proc: without it, one with a name is made.
        int fd = ::access("/proc/self/fd", X_OK) == 0
            ? ::open(QFile::encodeName(place).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
            : -1;
        if (fd >= 0)
            return fd;
        partPath = QFile::encodeName(copyPattern(place, target, partSuffix));
        fd = ::mkostemp(partPath.data(), O_CLOEXEC);
        if (fd >= 0)
            return fd;
    }
    partPath.clear();
    return -1;
}

// Gives the file at `from` the name `to`, which must be free; 0, or -1 with errno set. A file
// system that cannot make sure the name is free (FAT, some network ones) gets a plain rename:
// the name was just drawn at random.
int renameToNew(const QByteArray &from, const QByteArray &to)
{
    const int renamed
        = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (renamed == 0 || errno != EINVAL)
        return renamed;
    return ::rename(from.constData(), to.constData());
}

// Gives the complete copy open as `fd` (made by openCopy) its name beside the file at `path`, so
// that after a crash the old content is there to be found, even after a crash of the system.
// Fills in `copyPath`; false when no name could be given.
bool nameCopy(int fd, const QString &folder, const QByteArray &partPath, const QString &path,
              QByteArray &copyPath)
{
    const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        copyPath = copyName(folder, QFileInfo(path));
        const int named = partPath.isEmpty() ? ::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                                                        copyPath.constData(), AT_SYMLINK_FOLLOW)
                                             : renameToNew(partPath, copyPath);
        if (named == 0) {
            // As far as the file system can make it last; some cannot sync a folder.
            const int folderFd
                = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folderFd >= 0) {
                ::fsync(folderFd);
                ::close(folderFd);
            }
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    copyPath.clear();
    return false;
}

} // namespace

InPlaceWriter::InPlaceWriter(const QString &path, const QString &fileName)
    : m_fileName(fileName)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw EFCreateError(fileName);
    QString folder;
    QByteArray partPath;
    m_copyFd = openCopy(path, folder, partPath);
    if (m_copyFd < 0) {
        close();
        throw EFCreateError(fileName);
    }
    // The copy must be whole, and on the disk, before it is named and the file is emptied.
    const bool copied = copyContent(m_fd, m_copyFd) && ::fdatasync(m_copyFd) == 0;
    if (!copied || !nameCopy(m_copyFd, folder, partPath, path, m_copyPath)) {
        if (!partPath.isEmpty())
            ::unlink(partPath.constData());
        dropCopy(true);
        close();
        if (copied)
            throw EFCreateError(fileName);
        throw EWriteError();
    }
}

InPlaceWriter::~InPlaceWriter()
{
    if (!m_done)
        putBack();
    close();
}

void InPlaceWriter::write(const char *data, qint64 size)
{
    start();
    if (!writeAll(m_fd, data, size))
        fail();
}

void InPlaceWriter::commit()
{
    start();
    if (::fdatasync(m_fd) != 0)
        fail();
    m_done = true;
    close();
    dropCopy(true);
}

void InPlaceWriter::start()
{
    if (m_started)
        return;
    m_started = true;
    if (::ftruncate(m_fd, 0) != 0)
        fail();
}

void InPlaceWriter::fail()
{
    m_done = true;
    const QByteArray copyPath = m_copyPath;
    const bool back = putBack();
    close();
    if (back)
        throw EWriteError();
    // The user has to know where the old content is now.
    throw EWriteError(QStringLiteral("Stream write error; the old content of \"%1\" could not be "
                                     "put back and is kept in \"%2\"")
                          .arg(m_fileName, QFile::decodeName(copyPath)));
}

bool InPlaceWriter::putBack()
{
    const bool back = !m_started
        || (::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0
            && copyContent(m_copyFd, m_fd) && ::fdatasync(m_fd) == 0);
    // Where the old content could not be put back, its copy is all that is left of it.
    dropCopy(back);
    return back;
}

void InPlaceWriter::dropCopy(bool remove)
{
    if (m_copyFd < 0)
        return;
    ::close(m_copyFd);
    m_copyFd = -1;
    if (remove)
        ::unlink(m_copyPath.constData());
}

void InPlaceWriter::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
