// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a file a piece at a time, as it was when it was opened: up to the size it had then, so
// that a file another program keeps adding to is not followed without end. Files of the
// system's own, such as those under /proc, report no size and still have content: they are read
// to their real end, up to UnsizedFileLimit. Nothing it does waits on another program: a file
// that could only be opened or read by waiting (one held under a lease, a kernel file that
// waits for news) fails at once or ends where it stops.
//
//   FileReader file(fileName);      // EFOpenError(fileName) when it cannot be opened or is not
//                                   // a regular file (a pipe or a device could block or never end)
//   file.read(data, size);          // the bytes read, 0 at the end; EReadError when reading fails
//                                   // or a file without a size holds more than UnsizedFileLimit
class FileReader
{
public:
    explicit FileReader(const QString &fileName);
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;
    ~FileReader();

    qsizetype read(char *data, qsizetype size);
    // The size the system reported when the file was opened, which may be 0 for a file with
    // content.
    qint64 reportedSize() const { return m_size; }

    // The most read of a file that reports no size; none of the system's own comes near it.
    static constexpr qint64 UnsizedFileLimit = qint64(64) << 20;

private:
    // One read of the system's own, each system's (filereader_posix.cpp,
    // filereader_windows.cpp): the count read, 0 at the end; EFOpenError or EReadError.
    qint64 readSome(char *data, qint64 size);

    QString m_fileName;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_done = 0;
};

// The whole rest of `file`, as FileReader reads it. Nothing (std::nullopt) when it holds more
// than `maxSize` bytes; EReadError when reading fails.
std::optional<QByteArray> ReadToEnd(FileReader &file, qint64 maxSize);
