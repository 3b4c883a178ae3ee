// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "sysutils/exceptions.h"
#include "sysutils/fileattributes.h"
#include "sysutils/inplacewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes handed to the file system per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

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
    long longest = ::pathconf(QFile::encodeName(file.absolutePath()).constData(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    return QFile::encodeName(file.fileName()).size() + 7 <= longest;
}

// What a file name leads to.
struct Target
{
    QString path; // the file itself, links resolved; empty when nothing of that name exists
    struct stat old = {};
    bool made = false; // made just now, for a link to nothing
};

// The kernel follows the links, and refuses those its protections forbid to follow (one planted
// by another user in a shared folder such as /tmp) and loops of links: EFCreateError. Resolving
// them here instead would pass over both.
Target resolve(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    Target target;
    int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        struct stat link;
        if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return target; // nothing of that name: a new file
        // A link to nothing yet: the file it names is made, as the kernel allows, and saved.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
        target.made = fd >= 0;
    }
    if (fd < 0)
        throw EFCreateError(fileName);
    if (::fstat(fd, &target.old) == 0)
        target.path = pathOf(fd, target.old, fileName);
    ::close(fd);
    if (target.path.isEmpty())
        throw EFCreateError(fileName);
    return target;
}

} // namespace

// A save on a POSIX system: a new file made by QSaveFile, given the old one's owner, group, mode
// and extended attributes, or the old file rewritten in place.
class SafeFile::Writer
{
public:
    explicit Writer(const QString &fileName);
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    ~Writer();

    void write(const char *data, qint64 size);
    void commit();

private:
    // A file made for the save, for a link to nothing: it goes again unless the save commits.
    struct MadeFile
    {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    };

    void open(const QString &target, const struct stat &old, const QString &fileName);
    [[noreturn]] void fail();
    void removeMadeFile();

    // One of the two is open.
    std::unique_ptr<QSaveFile> m_replace;
    std::unique_ptr<InPlaceWriter> m_inPlace;
    std::optional<MadeFile> m_made;
};

SafeFile::Writer::Writer(const QString &fileName)
{
    if (fileName.isEmpty())
        throw EFCreateError(fileName);
    const Target target = resolve(fileName);
    if (target.made)
        m_made = MadeFile{target.path, quint64(target.old.st_dev), quint64(target.old.st_ino)};
    try {
        open(target.path, target.old, fileName);
    } catch (...) {
        removeMadeFile();
        throw;
    }
}

void SafeFile::Writer::open(const QString &target, const struct stat &old, const QString &fileName)
{
    const bool exists = !target.isEmpty();
    // Putting a new file in the place of a device or a pipe would destroy it rather than write
    // to it.
    if (exists && !S_ISREG(old.st_mode))
        throw EFCreateError(fileName);
    // A new file would leave the other names with the old content; one whose name is too long
    // to take a temporary name beside it could never take the old one's place.
    if (exists && (old.st_nlink > 1 || !hasRoomForTemporaryName(target))) {
        m_inPlace = std::make_unique<InPlaceWriter>(target, fileName);
        return;
    }

    m_replace = std::make_unique<QSaveFile>(exists ? target : fileName);
    // Unbuffered: every write reaches the file system here, where its count is checked.
    if (m_replace->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!exists
            || GiveFileAttributes(m_replace->handle(), old, QFile::encodeName(target).constData()))
            return;
        m_replace->cancelWriting();
    }
    m_replace.reset();
    if (!exists)
        throw EFCreateError(fileName);
    // No new file can be made in the folder, or it could not be the user's as the old one is.
    m_inPlace = std::make_unique<InPlaceWriter>(target, fileName);
}

SafeFile::Writer::~Writer()
{
    // The old content is back, or no file was ever made, before the file made for a link goes.
    m_replace.reset();
    m_inPlace.reset();
    removeMadeFile();
}

void SafeFile::Writer::removeMadeFile()
{
    if (!m_made)
        return;
    const QByteArray path = QFile::encodeName(m_made->path);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && quint64(info.st_dev) == m_made->device
        && quint64(info.st_ino) == m_made->inode && info.st_size == 0)
        ::unlink(path.constData());
    m_made.reset();
}

void SafeFile::Writer::write(const char *data, qint64 size)
{
    if (m_inPlace) {
        m_inPlace->write(data, size);
        return;
    }
    while (size > 0) {
        const qint64 step = qMin(size, chunkSize);
        // A full disk may take part of the bytes and report no error: a short count is a failure.
        if (m_replace->write(data, step) != step)
            fail();
        data += step;
        size -= step;
    }
}

void SafeFile::Writer::commit()
{
    if (m_inPlace)
        m_inPlace->commit();
    else if (!m_replace->commit())
        throw EWriteError();
    m_made.reset();
}

void SafeFile::Writer::fail()
{
    // Nothing written so far may ever take the target's place.
    m_replace->cancelWriting();
    throw EWriteError();
}

SafeFile::SafeFile(const QString &fileName)
    : m_writer(std::make_unique<Writer>(fileName))
{}

SafeFile::~SafeFile() = default;

void SafeFile::write(const char *data, qint64 size)
{
    m_writer->write(data, size);
}

void SafeFile::commit()
{
    m_writer->commit();
}
