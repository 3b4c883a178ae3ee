// SPDX-License-Identifier: MIT
#include "openswithoutwaiting.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool opensWithoutWaiting(const QString &fileName)
{
    // Without waiting, an open that would wait for a lease's holder fails at once.
    const int fd
        = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
