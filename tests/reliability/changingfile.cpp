// SPDX-License-Identifier: MIT
// The program reads files through read; a definition here, in the test program, takes precedence
// over the C library's for every library the program loads, and passes each call on to it.
#undef _FORTIFY_SOURCE

#include "changingfile.h"

#include <QByteArray>
#include <QFile>
#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set last when arming and cleared first when disarming, so read acts on the other variables only
// while they are complete.
std::atomic<bool> armed = false;
pthread_t armingThread;
dev_t armedDevice = 0;
ino_t armedInode = 0;
int appendFd = -1;
QByteArray growth; // what each read adds
qint64 growthLeft = 0;
qint64 cutTo = -1;
std::atomic<int> readsSeen = 0;

// Device and inode identify the file however it was opened.
bool isArmedFile(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && info.st_dev == armedDevice && info.st_ino == armedInode;
}

// Runs before the real read, which therefore already meets the changed file. Writing through a
// separate descriptor leaves the reader's position alone.
void change()
{
    ++readsSeen;
    if (cutTo >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(appendFd, cutTo);
        cutTo = -1;
    }
    // With 64 bytes a read and 100 in total, the steps are 64, 36, then nothing.
    const qint64 step = qMin(qint64(growth.size()), growthLeft);
    if (step > 0 && ::write(appendFd, growth.constData(), size_t(step)) == step)
        growthLeft -= step;
}

// Leaves the file unarmed; the callers set the amounts first and then `armed`.
bool arm(const QString &path)
{
    ChangingFile::disarm();
    appendFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct stat info;
    if (appendFd < 0 || ::fstat(appendFd, &info) != 0)
        return false;
    armedDevice = info.st_dev;
    armedInode = info.st_ino;
    armingThread = pthread_self();
    readsSeen = 0;
    return true;
}

} // namespace

extern "C" ssize_t read(int fd, void *data, size_t count)
{
    if (armed && pthread_equal(pthread_self(), armingThread) && isArmedFile(fd))
        change();
    using Read = ssize_t (*)(int, void *, size_t);
    // RTLD_NEXT finds the definition after this one; looking up plain "read" could return this
    // function and recurse.
    static const auto next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    return next(fd, data, count);
}

namespace ChangingFile {

void growOnEveryRead(const QString &path, qint64 bytesPerRead, qint64 upTo)
{
    if (!arm(path))
        qFatal("cannot arm %s", qPrintable(path));
    const QByteArray line("another program's line\n");
    // The line has 23 bytes: for 50 a read, three copies make 69, cut to 50.
    growth = line.repeated(int(bytesPerRead / line.size()) + 1).left(bytesPerRead);
    growthLeft = upTo;
    cutTo = -1;
    armed = true;
}

void cutAtFirstRead(const QString &path, qint64 keep)
{
    if (!arm(path))
        qFatal("cannot arm %s", qPrintable(path));
    growth.clear();
    growthLeft = 0;
    cutTo = keep;
    armed = true;
}

int reads()
{
    return readsSeen;
}

// The count of reads stays available until the next arming.
void disarm()
{
    armed = false;
    if (appendFd >= 0)
        ::close(appendFd);
    appendFd = -1;
}

} // namespace ChangingFile
