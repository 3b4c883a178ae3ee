#include "safefile.h"

#include "sysutils/exceptions.h"

#include <QFileInfo>

namespace {

// Bytes handed to the file system per call, so a short count is seen close to where it happened.
constexpr qint64 chunkSize = qint64(1) << 22;

} // namespace

SafeFile::SafeFile(const QString &fileName)
    : m_file(fileName)
{
    // Only a regular file is ever replaced: putting a new file in the place of a device or a
    // pipe would destroy it rather than write to it.
    const QFileInfo target(QFileInfo(fileName).canonicalFilePath());
    if (fileName.isEmpty() || (target.exists() && !target.isFile()))
        throw EFCreateError(fileName);
    // Unbuffered: every write reaches the file system here, where its count is checked.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(fileName);
}

void SafeFile::write(const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 step = qMin(size, chunkSize);
        // A full disk may take part of the bytes and report no error: a short count is a failure.
        if (m_file.write(data, step) != step)
            fail();
        data += step;
        size -= step;
    }
}

void SafeFile::commit()
{
    if (!m_file.commit())
        throw EWriteError();
}

void SafeFile::fail()
{
    // Nothing written so far may ever take the target's place.
    m_file.cancelWriting();
    throw EWriteError();
}

void SaveBytesToFile(const QString &fileName, QByteArrayView bytes)
{
    SafeFile file(fileName);
    file.write(bytes);
    file.commit();
}
