// Memory, open files and temporary files stay flat over many cycles of the same work in one
// window, on a small photo to keep it quick. scripts/soak --memory runs the same on a
// 24-megapixel photo.
#include "MemoryCycles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(MemoryStaysFlat, ThreeHundredCyclesOfOpenPairsExportImportSave) {
    // In memory where the system has such a folder: what is measured is the process, and
    // waiting for a disk only makes the test slower.
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo inMemory(shm);
    const MemoryFigures figures = runMemoryCycles(
        300, QSize(640, 480), {}, inMemory.isDir() && inMemory.isWritable() ? shm : QString());
    EXPECT_TRUE(figures.unexpectedMessages.isEmpty())
        << figures.unexpectedMessages.join(QStringLiteral(" | ")).toStdString();
    // The address sanitizer holds freed blocks back (a quarter of a gibibyte by default) to
    // catch late uses, so resident memory grows there by design; its leak check stands in.
    // The least of the last ten cycles against the most of the first fifty: over the first ones
    // the heaps that glibc gives each thread grow to their size (MemoryCycles.h); a leak raises
    // every one of the last cycles, 250 cycles on. Threads started anew for each command, and
    // blocks of a mebibyte left in their heaps, made this grow by a fifth under load (57 to 64
    // MiB from the fiftieth cycle to the last).
    if (!kAddressSanitizer) {
        EXPECT_LE(figures.rssAtEndKiB, figures.rssAfterWarmUpKiB * 11 / 10)
            << "resident memory after the first cycle " << figures.rssAfterFirstKiB
            << " KiB, the most of the first " << kWarmUpCycles << " " << figures.rssAfterWarmUpKiB
            << " KiB, the least of the last " << kLastCycles << " " << figures.rssAtEndKiB
            << " KiB";
    }
    EXPECT_EQ(figures.fdsAtEnd, figures.fdsAfterFirst) << "open file descriptors";
    EXPECT_TRUE(figures.leftovers.isEmpty())
        << figures.leftovers.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace lupora::testing
