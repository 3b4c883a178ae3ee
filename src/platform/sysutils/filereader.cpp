// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

// What a file that reports no size is read in at first; the buffer doubles from there.
constexpr qint64 firstStep = 64 * 1024;

} // namespace

FileReader::FileReader(const QString &fileName)
    : m_file(fileName)
{
    if (!QFileInfo(fileName).isFile() || !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(fileName);
    // What was opened may no longer be what was looked at.
    struct stat info;
    if (fstat(m_file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(fileName);
}

qsizetype FileReader::read(char *data, qsizetype size)
{
    const qint64 got = m_file.read(data, size);
    if (got < 0)
        throw EReadError(QStringLiteral("Stream read error"));
    return qsizetype(got);
}

std::optional<QByteArray> ReadToEnd(FileReader &file, qint64 maxSize)
{
    const qint64 reported = file.reportedSize();
    if (reported > maxSize)
        return std::nullopt;
    // One byte beyond the reported size shows at once whether the file grew or lied.
    QByteArray bytes(qMin(reported + 1, maxSize + 1), Qt::Uninitialized);
    if (reported == 0)
        bytes.resize(qMin(firstStep, maxSize + 1));
    qint64 done = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got == 0)
            break;
        done += got;
        if (done > maxSize)
            return std::nullopt;
        if (done == bytes.size())
            bytes.resize(qMin(qint64(bytes.size()) * 2, maxSize + 1));
    }
    const qint64 spare = bytes.size() - done;
    bytes.truncate(done);
    if (spare > firstStep) // grown by doubling: give back what was not filled
        bytes.squeeze();
    return bytes;
}
