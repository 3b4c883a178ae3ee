// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a file a piece at a time to its very end, whatever size the system reports for it (files
// of the system's own, such as those under /proc, report none and still have content). Nothing
// it does waits on another program: a file that could only be opened or read by waiting (one
// held under a lease, a kernel file that waits for news) fails at once or ends where it stops.
//
//   FileReader file(fileName);      // EFOpenError(fileName) when it cannot be opened or is not
//                                   // a regular file (a pipe or a device could block or never end)
//   file.read(data, size);          // the bytes read, 0 at the end; EReadError when reading fails
class FileReader
{
public:
    explicit FileReader(const QString &fileName);
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;
    ~FileReader();

    qsizetype read(char *data, qsizetype size);
    // The size the system reports, which may be 0 for a file with content.
    qint64 reportedSize() const { return m_size; }

private:
    QString m_fileName;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_done = 0;
};

// The whole rest of `file`, read to its very end whatever size it reports. Nothing
// (std::nullopt) when it holds more than `maxSize` bytes; EReadError when reading fails.
std::optional<QByteArray> ReadToEnd(FileReader &file, qint64 maxSize);
