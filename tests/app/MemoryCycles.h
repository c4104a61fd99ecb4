#pragma once

// The same work done over and over in one window: opening a photo, adding pairs, exporting,
// importing and saving. What the process holds (memory, open files, temporary files) must not
// grow with the number of times.

#include <QSize>
#include <QStringList>

#include <functional>

namespace lupora::testing {

// Cycles over which the heaps that glibc gives each thread grow to their size: on a busy machine
// (fourteen cores kept busy beside it) 56 MiB after the first, 61 from the fiftieth on, flat
// to the two-hundredth.
inline constexpr int kWarmUpCycles = 50;
// The last cycles, whose least is compared: one cycle's swing is not growth.
inline constexpr int kLastCycles = 10;

struct MemoryFigures {
    long rssAfterFirstKiB = 0;  // resident memory once the first cycle is done
    // The most over the first kWarmUpCycles: by then each thread the commands start has its
    // heap, which glibc keeps, at its size, and what the heaps hold from one cycle to the next
    // has been seen to swing by a few MiB either way.
    long rssAfterWarmUpKiB = 0;
    long rssAtEndKiB = 0;  // the least over the last kLastCycles
    long rssLargestKiB = 0;
    int fdsAfterFirst = 0;  // open file descriptors once the first cycle is done
    int fdsAtEnd = 0;
    // Files left where none should be: temporary files in the scratch folder, the targets'
    // folder or the temporary folder; and every message that was not the success expected.
    QStringList leftovers;
    QStringList unexpectedMessages;
};

long residentKiB();
int openDescriptors();

// Runs `cycles` cycles on a photo of `photo` pixels, every path in a temporary folder of its
// own (Qt's temporary folder too), made below `under` (Qt's temporary folder when empty).
// `progress` is told each cycle's number and resident memory. Needs a QApplication.
MemoryFigures runMemoryCycles(int cycles, QSize photo,
                              const std::function<void(int, long)>& progress = {},
                              const QString& under = {});

}  // namespace lupora::testing
