// SPDX-License-Identifier: MIT
#include "filereader.h"

#include "sysutils/exceptions.h"
#include "sysutils/windowsfile.h"
#include "sysutils/windowsname.h"

#include <QFileInfo>
#include <io.h>

FileReader::FileReader(const QString &fileName)
    : m_fileName(fileName)
{
    // A device may act on being opened (CON, COM1, \\.\ names): only what looks like a regular
    // file is opened at all.
    if (namesWindowsDevice(fileName) || !QFileInfo(fileName).isFile())
        throw EFOpenError(fileName);
    // Others may read it meanwhile, not write it. An open never waits for another program: one
    // that holds the file unshared makes it fail at once.
    const HANDLE file
        = CreateFileW(windowsName(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw EFOpenError(fileName);
    // What was opened may no longer be what was looked at: a device under a file's name (NUL in
    // any folder), a pipe, a folder.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        throw EFOpenError(fileName);
    }
    m_fd = descriptorOf(file);
    if (m_fd < 0)
        throw EFOpenError(fileName);
    m_size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

FileReader::~FileReader()
{
    _close(m_fd);
}

qint64 FileReader::readSome(char *data, qint64 size)
{
    DWORD got = 0;
    if (!ReadFile(handleOf(m_fd), data, DWORD(qMin<qint64>(size, 1 << 30)), &got, nullptr))
        throw EReadError(QStringLiteral("Stream read error"));
    return got;
}
