// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class InPlaceWriter;
class Replacement;
class SaveTarget;

// The one way the program saves a file, keeping it the file the user has. Bytes go to a
// temporary file beside the target, which takes the target's place only on commit(), once every
// byte is written, with the old file's owner, group, mode and extended attributes; until then,
// and after any failure, the old file is exactly as it was. Where a new file in its place would
// change what the user has (a folder the user may not write to, other names of the same file, an
// owner or group that cannot be given back), or where its name is too long for the new file's
// temporary name, the file is rewritten in place instead, its old content copied aside first and
// put back on any failure. A symbolic link is followed, as the
// kernel allows (a loop of links, or a link another user planted in a shared folder, is refused
// as a file that cannot be created), so the file it points at is the one saved; a link to
// nothing yet gets the file it names. Only a regular file is ever written: a device, a pipe and
// a file whose content the kernel makes up as it is read (/proc, /sys) are refused. On Windows the
// new file takes the old one's place through the system's replace, which keeps its access list,
// attributes and creation time; a read-only file, one another program holds, and a device's name
// (NUL or CON in any folder, \\.\ names) are refused.
//
//   SafeFile file(fileName);        // EFCreateError(fileName) when it cannot be created
//   file.write(data, size);         // EWriteError when not every byte is written
//   file.commit();                  // EWriteError when the file cannot take the target's place
//
// A SafeFile destroyed without commit() leaves the target with its old content.
class SafeFile
{
public:
    explicit SafeFile(const QString &fileName);
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;
    ~SafeFile();

    void write(const char *data, qint64 size);
    void write(QByteArrayView bytes) { write(bytes.data(), bytes.size()); }
    void commit();

private:
    // What the name leads to, kept until the save is over: what it made for the save goes with
    // it unless the save commits.
    std::unique_ptr<SaveTarget> m_target;
    // One of the two is open.
    std::unique_ptr<Replacement> m_replace;
    std::unique_ptr<InPlaceWriter> m_inPlace;
};

// Saves `bytes` as `fileName` in one go, with SafeFile's guarantees and failures.
void SaveBytesToFile(const QString &fileName, QByteArrayView bytes);
