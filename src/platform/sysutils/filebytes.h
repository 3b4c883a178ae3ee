#pragma once

#include <QByteArray>
#include <QString>

// The whole content of a file. Fails with EFOpenError(fileName) when it cannot be opened or is
// not a regular file (a pipe or a device could block or never end), with EReadError when it is
// larger than `maxSize` bytes or reading fails.
QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize);
