// SPDX-License-Identifier: MIT
#include "inplacewriter.h"

#include "sysutils/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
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

// A temporary file for the copy that only the saver can read: beside `path` when its folder
// allows, else in the user's temporary folder.
std::unique_ptr<QTemporaryFile> openCopy(const QString &path)
{
    const QFileInfo target(path);
    for (const QString &folder : {target.absolutePath(), QDir::tempPath()}) {
        auto copy = std::make_unique<QTemporaryFile>(
            folder + QStringLiteral("/.%1.old-XXXXXX").arg(target.fileName()));
        if (copy->open())
            return copy;
    }
    return nullptr;
}

} // namespace

InPlaceWriter::InPlaceWriter(const QString &path, const QString &fileName)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw EFCreateError(fileName);
    m_copy = openCopy(path);
    if (!m_copy) {
        close();
        throw EFCreateError(fileName);
    }
    // The copy must be whole, and on the disk, before the file is emptied.
    if (!copyContent(m_fd, m_copy->handle()) || ::fdatasync(m_copy->handle()) != 0) {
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
    m_copy.reset();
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
    if (!m_started) {
        m_copy.reset();
        return;
    }
    const bool back = ::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0
        && copyContent(m_copy->handle(), m_fd) && ::fdatasync(m_fd) == 0;
    // Where the old content could not be put back, its copy is all that is left of it.
    if (!back)
        m_copy->setAutoRemove(false);
    m_copy.reset();
}

void InPlaceWriter::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
