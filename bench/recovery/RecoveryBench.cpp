// The recovery copy of a 6000 x 4000 photo with 20 pairs (10 with 1000 x 1000 pictures of their
// own): the time record() takes on the calling thread, and the time from recording a new
// background until its copy is complete, next to their yardsticks measured in the same run.

#include "archive/Recovery.h"
#include "platform/Bmp.h"

#include "support/Scene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace lupora;

namespace {

document::Document work() {
    document::Document doc = bench::photoScene(6000, 4000, 20);
    for (std::size_t i = 0; i < doc.work.callouts.size(); i += 2) {
        QImage picture(1000, 1000, QImage::Format_RGB32);
        picture.fill(qRgb(static_cast<int>(i), 90, 200));
        doc.work.callouts[i].picture = picture;
    }
    return doc;
}

const document::Outline kOutline{3, 0x00123456};

// One change of a pair, then its record: what the window's thread pays at each change.
void BM_RecordChange(benchmark::State& state) {
    QTemporaryDir dir;
    archive::RecoveryCopy copy(dir.filePath("recovery"));
    document::Document doc = work();
    doc.work.outline = kOutline;
    copy.record(doc.work);
    copy.flush();
    std::size_t i = 0;
    for (auto _ : state) {
        doc.work.callouts[i++ % doc.work.callouts.size()].detail.radius += 1;
        copy.record(doc.work);
    }
    // The loop's timing ends with it: the writes still pending are not counted.
    copy.flush();
    if (copy.lastFailure()) {
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_RecordChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Yardstick for the record: copying a 1920 x 1080 window of pixels.
void BM_CopyWindow(benchmark::State& state) {
    std::vector<char> from(1920 * 1080 * 4, 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new background recorded, until its copy is complete on disk (flush returns).
void BM_NewBackgroundComplete(benchmark::State& state) {
    QTemporaryDir dir;
    archive::RecoveryCopy copy(dir.filePath("recovery"));
    document::Document doc = work();
    doc.work.outline = kOutline;
    copy.record(doc.work);
    copy.flush();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Changing a pixel of a picture held only here makes it a new picture, without a copy.
        doc.work.background.setPixel(0, 0, qRgb(round++ & 0xFF, 0, 0));
        state.ResumeTiming();
        copy.record(doc.work);
        copy.flush();
    }
    if (copy.lastFailure()) {
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(BM_NewBackgroundComplete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Yardstick for the background: the photo written as a BMP file and put on the disk, the least
// any copy of it must do.
void BM_PlainBmpWrite(benchmark::State& state) {
    QTemporaryDir dir;
    const document::Document doc = work();
    const QString path = dir.filePath("fond.bmp");
    for (auto _ : state) {
        platform::writeBmpFile(doc.work.background, path);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_PlainBmpWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
