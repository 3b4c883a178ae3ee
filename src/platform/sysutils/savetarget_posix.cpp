// SPDX-License-Identifier: MIT
#include "savetarget.h"

#include "sysutils/exceptions.h"
#include "sysutils/fileattributes.h"
#include "sysutils/kernelfiles.h"
#include "sysutils/savecalls.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` leads to the very file `info` describes.
bool leadsTo(const QString &path, const struct stat &info)
{
    struct stat there;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &there) == 0
        && sameFile(there, info);
}

// The path of the file open as `fd` (`fileName`, as the kernel followed it), without links, as
// the kernel knows it; empty when there is none that still leads to that very file.
QString pathOf(int fd, const struct stat &info, const QString &fileName)
{
    const QString named = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    if (leadsTo(named, info))
        return named;
    // Without /proc: the links resolved here lead where the kernel's did, or nowhere.
    const QString resolved = QFileInfo(fileName).canonicalFilePath();
    return leadsTo(resolved, info) ? resolved : QString();
}

// Whether a file name of `path`'s with the six characters and dot of a temporary file added
// fits in its folder, as the new file must have one before it takes the old one's place.
bool hasRoomForTemporaryName(const QString &path)
{
    const QFileInfo file(path);
    return SaveCalls::nameFits(file.absolutePath(), file.fileName() + QStringLiteral(".XXXXXX"));
}

// A new file made by QSaveFile.
class NewFile : public Replacement
{
public:
    explicit NewFile(std::unique_ptr<QSaveFile> file)
        : m_file(std::move(file))
    {}

    bool write(const char *data, qint64 size) override
    {
        while (size > 0) {
            const qint64 step = qMin(size, SaveCalls::chunkSize);
            // A full disk may take part of the bytes and report no error.
            if (m_file->write(data, step) != step)
                return false;
            data += step;
            size -= step;
        }
        return true;
    }
    bool commit() override { return m_file->commit(); }
    void cancel() override { m_file->cancelWriting(); }

private:
    std::unique_ptr<QSaveFile> m_file;
};

// A file name as the kernel follows it: it refuses links its protections forbid to follow (one
// planted by another user in a shared folder such as /tmp) and loops of links. Resolving them
// here instead would pass over both.
class FoundTarget : public SaveTarget
{
public:
    explicit FoundTarget(const QString &fileName);
    ~FoundTarget() override;

    std::unique_ptr<Replacement> replacement(const QString &fileName) override;
    void keep() override { m_made = false; }

private:
    struct stat m_old = {};
    bool m_made = false; // made just now, for a link to nothing
};

FoundTarget::FoundTarget(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        struct stat link;
        if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return; // nothing of that name: a new file
        // A link to nothing yet: the file it names is made, as the kernel allows, and saved.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
        m_made = fd >= 0;
    }
    if (fd < 0)
        throw EFCreateError(fileName);
    if (::fstat(fd, &m_old) == 0)
        path = pathOf(fd, m_old, fileName);
    // Putting a new file in the place of a device or a pipe would destroy it rather than write
    // to it; a kernel's file holds no content to keep.
    writable = S_ISREG(m_old.st_mode) && !sizeMadeUpByKernel(fd);
    ::close(fd);
    if (path.isEmpty())
        throw EFCreateError(fileName);
    exists = true;
    links = quint64(m_old.st_nlink);
}

FoundTarget::~FoundTarget()
{
    if (!m_made)
        return;
    // Only the very file made, still empty, goes.
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) == 0 && sameFile(info, m_old) && info.st_size == 0)
        ::unlink(name.constData());
}

std::unique_ptr<Replacement> FoundTarget::replacement(const QString &fileName)
{
    // One whose name is too long to take a temporary name beside it could never take the old
    // one's place.
    if (exists && !hasRoomForTemporaryName(path))
        return nullptr;
    auto file = std::make_unique<QSaveFile>(exists ? path : fileName);
    // Unbuffered: every write reaches the file system here, where its count is checked.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return nullptr;
    if (exists && !GiveFileAttributes(file->handle(), m_old, QFile::encodeName(path).constData())) {
        file->cancelWriting();
        return nullptr;
    }
    return std::make_unique<NewFile>(std::move(file));
}

} // namespace

std::unique_ptr<SaveTarget> SaveTarget::find(const QString &fileName)
{
    return std::make_unique<FoundTarget>(fileName);
}
