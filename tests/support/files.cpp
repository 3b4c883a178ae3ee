// SPDX-License-Identifier: MIT
#include "files.h"

#include <QFile>

// Handles each file whole; a write succeeds only after flush(), because QFile buffers and errors
// may surface late.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
