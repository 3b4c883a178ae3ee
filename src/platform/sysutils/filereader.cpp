// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"

#include <QCoreApplication>

namespace {

// What a file that reports no size is read in at first; the buffer doubles from there.
constexpr qint64 firstStep = 64 * 1024;

} // namespace

qsizetype FileReader::read(char *data, qsizetype size)
{
    if (size <= 0)
        return 0;
    if (m_size > 0) {
        size = qMin(size, m_size - m_done);
        if (size <= 0)
            return 0;
    } else if (m_done > UnsizedFileLimit) {
        throw EReadError(
            QCoreApplication::translate("FileReader",
                                        "The file \"%1\" reports no size and holds "
                                        "more than %2 bytes: too much to read")
                .arg(fileNameInMessage(m_fileName), QString::number(UnsizedFileLimit)));
    } else {
        // A little beyond the limit shows that the file holds more. Some kernel files take only
        // whole records (/proc/self/pagemap: 8 bytes), so no odd count is asked for.
        size = qMin(size, qMax(UnsizedFileLimit - m_done, qint64(4096)));
    }
    const qint64 got = readSome(data, size);
    m_done += got;
    return qsizetype(got);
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
