// SPDX-License-Identifier: MIT
#include "inplacewriter.h"

#include "sysutils/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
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

// Makes a file for the copy that only the saver can read, beside `path` when its folder allows,
// else in the user's temporary folder; it has a name from the start, so that after a crash the
// old content is still there to be found. Gives its descriptor and fills in `copyPath`, or -1.
int openCopy(const QString &path, QByteArray &copyPath)
{
    const QFileInfo target(path);
    for (const QString &folder : {target.absolutePath(), QDir::tempPath()}) {
        copyPath
            = QFile::encodeName(folder + QStringLiteral("/.%1.old-XXXXXX").arg(target.fileName()));
        const int fd = ::mkostemp(copyPath.data(), O_CLOEXEC);
        if (fd >= 0)
            return fd;
    }
    copyPath.clear();
    return -1;
}

} // namespace

InPlaceWriter::InPlaceWriter(const QString &path, const QString &fileName)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw EFCreateError(fileName);
    m_copyFd = openCopy(path, m_copyPath);
    if (m_copyFd < 0) {
        close();
        throw EFCreateError(fileName);
    }
    // The copy must be whole, and on the disk, before the file is emptied.
    if (!copyContent(m_fd, m_copyFd) || ::fdatasync(m_copyFd) != 0) {
        dropCopy(true);
        close();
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
    putBack();
    close();
    throw EWriteError();
}

void InPlaceWriter::putBack()
{
    const bool back = !m_started
        || (::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0
            && copyContent(m_copyFd, m_fd) && ::fdatasync(m_fd) == 0);
    // Where the old content could not be put back, its copy is all that is left of it.
    dropCopy(back);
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
