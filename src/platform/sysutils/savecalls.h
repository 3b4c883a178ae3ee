// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

// What a save asks of the system, one source per system (savecalls_posix.cpp,
// savecalls_windows.cpp); what a save does with it is written once (inplacewriter.cpp,
// safefile.cpp). Open files are the C library's descriptors, -1 for none; on Windows they stand
// over the system's handles, in binary mode, so bytes go to the file exactly as they are.
namespace SaveCalls {

// Bytes moved per call, so that a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

// The regular file at `path` opened for reading and writing, at once or not at all: an open that
// would wait for another program (one holding a lease on it) fails. Others may go on reading it.
// -1 where it cannot be opened so, or is no file whose content can be copied and put back: a
// device, a pipe, a folder, or a file whose content the kernel makes up as it is read.
int openToRewrite(const QString &path);

// Writes all of `size` bytes at the file's position; false on an error or a short write.
bool writeAll(int fd, const char *data, qint64 size);

// Reads up to `size` bytes from `offset` on: the count, 0 at the end, -1 on an error. The file's
// position afterwards is the system's to choose.
qint64 readAt(int fd, char *data, qint64 size, qint64 offset);

// Empties the file and sets its position to its start.
bool truncateToStart(int fd);

// Whether the file's content has reached the disk.
bool flush(int fd);

void closeFile(int fd);
void removeFile(const QString &path);

// Whether `name` is short enough for a file's name in `folder`.
bool nameFits(const QString &folder, const QString &name);

// Makes the file for the copy of `targetName`'s old content in `folder`, which only the saver may
// use, without a name where the system can, else under one that says it is a part (drawn by
// takeFreeName): a copy cut short by a crash is never taken for the whole old content. Gives its
// descriptor and its name (empty for a file without one), or -1.
int createCopy(const QString &folder, const QString &targetName, QString &path);

// Gives the complete copy made by createCopy, open as `fd` under `path` in `folder`, its own
// name, a hidden one beside `targetName`'s, as lasting as the file system can make it. `fd` and
// `path` follow the file (on Windows it is opened again, for reading only); false when no name
// could be given.
bool nameCopy(int &fd, QString &path, const QString &folder, const QString &targetName);

// What an attempt to make a file under a drawn name came to.
enum class Attempt { Made, NameTaken, Failed };

// Draws names for a file in `folder` beside the file `targetName`, "." + `targetName` +
// `suffix` with the suffix's last six characters chosen at random and `targetName` cut a whole
// character at a time where the whole would not fit, until `make` makes a file under one, or
// fails for another reason than a file of that name. Gives the name made, or an empty string.
QString takeFreeName(const QString &folder, const QString &targetName, const QString &suffix,
                     const std::function<Attempt(const QString &)> &make);

} // namespace SaveCalls
