#pragma once

// The same work done over and over in one window: opening a photo, adding pairs, exporting,
// importing and saving. What the process holds (memory, open files, temporary files) must not
// grow with the number of times.

#include <QSize>
#include <QStringList>

#include <functional>

namespace lupora::testing {

// Cycles over which the heaps that glibc gives each thread grow to their size. The threads that
// share out the work are the program's workers, kept for its life, and blocks of a mebibyte and
// more are given back to the system when freed (platform/Workers.h), so that those heaps hold
// only small blocks: beside the whole test suite run fifteen at a time, 43 MiB after the first
// cycle, 48 from the twenty-fifth, flat to the three-hundredth.
inline constexpr int kWarmUpCycles = 50;
// The last cycles, whose least is compared: one cycle's swing is not growth.
inline constexpr int kLastCycles = 10;

struct MemoryFigures {
    long rssAfterFirstKiB = 0;  // resident memory once the first cycle is done
    // The most over the first kWarmUpCycles: by then each thread that allocates has its heap,
    // which glibc keeps, at its size.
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
