// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"

#include <QFileInfo>
#include <sys/stat.h>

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
