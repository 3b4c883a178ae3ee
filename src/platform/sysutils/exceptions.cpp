// SPDX-License-Identifier: MIT
#include "exceptions.h"

#include <QDir>

// Composes the failure messages at construction; the open and create errors put the file name into
// native form first.
QString fileNameInMessage(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

Exception::Exception(const QString &message)
    : Message(message)
    , m_what(message.toUtf8())
{}

const char *Exception::what() const noexcept
{
    // The UTF-8 bytes were made at construction, so the pointer holds as long as the unmodified
    // exception lives, and a later change to Message does not show here.
    return m_what.constData();
}

EFOpenError::EFOpenError(const QString &fileName)
    : EFileStreamError(
        QStringLiteral("Unable to open file \"%1\"").arg(fileNameInMessage(fileName)))
{}

EFCreateError::EFCreateError(const QString &fileName)
    : EFileStreamError(
        QStringLiteral("Unable to create file \"%1\"").arg(fileNameInMessage(fileName)))
{}

EWriteError::EWriteError()
    : EStreamError(QStringLiteral("Stream write error"))
{}

EWriteError::EWriteError(const QString &message)
    : EStreamError(message)
{}
