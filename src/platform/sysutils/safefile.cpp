// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "sysutils/exceptions.h"
#include "sysutils/inplacewriter.h"
#include "sysutils/savetarget.h"

SafeFile::SafeFile(const QString &fileName)
{
    if (fileName.isEmpty())
        throw EFCreateError(fileName);
    m_target = SaveTarget::find(fileName);
    const SaveTarget &target = *m_target;
    if (target.exists && !target.writable)
        throw EFCreateError(fileName);
    // A new file would leave the other names with the old content.
    if (target.exists && target.links > 1) {
        m_inPlace = std::make_unique<InPlaceWriter>(target.path, fileName);
        return;
    }
    m_replace = m_target->replacement(fileName);
    if (m_replace)
        return;
    if (!target.exists)
        throw EFCreateError(fileName);
    // No new file can be made in the folder, or it could not be the user's as the old one is.
    m_inPlace = std::make_unique<InPlaceWriter>(target.path, fileName);
}

// The old content is back, or the new file gone, before what was made for the save goes.
SafeFile::~SafeFile() = default;

void SafeFile::write(const char *data, qint64 size)
{
    if (m_inPlace) {
        m_inPlace->write(data, size);
        return;
    }
    if (!m_replace->write(data, size)) {
        // Nothing written so far may ever take the target's place.
        m_replace->cancel();
        throw EWriteError();
    }
}

void SafeFile::commit()
{
    if (m_inPlace)
        m_inPlace->commit();
    else if (!m_replace->commit())
        throw EWriteError();
    m_target->keep();
}

// Saves through one SafeFile; a write that throws skips the commit.
void SaveBytesToFile(const QString &fileName, QByteArrayView bytes)
{
    SafeFile file(fileName);
    file.write(bytes);
    file.commit();
}
