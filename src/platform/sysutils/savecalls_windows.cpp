// SPDX-License-Identifier: MIT
#include "savecalls.h"

#include "sysutils/windowsfile.h"
#include "sysutils/windowsname.h"

#include <io.h>
#include <memory>

namespace SaveCalls {

namespace {

// The longest name of a file in a folder, in UTF-16 units.
constexpr qsizetype longestName = 255;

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

} // namespace

int openToRewrite(const QString &path)
{
    // A device's name is never opened as a file. Held so that no other program writes to the
    // file meanwhile; others may go on reading. An open never waits for another program: one
    // that holds the file unshared makes it fail at once.
    if (namesWindowsDevice(path))
        return -1;
    const HANDLE file
        = CreateFileW(windowsName(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // What was opened may no longer be what was looked at: a device under a file's name (NUL in
    // any folder), a pipe.
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return -1;
    }
    return descriptorOf(file);
}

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

qint64 readAt(int fd, char *data, qint64 size, qint64 offset)
{
    OVERLAPPED where{};
    where.Offset = DWORD(offset);
    where.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(handleOf(fd), data, DWORD(qMin(size, chunkSize)), &got, &where))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

bool truncateToStart(int fd)
{
    LARGE_INTEGER start{};
    return SetFilePointerEx(handleOf(fd), start, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(fd));
}

bool flush(int fd)
{
    return FlushFileBuffers(handleOf(fd));
}

void closeFile(int fd)
{
    _close(fd);
}

void removeFile(const QString &path)
{
    DeleteFileW(windowsName(path).c_str());
}

bool nameFits(const QString &, const QString &name)
{
    return name.size() <= longestName;
}

int createCopy(const QString &folder, const QString &targetName, QString &path)
{
    OwnerOnly security;
    path.clear();
    if (!security.attributes())
        return -1;
    int fd = -1;
    path = takeFreeName(
        folder, targetName, QStringLiteral(".part-XXXXXX"), [&](const QString &name) {
            fd = descriptorOf(CreateFileW(windowsName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ, security.attributes(), CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            return lastAttempt(fd >= 0);
        });
    return fd;
}

bool nameCopy(int &fd, QString &path, const QString &folder, const QString &targetName)
{
    // Only a file no one holds open takes a new name.
    _close(fd);
    fd = -1;
    const std::wstring part = windowsName(path);
    const QString named = takeFreeName(
        folder, targetName, QStringLiteral(".old-XXXXXX"), [&part](const QString &name) {
            // Without replacing: a file of that name is someone else's.
            return lastAttempt(
                MoveFileExW(part.c_str(), windowsName(name).c_str(), MOVEFILE_WRITE_THROUGH));
        });
    if (named.isEmpty())
        return false;
    path = named;
    fd = descriptorOf(CreateFileW(windowsName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return fd >= 0;
}

} // namespace SaveCalls
