// Paints of the view and the whole composition, next to the plain memory work that bounds them.

#include "platform/Canvas.h"
#include "platform/LargeImage.h"
#include "render/Composition.h"
#include "support/Scene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using lupora::platform::Canvas;
using lupora::render::drawCircles;
using lupora::render::FixedOutline;

constexpr int kRegionW = 1920;
constexpr int kRegionH = 1080;

const lupora::document::Document& scene() {
    static const lupora::document::Document doc = lupora::bench::photoScene();
    return doc;
}

const FixedOutline kStyle(lupora::platform::clRed, 3);

void paintRegion(benchmark::State& state, double ratio, int left, int top) {
    const auto& doc = scene();
    QImage region(kRegionW, kRegionH, QImage::Format_RGB32);
    region.fill(0);
    for (auto _ : state) {
        Canvas canvas(region, left, top);
        drawCircles(doc, canvas, ratio, kStyle);
        benchmark::DoNotOptimize(region.constBits());
    }
}

void BM_PaintZoom100(benchmark::State& state) {
    paintRegion(state, 1.0, 2000, 1500);
}
void BM_PaintZoom35(benchmark::State& state) {
    paintRegion(state, 0.35, 90, 160);
}

void BM_ComposeWholeRatio1(benchmark::State& state) {
    const auto& doc = scene();
    QImage whole = lupora::platform::allocateImage(doc.width_, doc.height_);
    for (auto _ : state) {
        Canvas canvas(whole);
        drawCircles(doc, canvas, 1.0, kStyle);
        benchmark::DoNotOptimize(whole.constBits());
    }
}

// Yardstick: copying a 1920 x 1080 window of the picture, row by row.
void BM_PlainCopyRegion(benchmark::State& state) {
    const auto& doc = scene();
    QImage region(kRegionW, kRegionH, QImage::Format_RGB32);
    region.fill(0);
    for (auto _ : state) {
        for (int y = 0; y < kRegionH; ++y) {
            std::memcpy(region.scanLine(y), doc.bb.constScanLine(1500 + y) + 2000 * 4,
                        kRegionW * 4);
        }
        benchmark::DoNotOptimize(region.constBits());
    }
}

// Yardstick: nearest-neighbour scaling of the picture into the zoom-35 window, with a
// precomputed column table.
void BM_PlainScaleRegion35(benchmark::State& state) {
    const auto& doc = scene();
    QImage region(kRegionW, kRegionH, QImage::Format_RGB32);
    region.fill(0);
    std::vector<int> columns(kRegionW);
    for (auto _ : state) {
        for (int x = 0; x < kRegionW; ++x) {
            columns[x] = static_cast<int>((2 * (x + 90) + 1) * 6000LL / (2 * 2100LL));
        }
        for (int y = 0; y < kRegionH; ++y) {
            const int sy = static_cast<int>((2 * (y + 160) + 1) * 4000LL / (2 * 1400LL));
            const auto* from = reinterpret_cast<const QRgb*>(doc.bb.constScanLine(sy));
            auto* to = reinterpret_cast<QRgb*>(region.scanLine(y));
            for (int x = 0; x < kRegionW; ++x) {
                to[x] = from[columns[x]];
            }
        }
        benchmark::DoNotOptimize(region.constBits());
    }
}

// Yardstick: copying the whole picture into a buffer allocated once.
void BM_PlainCopyWhole(benchmark::State& state) {
    const auto& doc = scene();
    QImage whole = lupora::platform::allocateImage(doc.width_, doc.height_);
    for (auto _ : state) {
        std::memcpy(whole.bits(), doc.bb.constBits(), static_cast<size_t>(doc.bb.sizeInBytes()));
        benchmark::DoNotOptimize(whole.constBits());
    }
}

BENCHMARK(BM_PaintZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeWholeRatio1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleRegion35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
