// SPDX-License-Identifier: MIT
// The program's own save, run as a process of its own so that a test can limit its file size or
// kill it part-way:
//   savechild text|picture SOURCE TARGET
// loads SOURCE into the main form's text area or picture area, prints "saving", saves to TARGET
// as Сохранить текстовый файл or Сохранить изображение do, then prints "saved" or
// "failed: MESSAGE". Exit code 0 when saved, 1 when the save failed, 2 when nothing was tried.
// With SAVECHILD_HOLD set, the save stops for good at a known moment, after printing "holding",
// for the test to kill it there: "write" at its first write of the file's bytes, "sync" when it
// waits for all of them to reach the disk, before the new file takes the old one's place. With
// SAVECHILD_FAIL_AFTER=BYTES set, every write of file bytes fails with an input/output error once
// BYTES of them are written, as on a disk that gives out; with SAVECHILD_FAIL_READS set, every
// read of a file at a position does, as on a disk whose blocks cannot be read.

#include "application/application.h"
#include "graphics/picture.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

enum class Hold { Nowhere, AtWrite, AtSync };
std::atomic<Hold> hold = Hold::Nowhere;
// File bytes that may still be written before every write fails; negative: no limit.
std::atomic<qint64> writesLeft = -1;
std::atomic<bool> readsFail = false;

// Stops here for good if the save has reached `moment`. Only the first such moment holds.
void holdAt(Hold moment)
{
    Hold expected = moment;
    if (!hold.compare_exchange_strong(expected, Hold::Nowhere))
        return;
    static const char line[] = "holding\n";
    [[maybe_unused]] const ssize_t written = ::syscall(SYS_write, 1, line, sizeof line - 1);
    for (;;)
        ::pause();
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

// Defined in the program, these come before the C library's for Qt too, and pass each call on.
extern "C" ssize_t write(int fd, const void *data, size_t count)
{
    // The file's bytes, not the wake-ups of Qt's event loop nor this program's own output.
    if (fd > STDERR_FILENO && count >= 4096) {
        holdAt(Hold::AtWrite);
        if (writesLeft >= 0 && (writesLeft -= qint64(count)) < 0) {
            writesLeft = 0;
            errno = EIO;
            return -1;
        }
    }
    using Write = ssize_t (*)(int, const void *, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    return next(fd, data, count);
}

extern "C" ssize_t pread64(int fd, void *data, size_t count, off64_t offset)
{
    if (readsFail) {
        errno = EIO;
        return -1;
    }
    using Read = ssize_t (*)(int, void *, size_t, off64_t);
    static const auto next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "pread64"));
    return next(fd, data, count, offset);
}

// The same call under its other name.
extern "C" ssize_t pread(int fd, void *data, size_t count, off_t offset)
{
    return pread64(fd, data, count, offset);
}

extern "C" int fdatasync(int fd)
{
    holdAt(Hold::AtSync);
    using Sync = int (*)(int);
    static const auto next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    return next(fd);
}

extern "C" int fsync(int fd)
{
    holdAt(Hold::AtSync);
    using Sync = int (*)(int);
    static const auto next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (argc != 4) {
        say(QStringLiteral("usage: savechild text|picture SOURCE TARGET"));
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const bool text = kind == QLatin1String("text");

    try {
        Application->Initialize();
        Application->CreateForm(L4_5_Tulimov_Form1);
        if (text)
            L4_5_Tulimov_Form1->Memo1->Lines->LoadFromFile(source);
        else
            L4_5_Tulimov_Form1->Image1->Picture->LoadFromFile(source);
    } catch (const Exception &e) {
        say(QStringLiteral("cannot load: ") + e.Message);
        return 2;
    }

    say(QStringLiteral("saving"));
    const QByteArray holdAtMoment = qgetenv("SAVECHILD_HOLD");
    hold = holdAtMoment == "write" ? Hold::AtWrite
        : holdAtMoment == "sync"   ? Hold::AtSync
                                   : Hold::Nowhere;
    if (qEnvironmentVariableIsSet("SAVECHILD_FAIL_AFTER"))
        writesLeft = qgetenv("SAVECHILD_FAIL_AFTER").toLongLong();
    readsFail = qEnvironmentVariableIsSet("SAVECHILD_FAIL_READS");
    try {
        if (text)
            L4_5_Tulimov_Form1->Memo1->Lines->SaveToFile(target);
        else
            L4_5_Tulimov_Form1->Image1->Picture->SaveToFile(target);
    } catch (const Exception &e) {
        say(QStringLiteral("failed: ") + e.Message);
        return 1;
    }
    say(QStringLiteral("saved"));
    return 0;
}
