// SPDX-License-Identifier: MIT
#include "savetarget.h"

#include "sysutils/exceptions.h"
#include "sysutils/savecalls.h"
#include "sysutils/windowsfile.h"
#include "sysutils/windowsname.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The attributes a file keeps across a save; the rest (compression, encryption, sparseness)
// follow the new content or come with ReplaceFileW.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The usual form of a name the system gives back in the long form (\\?\C:\..., \\?\UNC\...).
QString usualName(QString name)
{
    if (name.startsWith(QLatin1String("\\\\?\\UNC\\")))
        name = QLatin1String("\\\\") + name.mid(8);
    else if (name.startsWith(QLatin1String("\\\\?\\")))
        name = name.mid(4);
    return QDir::fromNativeSeparators(name);
}

// A new file beside the target, which no other program may open while it is written, and which
// takes the target's place through ReplaceFileW: that keeps what Windows users have with a file
// (its access list, attributes, creation time, short name, other streams).
class NewFile : public Replacement
{
public:
    NewFile(int fd, const QString &path, const std::wstring &target,
            const BY_HANDLE_FILE_INFORMATION *old)
        : m_fd(fd)
        , m_path(path)
        , m_target(target)
        , m_old(old ? std::optional(*old) : std::nullopt)
    {}
    ~NewFile() override { cancel(); }

    bool write(const char *data, qint64 size) override
    {
        return SaveCalls::writeAll(m_fd, data, size);
    }
    bool commit() override;
    void cancel() override;

private:
    bool taken()
    {
        m_path.clear();
        return true;
    }

    int m_fd;
    QString m_path; // until it has taken the target's place
    std::wstring m_target;
    std::optional<BY_HANDLE_FILE_INFORMATION> m_old; // of the file it replaces
};

bool NewFile::commit()
{
    if (!SaveCalls::flush(m_fd))
        return false;
    if (m_old) {
        // Given here as well, for file systems whose replace carries no attributes.
        FILE_BASIC_INFO basic{};
        basic.CreationTime.LowPart = m_old->ftCreationTime.dwLowDateTime;
        basic.CreationTime.HighPart = LONG(m_old->ftCreationTime.dwHighDateTime);
        basic.FileAttributes = m_old->dwFileAttributes & keptAttributes;
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(handleOf(m_fd), FileBasicInfo, &basic, sizeof basic);
    }
    SaveCalls::closeFile(m_fd);
    m_fd = -1;
    const std::wstring path = windowsName(m_path);
    if (!m_old)
        return MoveFileExW(path.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH) && taken();
    if (ReplaceFileW(m_target.c_str(), path.c_str(), nullptr, 0, nullptr, nullptr))
        return taken();
    // The old file is gone and the new one is still under its own name: it must take the
    // target's name now, or it is all there is of either.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT
        && GetFileAttributesW(m_target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (MoveFileExW(path.c_str(), m_target.c_str(), MOVEFILE_WRITE_THROUGH))
            return taken();
        m_path.clear();
    }
    return false;
}

void NewFile::cancel()
{
    if (m_fd >= 0)
        SaveCalls::closeFile(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty())
        SaveCalls::removeFile(m_path);
    m_path.clear();
}

// What is at a name now, its links followed.
class FoundTarget : public SaveTarget
{
public:
    explicit FoundTarget(const QString &fileName);

    std::unique_ptr<Replacement> replacement(const QString &fileName) override;

private:
    BY_HANDLE_FILE_INFORMATION m_info{};
};

FoundTarget::FoundTarget(const QString &fileName)
{
    if (namesWindowsDevice(fileName))
        throw EFCreateError(fileName);
    const std::wstring name = windowsName(fileName);
    // Folders open too, only to be recognised.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return;
    }
    exists = true;
    // CON, NUL, COM1 and pipes are no files on a disk.
    bool regularFile = GetFileType(file) == FILE_TYPE_DISK
        && GetFileInformationByHandle(file, &m_info)
        && !(m_info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    wchar_t found[32768];
    const DWORD length = GetFinalPathNameByHandleW(file, found, DWORD(std::size(found)),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < std::size(found))
        path = usualName(QString::fromWCharArray(found, length));
    else
        regularFile = false;
    CloseHandle(file);
    // A read-only file, or one another program holds and shares no writing, is not the saver's
    // to write.
    writable = regularFile && !(m_info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        && opensShared(name, GENERIC_WRITE);
    links = m_info.nNumberOfLinks;
}

std::unique_ptr<Replacement> FoundTarget::replacement(const QString &fileName)
{
    const QFileInfo info(exists ? path : QFileInfo(fileName).absoluteFilePath());
    int fd = -1;
    const QString made = SaveCalls::takeFreeName(
        info.absolutePath(), info.fileName(), QStringLiteral(".new-XXXXXX"),
        [&fd](const QString &name) {
            // Held unshared, and with the right to be deleted for ReplaceFileW.
            fd = descriptorOf(CreateFileW(windowsName(name).c_str(), GENERIC_WRITE | DELETE, 0,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            return lastAttempt(fd >= 0);
        });
    if (made.isEmpty())
        return nullptr;
    return std::make_unique<NewFile>(fd, made, exists ? windowsName(path) : windowsName(fileName),
                                     exists ? &m_info : nullptr);
}

} // namespace

std::unique_ptr<SaveTarget> SaveTarget::find(const QString &fileName)
{
    return std::make_unique<FoundTarget>(fileName);
}
