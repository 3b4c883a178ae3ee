// SPDX-License-Identifier: MIT
#include "filebytes.h"

#include "sysutils/exceptions.h"

#include <QFile>
#include <QFileInfo>

namespace {

// What a file that reports no size is read in at first; the buffer doubles from there.
constexpr qint64 firstStep = 64 * 1024;

} // namespace

std::optional<QByteArray> ReadToEnd(QFile &file, qint64 maxSize)
{
    const qint64 reported = file.size();
    if (reported > maxSize)
        return std::nullopt;
    // One byte beyond the reported size shows at once whether the file grew or lied.
    QByteArray bytes(qMin(reported + 1, maxSize + 1), Qt::Uninitialized);
    if (reported == 0)
        bytes.resize(qMin(firstStep, maxSize + 1));
    qint64 done = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got < 0)
            throw EReadError(QStringLiteral("Stream read error"));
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

QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize)
{
    if (!QFileInfo(fileName).isFile())
        throw EFOpenError(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    std::optional<QByteArray> bytes = ReadToEnd(file, maxSize);
    if (!bytes)
        throw EReadError(QStringLiteral("File \"%1\" is too large to open").arg(fileName));
    return *std::move(bytes);
}
