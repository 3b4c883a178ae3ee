// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Rewrites an existing file in place, for where putting a new file in its place would change
// what the user has: a folder the user may not write to, other names (hard links) of the same
// file, an owner or group that the new file could not be given. Before the file is touched its
// content is copied aside, into a hidden file beside it where the folder allows, else into the
// user's temporary folder; the copy gets its name (.NAME.old-XXXXXX) only once it is whole, so
// any copy a user finds after a crash holds the whole old content. On any failure, and when
// destroyed without commit(), the old content is put back; the copy goes once the file holds
// either the whole new content or the old one. Where the old content cannot be put back, the
// failure names the copy that holds it.
//
//   InPlaceWriter file(path, fileName);  // EFCreateError(fileName): cannot be opened for reading
//                                        // and writing at once, holds no content of its own to
//                                        // copy (a kernel's file), or no file for the copy can
//                                        // be made; EWriteError: no room for the copy
//   file.write(data, size);              // EWriteError when not every byte is written
//   file.commit();                       // EWriteError when the content does not reach the disk
class InPlaceWriter
{
public:
    // `path` is the file itself, symbolic links resolved; `fileName` the name failures give.
    InPlaceWriter(const QString &path, const QString &fileName);
    InPlaceWriter(const InPlaceWriter &) = delete;
    InPlaceWriter &operator=(const InPlaceWriter &) = delete;
    ~InPlaceWriter();

    void write(const char *data, qint64 size);
    void commit();

private:
    void start();
    [[noreturn]] void fail();
    // Whether the file holds its old content again.
    bool putBack();
    // Closes the copy, and removes it unless it is all that is left of the old content.
    void dropCopy(bool remove);
    void close();

    QString m_fileName;
    int m_fd = -1;
    int m_copyFd = -1;
    QString m_copyPath; // empty while the copy has no name
    bool m_started = false; // the file has been emptied for the new content
    bool m_done = false;
};
