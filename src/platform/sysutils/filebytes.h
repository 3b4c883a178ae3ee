// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

// The whole content of a file. Fails with EFOpenError(fileName) when it cannot be opened or is
// not a regular file (a pipe or a device could block or never end), with EReadError when it is
// larger than `maxSize` bytes or reading fails.
QByteArray ReadFileBytes(const QString &fileName, qint64 maxSize);

// Reads an open file to its very end, whatever size the file system reports: files of /proc
// report none and still have content. Nothing (std::nullopt) when it holds more than `maxSize`
// bytes; EReadError when reading fails.
std::optional<QByteArray> ReadToEnd(QFile &file, qint64 maxSize);
