// SPDX-License-Identifier: MIT
#include "fileattributes.h"

#include <QByteArray>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The extended attributes of the file at `from`, copied onto `to` one by one, each as far as the
// system allows.
void copyExtendedAttributes(const char *from, int to)
{
    ssize_t size = ::llistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, Qt::Uninitialized);
    size = ::llistxattr(from, names.data(), size_t(names.size()));
    QByteArray value;
    for (const char *name = names.constData(); size > 0 && name < names.constData() + size;
         name += qstrlen(name) + 1) {
        const ssize_t length = ::lgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(length);
        if (::lgetxattr(from, name, value.data(), size_t(value.size())) == length)
            ::fsetxattr(to, name, value.constData(), size_t(length), 0);
    }
}

} // namespace

bool GiveFileAttributes(int fd, const struct stat &old, const char *oldPath)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    copyExtendedAttributes(oldPath, fd);
    return true;
}
