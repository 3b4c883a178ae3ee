// SPDX-License-Identifier: MIT
#include "inplacewriter.h"

#include "sysutils/exceptions.h"
#include "sysutils/windowsname.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <io.h>
#include <memory>
#include <windows.h>

#include <fcntl.h>

// The descriptors are the C library's over Windows' handles, opened in binary mode: bytes go to
// the file exactly as they are. The copy's path is kept in UTF-8.

namespace {

// Bytes moved per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;
// The longest name of a file in a folder, in UTF-16 units.
constexpr qsizetype longestName = 255;

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A descriptor for `file`; the handle is closed when none can be had.
int descriptorOf(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd < 0)
        CloseHandle(file);
    return fd;
}

// Writes all of `size` bytes to `fd` at its position; false on an error or a short write.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(handleOf(fd), data, DWORD(qMin(size, chunkSize)), &done, nullptr)
            || done == 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

// Copies what `from` holds from its start to its end onto `to` at its position; `from`'s own
// position is left where the reads end.
bool copyContent(int from, int to)
{
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (qint64 at = 0;;) {
        OVERLAPPED where{};
        where.Offset = DWORD(at);
        where.OffsetHigh = DWORD(at >> 32);
        DWORD got = 0;
        if (!ReadFile(handleOf(from), buffer.data(), DWORD(buffer.size()), &got, &where))
            return GetLastError() == ERROR_HANDLE_EOF;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.constData(), got))
            return false;
        at += got;
    }
}

bool truncateToStart(int fd)
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(handleOf(fd), start, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(fd));
}

// A security descriptor whose access list lets only the process's user in, with nothing
// inherited from the folder: the copy holds what the user may not want others to read.
class OwnerOnly
{
public:
    OwnerOnly()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user = std::make_unique<char[]>(size);
        const bool known = GetTokenInformation(token, TokenUser, m_user.get(), size, &size);
        CloseHandle(token);
        if (!known)
            return;
        PSID sid = reinterpret_cast<TOKEN_USER *>(m_user.get())->User.Sid;
        const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
        m_acl = std::make_unique<char[]>(aclSize);
        auto *acl = reinterpret_cast<ACL *>(m_acl.get());
        m_ready = InitializeAcl(acl, aclSize, ACL_REVISION)
            && AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid)
            && InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION)
            && SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE)
            && SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes = {sizeof m_attributes, &m_descriptor, FALSE};
    }

    SECURITY_ATTRIBUTES *attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    std::unique_ptr<char[]> m_user;
    std::unique_ptr<char[]> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_ready = false;
};

// ".NAME" and `suffix` ("XXXXXX" at its end) in `folder`, NAME cut a whole character at a time
// where the whole would be too long for a file name, the Xs chosen anew.
QString copyName(const QString &folder, const QFileInfo &target, const QString &suffix)
{
    static constexpr char letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target.fileName();
    while (!name.isEmpty() && 1 + name.size() + suffix.size() > longestName)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    QString path = folder + QStringLiteral("/.") + name + suffix;
    for (qsizetype i = path.size() - 6; i < path.size(); ++i)
        path[i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return path;
}

// Makes the file for the copy, which only the saver may use, beside `path` when its folder
// allows, else in the user's temporary folder, under a name that says it is a part until
// nameCopy gives it its own: a copy cut short by a crash is never taken for the whole old
// content. Gives its descriptor and fills in `partPath`, or -1.
int openCopy(const QString &path, QString &partPath)
{
    OwnerOnly security;
    if (!security.attributes())
        return -1;
    const QFileInfo target(path);
    for (const QString &folder : {target.absolutePath(), QDir::tempPath()}) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            partPath = copyName(folder, target, QStringLiteral(".part-XXXXXX"));
            const HANDLE file = CreateFileW(
                WindowsName(partPath).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                return descriptorOf(file);
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    partPath.clear();
    return -1;
}

// Gives the complete copy at `partPath` its name beside it; fills in `copyPath`, false when no
// name could be given.
bool nameCopy(const QString &partPath, const QString &path, QString &copyPath)
{
    const QString folder = QFileInfo(partPath).absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        copyPath = copyName(folder, QFileInfo(path), QStringLiteral(".old-XXXXXX"));
        // Without replacing: a file of that name is someone else's.
        if (MoveFileExW(WindowsName(partPath).c_str(), WindowsName(copyPath).c_str(),
                        MOVEFILE_WRITE_THROUGH))
            return true;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    copyPath.clear();
    return false;
}

} // namespace

InPlaceWriter::InPlaceWriter(const QString &path, const QString &fileName)
    : m_fileName(fileName)
{
    // Held so that no other program writes to it meanwhile; others may go on reading.
    if (!NamesWindowsDevice(path))
        m_fd = descriptorOf(CreateFileW(WindowsName(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (m_fd < 0)
        throw EFCreateError(fileName);
    QString partPath;
    m_copyFd = openCopy(path, partPath);
    if (m_copyFd < 0) {
        close();
        throw EFCreateError(fileName);
    }
    // The copy must be whole, and on the disk, before it is named and the file is emptied.
    const bool copied = copyContent(m_fd, m_copyFd) && FlushFileBuffers(handleOf(m_copyFd));
    QString copyPath;
    _close(m_copyFd);
    m_copyFd = -1;
    if (!copied || !nameCopy(partPath, path, copyPath)) {
        DeleteFileW(WindowsName(partPath).c_str());
        close();
        if (copied)
            throw EFCreateError(fileName);
        throw EWriteError();
    }
    m_copyPath = copyPath.toUtf8();
    m_copyFd
        = descriptorOf(CreateFileW(WindowsName(copyPath).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (m_copyFd < 0) {
        DeleteFileW(WindowsName(copyPath).c_str());
        m_copyPath.clear();
        close();
        throw EFCreateError(fileName);
    }
}

InPlaceWriter::~InPlaceWriter()
{
    if (!m_done)
        putBack();
    close();
}

void InPlaceWriter::write(const char *data, qint64 size)
{
    start();
    if (!writeAll(m_fd, data, size))
        fail();
}

void InPlaceWriter::commit()
{
    start();
    if (!FlushFileBuffers(handleOf(m_fd)))
        fail();
    m_done = true;
    close();
    dropCopy(true);
}

void InPlaceWriter::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!truncateToStart(m_fd))
        fail();
}

void InPlaceWriter::fail()
{
    m_done = true;
    const QByteArray copyPath = m_copyPath;
    const bool back = putBack();
    close();
    if (back)
        throw EWriteError();
    // The user has to know where the old content is now.
    throw EWriteError(QStringLiteral("Stream write error; the old content of \"%1\" could not be "
                                     "put back and is kept in \"%2\"")
                          .arg(m_fileName, QDir::toNativeSeparators(QString::fromUtf8(copyPath))));
}

bool InPlaceWriter::putBack()
{
    const bool back = !m_started
        || (truncateToStart(m_fd) && copyContent(m_copyFd, m_fd)
            && FlushFileBuffers(handleOf(m_fd)));
    // Where the old content could not be put back, its copy is all that is left of it.
    dropCopy(back);
    return back;
}

void InPlaceWriter::dropCopy(bool remove)
{
    if (m_copyFd < 0)
        return;
    _close(m_copyFd);
    m_copyFd = -1;
    if (remove)
        DeleteFileW(WindowsName(QString::fromUtf8(m_copyPath)).c_str());
}

void InPlaceWriter::close()
{
    if (m_fd >= 0)
        _close(m_fd);
    m_fd = -1;
}
