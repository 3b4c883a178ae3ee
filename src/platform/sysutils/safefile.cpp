// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "sysutils/exceptions.h"
#include "sysutils/fileattributes.h"
#include "sysutils/inplacewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace {

// Bytes handed to the file system per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

} // namespace

SafeFile::SafeFile(const QString &fileName)
{
    if (fileName.isEmpty())
        throw EFCreateError(fileName);
    const QString target = QFileInfo(fileName).canonicalFilePath();
    const QByteArray path = QFile::encodeName(target);
    struct stat old;
    const bool exists = !target.isEmpty() && ::stat(path.constData(), &old) == 0;
    // Putting a new file in the place of a device or a pipe would destroy it rather than write
    // to it.
    if (exists && !S_ISREG(old.st_mode))
        throw EFCreateError(fileName);
    // A new file would leave the other names with the old content.
    if (exists && old.st_nlink > 1) {
        m_inPlace = std::make_unique<InPlaceWriter>(target, fileName);
        return;
    }

    m_replace = std::make_unique<QSaveFile>(fileName);
    // Unbuffered: every write reaches the file system here, where its count is checked.
    if (m_replace->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!exists || GiveFileAttributes(m_replace->handle(), old, path.constData()))
            return;
        m_replace->cancelWriting();
    }
    m_replace.reset();
    if (!exists)
        throw EFCreateError(fileName);
    // No new file can be made in the folder, or it could not be the user's as the old one is.
    m_inPlace = std::make_unique<InPlaceWriter>(target, fileName);
}

SafeFile::~SafeFile() = default;

void SafeFile::write(const char *data, qint64 size)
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

void SafeFile::commit()
{
    if (m_inPlace) {
        m_inPlace->commit();
        return;
    }
    if (!m_replace->commit())
        throw EWriteError();
}

void SafeFile::fail()
{
    // Nothing written so far may ever take the target's place.
    m_replace->cancelWriting();
    throw EWriteError();
}

void SaveBytesToFile(const QString &fileName, QByteArrayView bytes)
{
    SafeFile file(fileName);
    file.write(bytes);
    file.commit();
}
