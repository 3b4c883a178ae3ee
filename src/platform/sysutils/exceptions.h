// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Failures are exceptions of class Exception and its kinds. Each carries the message the error
// report shows; nothing but TApplication's error report catches them.
// A file's name as the failures show it: as the system writes names, so with backslashes on
// Windows, whatever separators the name was given with.
QString fileNameInMessage(const QString &fileName);

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    QString Message;

    const char *what() const noexcept override;

private:
    QByteArray m_what;
};

// The silent failure: abandons a command without any report.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};

class EResNotFound : public Exception
{
public:
    using Exception::Exception;
};

class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

class EFileStreamError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EFileStreamError
{
public:
    explicit EFOpenError(const QString &fileName);
};

class EFCreateError : public EFileStreamError
{
public:
    explicit EFCreateError(const QString &fileName);
};

class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError
{
public:
    EWriteError();
    // A write error that has more to tell than that not every byte was written.
    explicit EWriteError(const QString &message);
};

// A form description that names something that does not exist, or holds a value of the wrong kind.
class EFormDescriptionError : public Exception
{
public:
    using Exception::Exception;
};

// Picture failures: unknown extension or format, damaged data, refused conversions.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

class EInvalidGraphicOperation : public Exception
{
public:
    using Exception::Exception;
};
