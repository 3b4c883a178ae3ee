// SPDX-License-Identifier: MIT
#include "measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Measures the time, CPU use and memory growth of work passed in as a function, and reduces
// repeated samples to a median. Times are the difference between two clock readings around the
// work. Both peak measurements subtract residentBytes taken beforehand, but one runs the work in a
// forked child that answers through a pipe, while the other runs it in place. The median needs at
// least one sample and takes the upper middle of an even count.
double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double cpuMs(const std::function<void()> &work)
{
    const double start = processCpuMs();
    work();
    return processCpuMs() - start;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field counts resident pages, hence the page size.
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 peakGrowth(const std::function<void()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    // Memory freed but still held would be room for the work that the peak does not show.
    malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const qint64 before = residentBytes();
        work();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Linux reports ru_maxrss in kilobytes.
        const qint64 growth = before < 0 ? -1 : qint64(usage.ru_maxrss) * 1024 - before;
        const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(sent ? 0 : 1);
    }
    // With this end closed, the read below sees end of file if the child dies without writing.
    close(channel[1]);
    qint64 growth = -1;
    if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

qint64 peakGrowthInProcess(const std::function<void()> &work)
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // "5" sets the peak back to what is resident now.
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1 || !clearRefs.flush())
        return -1;
    clearRefs.close();
    const qint64 before = residentBytes();
    work();
    QFile status(QStringLiteral("/proc/self/status"));
    if (before < 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The value is in kB: 2048 becomes 2,097,152 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024 - before;
    }
    return -1;
}
