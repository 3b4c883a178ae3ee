// SPDX-License-Identifier: MIT
// Qt opens files through open64, the program's own code through open; a definition of each here,
// in the test program, takes precedence over the C library's for every library the program
// loads, and passes each call on to it.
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

// Removes the armed file if `path` names it, on the arming thread; gives the mode argument.
mode_t beforeOpen(const char *path, int flags, va_list args)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
        mode = va_arg(args, mode_t);
    if (armed && pthread_equal(pthread_self(), armingThread) && hasArmedName(path)
        && armed.exchange(false)) {
        bool done = ::unlink(armedPath.c_str()) == 0;
        if (replacement == VanishingFile::Replacement::Folder)
            done = done && ::mkdir(armedPath.c_str(), 0755) == 0;
        gone = done;
    }
    return mode;
}

using Open = int (*)(const char *, int, ...);

} // namespace

extern "C" int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = beforeOpen(path, flags, args);
    va_end(args);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    return next(path, flags, mode);
}

extern "C" int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = beforeOpen(path, flags, args);
    va_end(args);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}

namespace VanishingFile {

bool available()
{
    return true;
}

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
