// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

qint64 FileReader::readSome(char *data, qint64 size)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, data, size_t(size));
        if (got >= 0)
            return got;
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
