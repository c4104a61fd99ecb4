// The steps of the archive commands taken one by one: reading many pair lines, BMP files of a
// 24-megapixel photo, and libzip's Deflate levels on that photo (time and archive size).

#include "archive/CircleText.h"
#include "archive/Deflate.h"
#include "archive/EditableArchive.h"
#include "archive/TextFile.h"
#include "archive/Zip.h"
#include "platform/Bmp.h"

#include "support/Scene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

using namespace lupora;

namespace {

const document::Picture& photo() {
    static const document::Picture picture = bench::photoScene(6000, 4000, 0).work.background;
    return picture;
}

QByteArray pairLines(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("%1/%2/%3|%4/%5/%6\r\n")
                    .arg(i % 300)
                    .arg(i * 7 % 6000)
                    .arg(i * 13 % 4000)
                    .arg(i % 900 + 100)
                    .arg(i * 11 % 6000)
                    .arg(-i)
                    .toLatin1();
    }
    return text;
}

void BM_ParsePairLines(benchmark::State& state) {
    const QByteArray text = pairLines(static_cast<int>(state.range(0)));
    QStringList faults;
    for (auto _ : state) {
        document::Callout working;
        std::size_t pairs = 0;
        for (const QString& line : archive::textLines(text)) {
            pairs += archive::readCalloutText(line, working, faults) ? 1 : 0;
        }
        benchmark::DoNotOptimize(pairs);
    }
}
BENCHMARK(BM_ParsePairLines)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole reading of a scratch folder holding 100,000 pair lines and no pictures.
void BM_ReadScratchPairLines(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("images"));
    QFile(dir.filePath("fond.bmp")).open(QIODevice::WriteOnly);
    QFile lines(dir.filePath("cercles.txt"));
    lines.open(QIODevice::WriteOnly);
    lines.write(pairLines(static_cast<int>(state.range(0))));
    lines.close();
    archive::writeTextLines(dir.filePath("params.txt"), {"1", "clRed"});
    std::vector<archive::PairLineFault> faults;
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive::readScratch(dir.path(), {}, faults));
    }
}
BENCHMARK(BM_ReadScratchPairLines)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteBmp(benchmark::State& state) {
    QTemporaryDir dir;
    const document::Picture& picture = photo();
    for (auto _ : state) {
        platform::writeBmpFile(picture, dir.filePath("fond.bmp"));
    }
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBmp(benchmark::State& state) {
    QTemporaryDir dir;
    platform::writeBmpFile(photo(), dir.filePath("fond.bmp"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::readBmpFile(dir.filePath("fond.bmp")));
    }
}
BENCHMARK(BM_ReadBmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The photo's BMP compressed at one Deflate level the way the export does it; the compressed
// size goes to a counter.
void BM_DeflateLevel(benchmark::State& state) {
    QTemporaryDir dir;
    const QString bmp = dir.filePath("fond.bmp");
    platform::writeBmpFile(photo(), bmp);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const std::vector<archive::DeflatedFile> files =
            archive::deflateFiles({bmp}, static_cast<int>(state.range(0)));
        bytes = files.front().compressedSize;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["input"] = static_cast<double>(QFileInfo(bmp).size());
}
// Process CPU time counts every compressing thread, and stays meaningful on a busy machine.
BENCHMARK(BM_DeflateLevel)
    ->DenseRange(1, 9)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
