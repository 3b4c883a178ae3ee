// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "sysutils/exceptions.h"
#include "sysutils/inplacewriter.h"
#include "sysutils/windowsname.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <windows.h>

namespace {

// Bytes handed to the file system per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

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

// What is at a name now, its links followed.
struct Existing
{
    bool exists = false;
    bool isRegularFile = false;
    BY_HANDLE_FILE_INFORMATION info{};
    QString path; // the file itself
};

Existing lookAt(const std::wstring &name)
{
    Existing found;
    // Folders open too, only to be recognised.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        found.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return found;
    }
    found.exists = true;
    // CON, NUL, COM1 and pipes are no files on a disk.
    found.isRegularFile = GetFileType(file) == FILE_TYPE_DISK
        && GetFileInformationByHandle(file, &found.info)
        && !(found.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    wchar_t path[32768];
    const DWORD length = GetFinalPathNameByHandleW(file, path, DWORD(std::size(path)),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < std::size(path))
        found.path = usualName(QString::fromWCharArray(path, length));
    else
        found.isRegularFile = false;
    CloseHandle(file);
    return found;
}

// Whether the file may be written now: not read-only, and not held by another program that
// shares no writing.
bool writableNow(const std::wstring &name)
{
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// A new file beside the target, which no other program may open while it is written, and which
// takes the target's place through ReplaceFileW: that keeps what Windows users have with a file
// (its access list, attributes, creation time, short name, other streams).
struct Replacement
{
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring path;
    std::wstring target;
    bool replaces = false;
    BY_HANDLE_FILE_INFORMATION old{};

    ~Replacement() { cancel(); }

    bool create(const QString &targetPath)
    {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        const QFileInfo info(targetPath);
        // A name of no more than 255 characters, as the file system allows.
        const QString prefix
            = info.absolutePath() + QStringLiteral("/.") + info.fileName().left(240);
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = prefix + QStringLiteral(".new-");
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
            path = WindowsName(name);
            file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                return true;
            if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        path.clear();
        return false;
    }

    bool write(const char *data, qint64 size)
    {
        while (size > 0) {
            DWORD done = 0;
            if (!WriteFile(file, data, DWORD(qMin(size, chunkSize)), &done, nullptr) || done == 0)
                return false;
            data += done;
            size -= done;
        }
        return true;
    }

    bool commit()
    {
        if (!FlushFileBuffers(file))
            return false;
        if (replaces) {
            // Given here as well, for file systems whose replace carries no attributes.
            FILE_BASIC_INFO basic{};
            basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
            basic.CreationTime.HighPart = LONG(old.ftCreationTime.dwHighDateTime);
            basic.FileAttributes = old.dwFileAttributes & keptAttributes;
            if (basic.FileAttributes == 0)
                basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
        }
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        if (!replaces)
            return MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) && taken();
        if (ReplaceFileW(target.c_str(), path.c_str(), nullptr, 0, nullptr, nullptr))
            return taken();
        // The old file is gone and the new one is still under its own name: it must take the
        // target's name now, or it is all there is of either.
        if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT
            && GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
                return taken();
            path.clear();
        }
        return false;
    }

    bool taken()
    {
        path.clear();
        return true;
    }

    void cancel()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        if (!path.empty())
            DeleteFileW(path.c_str());
        path.clear();
    }
};

} // namespace

// A save on Windows: a new file beside the target, or the target rewritten in place.
class SafeFile::Writer
{
public:
    explicit Writer(const QString &fileName);

    void write(const char *data, qint64 size);
    void commit();

private:
    [[noreturn]] void fail();

    // One of the two is open.
    std::unique_ptr<Replacement> m_replace;
    std::unique_ptr<InPlaceWriter> m_inPlace;
};

SafeFile::Writer::Writer(const QString &fileName)
{
    if (fileName.isEmpty() || NamesWindowsDevice(fileName))
        throw EFCreateError(fileName);
    const std::wstring name = WindowsName(fileName);
    const Existing existing = lookAt(name);
    // A device, a pipe or a folder is never replaced by a file; a read-only file or one another
    // program holds is not the saver's to write.
    if (existing.exists
        && (!existing.isRegularFile || (existing.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            || !writableNow(name)))
        throw EFCreateError(fileName);
    // A new file would leave the other names with the old content.
    if (existing.exists && existing.info.nNumberOfLinks > 1) {
        m_inPlace = std::make_unique<InPlaceWriter>(existing.path, fileName);
        return;
    }

    m_replace = std::make_unique<Replacement>();
    m_replace->replaces = existing.exists;
    m_replace->old = existing.info;
    m_replace->target = existing.exists ? WindowsName(existing.path) : name;
    if (m_replace->create(existing.exists ? existing.path : QFileInfo(fileName).absoluteFilePath()))
        return;
    m_replace.reset();
    if (!existing.exists)
        throw EFCreateError(fileName);
    // No new file can be made in the folder.
    m_inPlace = std::make_unique<InPlaceWriter>(existing.path, fileName);
}

void SafeFile::Writer::write(const char *data, qint64 size)
{
    if (m_inPlace) {
        m_inPlace->write(data, size);
        return;
    }
    // A full disk may take part of the bytes: a short count is a failure.
    if (!m_replace->write(data, size))
        fail();
}

void SafeFile::Writer::commit()
{
    if (m_inPlace) {
        m_inPlace->commit();
        return;
    }
    if (!m_replace->commit())
        throw EWriteError();
}

void SafeFile::Writer::fail()
{
    // Nothing written so far may ever take the target's place.
    m_replace->cancel();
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
