// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

// A new file for a save, written beside the file it is to replace (or under the name saved to,
// where nothing of that name exists yet), and taking its place on commit() only.
class Replacement
{
public:
    Replacement() = default;
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;
    // Without commit(), the new file goes and the old one stays as it was.
    virtual ~Replacement() = default;

    // False when not every byte is written.
    virtual bool write(const char *data, qint64 size) = 0;
    // False when the new file cannot take the old one's place.
    virtual bool commit() = 0;
    // Drops all that was written: nothing of it may ever take the old file's place.
    virtual void cancel() = 0;
};

// What a name saved to leads to, as the system finds it, one source per system
// (savetarget_posix.cpp, savetarget_windows.cpp); SafeFile decides from it how to save.
class SaveTarget
{
public:
    // Follows `fileName` as the system does: EFCreateError(fileName) where the name leads
    // nowhere a save may go (a loop of links, a link the system forbids to follow, a device's
    // name).
    static std::unique_ptr<SaveTarget> find(const QString &fileName);

    SaveTarget(const SaveTarget &) = delete;
    SaveTarget &operator=(const SaveTarget &) = delete;
    // What find made for the save goes again unless the save was kept.
    virtual ~SaveTarget() = default;

    // A new file that takes the place of the file there, with what makes that one the user's
    // (owner, mode, attributes, access list), or the name where nothing of it exists; null where
    // none can be made.
    virtual std::unique_ptr<Replacement> replacement(const QString &fileName) = 0;
    // The save is complete: what find made for it stays.
    virtual void keep() {}

    bool exists = false; // something of that name
    // A regular file that the saver may write now, with content of its own: not a folder, a
    // device, a pipe, a file whose content the kernel makes up, nor (on Windows) a read-only
    // file or one another program holds.
    bool writable = false;
    quint64 links = 1; // the file's names
    QString path; // the file itself, links resolved

protected:
    SaveTarget() = default;
};
