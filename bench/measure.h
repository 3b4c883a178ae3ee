// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <functional>
#include <vector>

// Timing and memory measurements shared by the benchmarks.

// The median of the samples, in the samples' unit.
double medianMs(std::vector<double> samples);

// How long `work` takes, in milliseconds.
double timeMs(const std::function<void()> &work);

// The CPU time the process's threads have used so far, and that `work` takes, in milliseconds.
double processCpuMs();
double cpuMs(const std::function<void()> &work);

// The process's resident memory, in bytes, or -1 when it cannot be read.
qint64 residentBytes();

// Peak memory growth while `work` runs, in bytes, or -1 when it cannot be measured. The work
// runs in a child process, whose peak starts at what it holds when it is forked.
qint64 peakGrowth(const std::function<void()> &work);
// The same, measured in this process from the kernel's record of its peak, reset first: for work
// that must not run in a forked child, such as any that talks to an X server over the
// connection the child would share with its parent. -1 where the record cannot be reset.
qint64 peakGrowthInProcess(const std::function<void()> &work);
