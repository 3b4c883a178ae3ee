// SPDX-License-Identifier: MIT
#include "inplacewriter.h"

#include "sysutils/exceptions.h"
#include "sysutils/savecalls.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace SaveCalls;

namespace {

// Copies what `from` holds from its start to its end onto `to` at its position.
bool copyContent(int from, int to)
{
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (qint64 at = 0;;) {
        const qint64 got = readAt(from, buffer.data(), buffer.size(), at);
        if (got <= 0)
            return got == 0;
        if (!writeAll(to, buffer.constData(), got))
            return false;
        at += got;
    }
}

} // namespace

InPlaceWriter::InPlaceWriter(const QString &path, const QString &fileName)
    : m_fileName(fileName)
{
    m_fd = openToRewrite(path);
    if (m_fd < 0)
        throw EFCreateError(fileName);
    const QFileInfo target(path);
    QString folder;
    for (const QString &place : {target.absolutePath(), QDir::tempPath()}) {
        folder = place;
        m_copyFd = createCopy(folder, target.fileName(), m_copyPath);
        if (m_copyFd >= 0)
            break;
    }
    if (m_copyFd < 0) {
        close();
        throw EFCreateError(fileName);
    }
    // The copy must be whole, and on the disk, before it is named and the file is emptied.
    const bool copied = copyContent(m_fd, m_copyFd) && flush(m_copyFd);
    if (!copied || !nameCopy(m_copyFd, m_copyPath, folder, target.fileName())) {
        dropCopy(true);
        close();
        if (copied)
            throw EFCreateError(fileName);
        throw EWriteError();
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
    if (!flush(m_fd))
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
    const QString copyPath = m_copyPath;
    const bool back = putBack();
    close();
    if (back)
        throw EWriteError();
    // The user has to know where the old content is now.
    throw EWriteError(QCoreApplication::translate("InPlaceWriter",
                                                  "Stream write error; the old content of \"%1\" "
                                                  "could not be put back and is kept in \"%2\"")
                          .arg(fileNameInMessage(m_fileName), fileNameInMessage(copyPath)));
}

bool InPlaceWriter::putBack()
{
    const bool back
        = !m_started || (truncateToStart(m_fd) && copyContent(m_copyFd, m_fd) && flush(m_fd));
    // Where the old content could not be put back, its copy is all that is left of it.
    dropCopy(back);
    return back;
}

void InPlaceWriter::dropCopy(bool remove)
{
    if (m_copyFd >= 0)
        closeFile(m_copyFd);
    m_copyFd = -1;
    if (remove && !m_copyPath.isEmpty())
        removeFile(m_copyPath);
    m_copyPath.clear();
}

void InPlaceWriter::close()
{
    if (m_fd >= 0)
        closeFile(m_fd);
    m_fd = -1;
}
