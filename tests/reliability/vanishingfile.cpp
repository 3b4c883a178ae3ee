// SPDX-License-Identifier: MIT
// Qt opens files through open64; a definition here, in the test program, takes precedence over
// the C library's for every library the program loads, and passes each call on to it.
#undef _FORTIFY_SOURCE

#include "vanishingfile.h"

#include <QFile>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string armedPath;
std::string armedName;
VanishingFile::Replacement replacement = VanishingFile::Replacement::Nothing;
std::atomic<bool> armed = false;
std::atomic<bool> gone = false;
// Only the thread that armed the file sees it go, not a file dialog's background reader.
pthread_t armingThread;

bool hasArmedName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return armedName == (slash ? slash + 1 : path);
}

} // namespace

extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (armed && pthread_equal(pthread_self(), armingThread) && hasArmedName(path)
        && armed.exchange(false)) {
        bool done = ::unlink(armedPath.c_str()) == 0;
        if (replacement == VanishingFile::Replacement::Folder)
            done = done && ::mkdir(armedPath.c_str(), 0755) == 0;
        gone = done;
    }
    using Open = int (*)(const char *, int, ...);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    return next(path, flags, mode);
}

namespace VanishingFile {

void arm(const QString &path, Replacement what)
{
    armedPath = QFile::encodeName(path).toStdString();
    const auto slash = armedPath.rfind('/');
    armedName = slash == std::string::npos ? armedPath : armedPath.substr(slash + 1);
    replacement = what;
    armingThread = pthread_self();
    gone = false;
    armed = true;
}

bool vanished()
{
    return gone;
}

void disarm()
{
    armed = false;
}

} // namespace VanishingFile
