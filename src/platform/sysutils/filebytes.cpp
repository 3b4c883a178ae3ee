#include "filebytes.h"

#include "sysutils/exceptions.h"

#include <QFile>
#include <QFileInfo>

QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize)
{
    if (!QFileInfo(fileName).isFile())
        throw EFOpenError(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    const qint64 size = file.size();
    if (size > maxSize)
        throw EReadError(QStringLiteral("File \"%1\" is too large to open").arg(fileName));

    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got < 0)
            throw EReadError(QStringLiteral("Stream read error"));
        if (got == 0)
            break; // the file got shorter since it was opened
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}
