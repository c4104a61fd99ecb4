// Paints of the view and the whole composition, next to the plain memory work that bounds them.

#include "platform/Canvas.h"
#include "platform/LargeImage.h"
#include "render/Composition.h"
#include "support/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using lupora::platform::Canvas;
using lupora::render::drawScene;

constexpr int kRegionW = 1920;
constexpr int kRegionH = 1080;

// Built on the first call and then shared by the benchmarks. Each of them calls this before its
// timing loop, so building the scene is not measured.
const lupora::document::Document& scene() {
    static const lupora::document::Document doc = lupora::bench::photoScene();
    return doc;
}

// The same callouts numbered, each label at the lens and at the detail.
const lupora::document::Document& labelledScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document labelled = scene();
        for (lupora::document::Callout& callout : labelled.work.callouts) {
            callout.label = {
                lupora::document::LabelKind::Number, {}, lupora::document::LabelPlace::Auto, true};
        }
        return labelled;
    }();
    return doc;
}

// The same callouts as squares, rounded squares and rectangles in turn.
const lupora::document::Document& shapedScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document shaped = scene();
        const lupora::document::Shape shapes[] = {lupora::document::Shape::Square,
                                                  lupora::document::Shape::Rounded,
                                                  lupora::document::Shape::Rectangle};
        for (std::size_t i = 0; i < shaped.work.callouts.size(); ++i) {
            lupora::document::Callout& callout = shaped.work.callouts[i];
            callout.shape = shapes[i % 3];
            callout.aspect = callout.shape == lupora::document::Shape::Rectangle ? 1.5 : 1;
        }
        return shaped;
    }();
    return doc;
}

// The same callouts as circles of the area of the shape each takes in shapedScene(): the same
// pixels to fill, so that the shapes' row measures their drawing and not their size.
const lupora::document::Document& sameAreaScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document circles = scene();
        const lupora::document::Document& shaped = shapedScene();
        for (std::size_t i = 0; i < circles.work.callouts.size(); ++i) {
            const lupora::document::Callout& shape = shaped.work.callouts[i];
            // The area of the shape of half width 1 over that of the unit circle.
            const lupora::document::HalfSize half = shape.halfSize({1, {0, 0}});
            const double corner = shape.cornerRadius({1, {0, 0}});
            const double area = 4 * half.width * half.height - (4 - M_PI) * corner * corner;
            const double scale = std::sqrt(area / M_PI);
            lupora::document::Callout& callout = circles.work.callouts[i];
            for (lupora::document::Circle* circle : {&callout.detail, &callout.lens}) {
                circle->radius = static_cast<std::int32_t>(std::lround(circle->radius * scale));
            }
        }
        return circles;
    }();
    return doc;
}

// The same callouts each with a shadow under its lens, and the spotlight at 50 %: what a style
// of its own adds to every pixel of the composition.
const lupora::document::Document& styledScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document styled = scene();
        for (lupora::document::Callout& callout : styled.work.callouts) {
            callout.style.shadow = true;
        }
        styled.work.spotlight.dimming = 50;
        return styled;
    }();
    return doc;
}

// All of it at once, as a guided figure: shadows, the spotlight, and each callout numbered at
// its lens and its detail.
const lupora::document::Document& explainedScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document explained = styledScene();
        for (lupora::document::Callout& callout : explained.work.callouts) {
            callout.label = {
                lupora::document::LabelKind::Number, {}, lupora::document::LabelPlace::Auto, true};
        }
        return explained;
    }();
    return doc;
}

// Each of the two alone, to read.
const lupora::document::Document& spotlightScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document styled = scene();
        styled.work.spotlight.dimming = 50;
        return styled;
    }();
    return doc;
}
const lupora::document::Document& shadowScene() {
    static const lupora::document::Document doc = [] {
        lupora::document::Document styled = styledScene();
        styled.work.spotlight.dimming = 0;
        return styled;
    }();
    return doc;
}

const lupora::document::Outline kOutline{3, lupora::platform::clRed};

void paintRegion(benchmark::State& state, double ratio, int left, int top,
                 const lupora::render::RenderOptions& options = {}) {
    const auto& doc = scene();
    QImage region(kRegionW, kRegionH, QImage::Format_RGB32);
    region.fill(0);
    for (auto _ : state) {
        Canvas canvas(region, left, top);
        drawScene(doc, canvas, ratio, kOutline, options);
        benchmark::DoNotOptimize(region.constBits());
    }
}

const lupora::render::RenderOptions kSmooth{true, lupora::render::Connector::Line};

// The same window as BM_PlainCopyRegion copies, so the two times compare directly: keep 2000 and
// 1500 equal in both.
void BM_PaintZoom100(benchmark::State& state) {
    paintRegion(state, 1.0, 2000, 1500);
}
// At 0.35 a picture of 6000 x 4000 becomes 2100 x 1400, and the window from (90, 160) to (2010,
// 1240) lies wholly inside it. BM_PlainScaleRegion35 repeats these numbers.
void BM_PaintZoom35(benchmark::State& state) {
    paintRegion(state, 0.35, 90, 160);
}
// The same paints in the smooth rendering: anti-aliased outlines and lines, filtered discs.
void BM_PaintZoom100Smooth(benchmark::State& state) {
    paintRegion(state, 1.0, 2000, 1500, kSmooth);
}
void BM_PaintZoom35Smooth(benchmark::State& state) {
    paintRegion(state, 0.35, 90, 160, kSmooth);
}

void BM_ComposeWholeRatio1(benchmark::State& state) {
    const auto& doc = scene();
    QImage whole =
        lupora::platform::allocateImage(doc.work.background.width(), doc.work.background.height());
    for (auto _ : state) {
        Canvas canvas(whole);
        drawScene(doc, canvas, 1.0, kOutline);
        benchmark::DoNotOptimize(whole.constBits());
    }
}

// The save's composition: the whole picture in bands of 32 rows, as the JPEG encoder asks.
void composeBands(benchmark::State& state, const lupora::render::RenderOptions& options,
                  const lupora::document::Document& doc = scene()) {
    QImage band(doc.work.background.width(), 32, QImage::Format_RGB32);
    band.fill(0);
    for (auto _ : state) {
        for (int top = 0; top < doc.work.background.height(); top += 32) {
            Canvas canvas(band, 0, top);
            lupora::render::drawWork(doc.work, canvas, 1.0, kOutline, options);
            benchmark::DoNotOptimize(band.constBits());
        }
    }
}

void BM_ComposeBands(benchmark::State& state) {
    composeBands(state, {});
}
void BM_ComposeBandsSmooth(benchmark::State& state) {
    composeBands(state, kSmooth);
}
// The same save with the circles joined by their two outer tangents, as the other shapes are
// always joined by two lines.
void BM_ComposeBandsTangents(benchmark::State& state) {
    composeBands(state, {false, lupora::render::Connector::Tangents});
}
void BM_ComposeBandsSmoothTangents(benchmark::State& state) {
    composeBands(state, {true, lupora::render::Connector::Tangents});
}
// Circles of the shapes' areas joined by their tangents: what the shapes draw, in circles.
void BM_ComposeBandsSameAreaTangents(benchmark::State& state) {
    composeBands(state, {false, lupora::render::Connector::Tangents}, sameAreaScene());
}
void BM_ComposeBandsSmoothSameAreaTangents(benchmark::State& state) {
    composeBands(state, {true, lupora::render::Connector::Tangents}, sameAreaScene());
}
// The same save with every callout numbered at its lens and its detail.
void BM_ComposeBandsLabels(benchmark::State& state) {
    composeBands(state, {}, labelledScene());
}
void BM_ComposeBandsLabelsSmooth(benchmark::State& state) {
    composeBands(state, kSmooth, labelledScene());
}
// The same save with the callouts in the other shapes.
void BM_ComposeBandsShapes(benchmark::State& state) {
    composeBands(state, {}, shapedScene());
}
void BM_ComposeBandsShapesSmooth(benchmark::State& state) {
    composeBands(state, kSmooth, shapedScene());
}

// Yardstick: copying a 1920 x 1080 window of the picture, row by row.
// The save with shadows under the 20 lenses and the spotlight, against the plain one.
void BM_ComposeBandsStyled(benchmark::State& state) {
    composeBands(state, {}, styledScene());
}
void BM_ComposeBandsStyledSmooth(benchmark::State& state) {
    composeBands(state, kSmooth, styledScene());
}

void BM_ComposeBandsExplained(benchmark::State& state) {
    composeBands(state, {}, explainedScene());
}
void BM_ComposeBandsExplainedSmooth(benchmark::State& state) {
    composeBands(state, kSmooth, explainedScene());
}

void BM_ComposeBandsSpotlight(benchmark::State& state) {
    composeBands(state, {}, spotlightScene());
}
void BM_ComposeBandsShadows(benchmark::State& state) {
    composeBands(state, {}, shadowScene());
}

void BM_PlainCopyRegion(benchmark::State& state) {
    const auto& doc = scene();
    QImage region(kRegionW, kRegionH, QImage::Format_RGB32);
    region.fill(0);
    for (auto _ : state) {
        for (int y = 0; y < kRegionH; ++y) {
            std::memcpy(region.scanLine(y), doc.work.background.constScanLine(1500 + y) + 2000 * 4,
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
            const auto* from = reinterpret_cast<const QRgb*>(doc.work.background.constScanLine(sy));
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
    QImage whole =
        lupora::platform::allocateImage(doc.work.background.width(), doc.work.background.height());
    for (auto _ : state) {
        std::memcpy(whole.bits(), doc.work.background.constBits(),
                    static_cast<size_t>(doc.work.background.sizeInBytes()));
        benchmark::DoNotOptimize(whole.constBits());
    }
}

BENCHMARK(BM_PaintZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom100Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintZoom35Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeWholeRatio1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsSmoothTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsSameAreaTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsSmoothSameAreaTangents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsLabelsSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsShapesSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsStyled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsStyledSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsExplained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsExplainedSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsSpotlight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBandsShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyRegion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleRegion35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
