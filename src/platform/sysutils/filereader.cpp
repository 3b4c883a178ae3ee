// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that reports no size is read in at first; the buffer doubles from there.
constexpr qint64 firstStep = 64 * 1024;

} // namespace

FileReader::FileReader(const QString &fileName)
    : m_fileName(fileName)
{
    // A device may act on being opened: only what looks like a regular file is opened at all.
    if (!QFileInfo(fileName).isFile())
        throw EFOpenError(fileName);
    // Without waiting: a file held under a lease by another program would keep the open waiting
    // until that program lets go, and so would a pipe put in the file's place meanwhile.
    m_fd = ::open(QFile::encodeName(fileName).constData(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw EFOpenError(fileName);
    // What was opened may no longer be what was looked at.
    struct stat info;
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        throw EFOpenError(fileName);
    }
    m_size = info.st_size;
}

FileReader::~FileReader()
{
    ::close(m_fd);
}

qsizetype FileReader::read(char *data, qsizetype size)
{
    if (size <= 0)
        return 0;
    if (m_size > 0) {
        size = qMin(size, m_size - m_done);
        if (size <= 0)
            return 0;
    } else if (m_done > UnsizedFileLimit) {
        throw EReadError(QStringLiteral("The file \"%1\" reports no size and holds more than %2 "
                                        "bytes: too much to read")
                             .arg(m_fileName)
                             .arg(UnsizedFileLimit));
    } else {
        // A little beyond the limit shows that the file holds more. Some kernel files take only
        // whole records (/proc/self/pagemap: 8 bytes), so no odd count is asked for.
        size = qMin(size, qMax(UnsizedFileLimit - m_done, qint64(4096)));
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, data, size_t(size));
        if (got >= 0) {
            m_done += got;
            return qsizetype(got);
        }
        if (errno == EINTR)
            continue;
        // A kernel file that has nothing more to give right now (/proc/kmsg): what it gave is
        // what it held when it was read. One that gives nothing at all could only be read by
        // waiting, which would freeze the program.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (m_done > 0)
                return 0;
            throw EFOpenError(m_fileName);
        }
        throw EReadError(QStringLiteral("Stream read error"));
    }
}

std::optional<QByteArray> ReadToEnd(FileReader &file, qint64 maxSize)
{
    const qint64 reported = file.reportedSize();
    if (reported > maxSize)
        return std::nullopt;
    // A file that reports its size gives no more than that; for one that reports none the
    // buffer doubles as it fills, one byte beyond `maxSize` showing that it holds too much.
    QByteArray bytes(reported > 0 ? reported : qMin(firstStep, maxSize + 1), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got == 0)
            break;
        done += got;
        if (done > maxSize)
            return std::nullopt;
        if (done == bytes.size()) {
            if (reported > 0)
                break;
            bytes.resize(qMin(qint64(bytes.size()) * 2, maxSize + 1));
        }
    }
    const qint64 spare = bytes.size() - done;
    bytes.truncate(done);
    if (spare > firstStep) // grown by doubling, or the file shrank: give back what was not filled
        bytes.squeeze();
    return bytes;
}
