#include "render/Composition.h"

#include "platform/Rounding.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace lupora::render {
namespace {

using document::Callout;
using document::Document;
using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using ::lupora::testing::regionDifference;
using ::lupora::testing::RowName;
using platform::Canvas;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kInk = qRgb(200, 0, 0);
const QRgb kDiscColour = qRgb(0, 150, 60);
const QRgb kYellow = qRgb(255, 255, 0);

Callout pair(int r, int px, int py, int R, int gx, int gy) {
    Callout p;
    p.detail = {r, {px, py}};
    p.lens = {R, {gx, gy}};
    return p;
}

double distanceToSegment(double x, double y, const std::array<double, 4>& s) {
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - s[0]) * dx + (y - s[1]) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x - (s[0] + t * dx), ey = y - (s[1] + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The joining line's ends, unrounded, in picture coordinates: the facing points of the circles.
std::array<double, 4> centreLine(const Callout& p) {
    const double x0 = p.detail.centre.x, y0 = p.detail.centre.y;
    const double x1 = p.lens.centre.x, y1 = p.lens.centre.y;
    const double d = std::hypot(x1 - x0, y1 - y0);
    const double ux = (x1 - x0) / d, uy = (y1 - y0) / d;
    return {x0 + p.detail.radius * ux, y0 + p.detail.radius * uy, x1 - p.lens.radius * ux,
            y1 - p.lens.radius * uy};
}

// The exact geometry rendered at 8 x 8 samples per pixel and reduced by area: white picture,
// then for each pair the ring of the small circle, its connector (segments with round ends),
// the disc in one colour and the ring of the big circle.
QImage reference(const std::vector<Callout>& pairs, QSize size, double ratio, double pen,
                 Connector connector) {
    constexpr int kSamples = 8;
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            double sum[3] = {0, 0, 0};
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    const double sx = x - 0.5 + (i + 0.5) / kSamples;
                    const double sy = y - 0.5 + (j + 0.5) / kSamples;
                    QRgb c = kWhite;
                    for (const Callout& p : pairs) {
                        const auto ring = [&](const document::Circle& k) {
                            const double d =
                                std::hypot(sx - ratio * k.centre.x, sy - ratio * k.centre.y);
                            return std::fabs(d - ratio * k.radius) <= pen / 2;
                        };
                        if (ring(p.detail)) {
                            c = kInk;
                        }
                        std::vector<std::array<double, 4>> segments;
                        if (connector == Connector::Line) {
                            segments.push_back(centreLine(p));
                        } else if (const auto t = outerTangentPoints(p)) {
                            segments.assign(t->begin(), t->end());
                        }
                        for (auto s : segments) {
                            for (double& v : s) {
                                v *= ratio;
                            }
                            if (distanceToSegment(sx, sy, s) <= pen / 2) {
                                c = kInk;
                            }
                        }
                        if (std::hypot(sx - ratio * p.lens.centre.x, sy - ratio * p.lens.centre.y) <
                            ratio * p.lens.radius) {
                            c = kDiscColour;
                        }
                        if (ring(p.lens)) {
                            c = kInk;
                        }
                    }
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                }
            }
            constexpr double n = kSamples * kSamples;
            out.setPixel(x, y,
                         qRgb(static_cast<int>(std::lround(sum[0] / n)),
                              static_cast<int>(std::lround(sum[1] / n)),
                              static_cast<int>(std::lround(sum[2] / n))));
        }
    }
    return out;
}

// How far a picture lies from another: per pixel, the largest difference of its channels.
struct Gap {
    double mean = 0;  // of every channel of every pixel
    int percentile99 = 0;
    int largest = 0;
};

Gap gap(const QImage& a, const QImage& b) {
    Gap g;
    double total = 0;
    std::vector<int> pixels;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            int worst = 0;
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
            pixels.push_back(worst);
        }
    }
    std::sort(pixels.begin(), pixels.end());
    g.mean = total / (3.0 * a.width() * a.height());
    g.percentile99 = pixels[pixels.size() * 99 / 100];
    g.largest = pixels.back();
    return g;
}

struct GeometryRow {
    const char* name;
    double ratio;
    int pen;
    Connector connector;
};

void PrintTo(const GeometryRow& row, std::ostream* os) {
    *os << row.name;
}

class SmoothGeometry : public ::testing::TestWithParam<GeometryRow> {};

// Tolerance, in levels of a channel (0 to 255): on average within 0.5; 99 % of the pixels within
// 12, what 8 x 8 sampling and the local straight-edge model of each boundary leave between them;
// every pixel within 80. The last is for the few pixels where two strokes of the same ink meet
// (a connector's end on an outline, a tangent along it): each stroke inks such a pixel in turn
// by its own coverage, where the reference counts the area they share once. Measured: means
// 0.05 to 0.26, 99 % within 2 to 10, largest 38 to 72. The exact rendering misses the 99 %
// bound by far.
TEST_P(SmoothGeometry, MatchesTheExactGeometrySampledEightTimesAndReducedByArea) {
    const GeometryRow& row = GetParam();
    const double r = row.ratio;
    const QSize size(static_cast<int>(240 * r), static_cast<int>(160 * r));
    Document doc;
    doc.replaceBackground(filled(240, 160, kWhite));
    std::vector<Callout> pairs{pair(12, 40, 50, 36, 150, 70), pair(9, 60, 125, 22, 200, 128)};
    for (Callout p : pairs) {
        p.picture = filled(5, 5, kDiscColour);
        doc.work.callouts.push_back(p);
    }
    const document::Outline outline{row.pen, platform::rgbToColour(200, 0, 0)};
    const QImage expected = reference(pairs, size, r, row.pen, row.connector);

    QImage smooth = filled(size.width(), size.height(), kWhite);
    Canvas smoothCanvas(smooth);
    drawWork(doc.work, smoothCanvas, r, outline, {true, row.connector});
    const Gap smoothGap = gap(smooth, expected);
    EXPECT_LE(smoothGap.mean, 0.5);
    EXPECT_LE(smoothGap.percentile99, 12);
    EXPECT_LE(smoothGap.largest, 80);

    QImage exact = filled(size.width(), size.height(), kWhite);
    Canvas exactCanvas(exact);
    drawWork(doc.work, exactCanvas, r, outline, {false, row.connector});
    EXPECT_GT(gap(exact, expected).percentile99, 40) << "the test tells aliased edges apart";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SmoothGeometry,
    ::testing::Values(GeometryRow{"ratio_1_pen_1_line", 1.0, 1, Connector::Line},
                      GeometryRow{"ratio_1_pen_3_tangents", 1.0, 3, Connector::Tangents},
                      GeometryRow{"ratio_0_35_pen_2_line", 0.35, 2, Connector::Line},
                      GeometryRow{"ratio_1_6_pen_4_tangents", 1.6, 4, Connector::Tangents},
                      GeometryRow{"ratio_0_73_pen_1_tangents", 0.73, 1, Connector::Tangents}),
    RowName());

// A picture whose red rises by 4 a column and whose green by 1 a row: bicubic resampling
// reproduces it exactly when enlarged, nearest pixels make steps.
TEST(SmoothDisc, EnlargesWithABicubicFilter) {
    QImage ramp(120, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) {
            ramp.setPixel(x, y, qRgb(std::min(10 + 4 * x, 255), 40 + y, 90));
        }
    }
    // r = 10 around (50, 50) shown in R = 40 around (60, 50) at ratio 1: four times larger.
    const Callout p = pair(10, 50, 50, 40, 60, 50);
    const auto worst = [&](bool smooth) {
        QImage image = filled(120, 100, kWhite);
        Canvas canvas(image);
        drawDisc(p, ramp, canvas, 1.0, {smooth, Connector::Line});
        int largest = 0;
        for (int y = 15; y <= 85; ++y) {
            for (int x = 25; x <= 95; ++x) {
                if (std::hypot(x - 60, y - 50) > 37) {
                    continue;
                }
                // Canvas (x, y) shows picture point (50 + (x - 60) / 4, 50 + (y - 50) / 4).
                const double u = 50 + (x - 60) / 4.0, v = 50 + (y - 50) / 4.0;
                const QRgb got = image.pixel(x, y);
                largest = std::max({largest,
                                    std::abs(qRed(got) - static_cast<int>(std::lround(10 + 4 * u))),
                                    std::abs(qGreen(got) - static_cast<int>(std::lround(40 + v)))});
            }
        }
        return largest;
    };
    EXPECT_LE(worst(true), 1);
    EXPECT_GE(worst(false), 3) << "nearest pixels step";
}

// A one-pixel checkerboard four times larger than its disc: each disc pixel averages a 4 x 4
// block of it, half black, half white.
TEST(SmoothDisc, ReducesByAveragingOverEachPixelsFootprint) {
    QImage board(160, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            board.setPixel(x, y, (x + y) % 2 ? kWhite : qRgb(0, 0, 0));
        }
    }
    Callout p = pair(3, 10, 10, 20, 50, 50);
    p.picture = board;
    for (const bool smooth : {true, false}) {
        QImage image = filled(100, 100, qRgb(0, 0, 255));
        Canvas canvas(image);
        drawDisc(p, QImage(), canvas, 1.0, {smooth, Connector::Line});
        int outside = 0;
        for (int y = 33; y <= 67; ++y) {
            for (int x = 33; x <= 67; ++x) {
                if (std::hypot(x - 50, y - 50) > 17) {
                    continue;
                }
                const int grey = qGreen(image.pixel(x, y));
                outside += grey < 126 || grey > 129;
            }
        }
        if (smooth) {
            EXPECT_EQ(outside, 0);
        } else {
            EXPECT_GT(outside, 800) << "nearest pixels are black or white";
        }
    }
}

TEST(SmoothDisc, PureYellowSourcePixelsLetTheCanvasShow) {
    // The pair's own picture: yellow on the left half, green on the right.
    QImage own(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            own.setPixel(x, y, x < 20 ? kYellow : kDiscColour);
        }
    }
    Callout p = pair(3, 10, 10, 30, 50, 50);
    p.picture = own;
    Document doc;
    doc.replaceBackground(positionCoded(100, 100));
    doc.work.callouts.push_back(p);
    QImage image = filled(100, 100, kWhite);
    Canvas canvas(image);
    drawWork(doc.work, canvas, 1.0, document::Outline{1, platform::clRed}, {true, Connector::Line});
    for (int y = 30; y <= 70; ++y) {
        EXPECT_EQ(image.pixel(35, y), doc.work.background.pixel(35, y))
            << "the background shows, row " << y;
        EXPECT_EQ(image.pixel(65, y), kDiscColour) << "row " << y;
    }
    // Across the border the background and the green mix.
    const QRgb middle = image.pixel(50, 50);
    EXPECT_NE(middle, doc.work.background.pixel(50, 50));
    EXPECT_NE(middle, kDiscColour);

    // The same through the magnified background: a yellow block around the small circle.
    Document magnified;
    magnified.replaceBackground(positionCoded(200, 100));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            magnified.work.background.setPixel(x, y, kYellow);
        }
    }
    magnified.work.callouts.push_back(pair(10, 20, 20, 30, 140, 50));
    QImage second = filled(200, 100, kWhite);
    Canvas secondCanvas(second);
    drawWork(magnified.work, secondCanvas, 1.0, document::Outline{1, platform::clRed},
             {true, Connector::Line});
    EXPECT_EQ(second.pixel(140, 50), magnified.work.background.pixel(140, 50));
    EXPECT_EQ(second.pixel(125, 40), magnified.work.background.pixel(125, 40));
}

// Random scenes, as the exact rendering's region checks use: any picture size, entries in
// progress, own pictures, yellow pixels, values at the ends of the 32-bit range.
Document randomScene(std::mt19937& random) {
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Document doc;
    doc.replaceBackground(positionCoded(in(1, 300), in(1, 200)));
    doc.entry.step = in(1, 4);
    doc.entry.detail = {in(0, 30), {in(-20, 320), in(-20, 220)}};
    doc.entry.lens = {0, {in(-20, 320), in(-20, 220)}};
    if (in(0, 2) == 0) {
        for (int i = in(0, 200); i > 0; --i) {
            doc.work.background.setPixel(in(0, doc.work.background.width() - 1),
                                         in(0, doc.work.background.height() - 1), kYellow);
        }
    }
    const int count = in(0, 8);
    for (int i = 0; i < count; ++i) {
        Callout p =
            pair(in(-3, 40), in(-50, 350), in(-50, 250), in(-3, 120), in(-50, 350), in(-50, 250));
        if (in(0, 3) == 0) {
            p.picture = positionCoded(in(1, 200), in(1, 200));
            if (in(0, 1) == 0) {
                p.picture.setPixel(0, 0, kYellow);
            }
        }
        if (in(0, 9) == 0) {
            constexpr int kMax = std::numeric_limits<std::int32_t>::max();
            constexpr int kMin = std::numeric_limits<std::int32_t>::min();
            const int extremes[] = {kMax, kMin, kMax - 1, kMin + 1, 1 << 30};
            p.lens.radius = extremes[in(0, 4)];
            p.lens.centre.x = extremes[in(0, 4)];
            p.detail.centre.y = extremes[in(0, 4)];
        }
        doc.work.callouts.push_back(p);
    }
    return doc;
}

// The view composes regions of the canvas, the save bands of the picture: a region must hold the
// pixels of the whole composition, and the background, left out under opaque discs, must never
// show what the canvas held before.
TEST(SmoothRegions, ComposingARegionGivesThePixelsOfTheWholeComposition) {
    std::mt19937 random(31);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double ratios[] = {1.0, 0.35, 0.5, 0.15, 0.73, 2.0};
    for (int round = 0; round < 120; ++round) {
        const Document doc = randomScene(random);
        const double ratio = ratios[round % 6];
        const RenderOptions options{true, round % 2 ? Connector::Tangents : Connector::Line};
        const document::Outline outline{1 + round % 4, platform::rgbToColour(round, 255, 40)};
        QImage whole = filled(320, 220, qRgb(0, 0, 255));
        Canvas wholeCanvas(whole);
        drawScene(doc, wholeCanvas, ratio, outline, options);

        const int left = in(0, 300), top = in(0, 200), w = in(1, 80), h = in(1, 80);
        QImage part = filled(w, h, qRgb(0, 0, 255));
        Canvas partCanvas(part, left, top);
        drawScene(doc, partCanvas, ratio, outline, options);
        ASSERT_EQ(regionDifference(part, whole, left, top), QString()) << "round " << round;
    }
}

TEST(SmoothRegions, LeavingTheBackgroundOutUnderDiscsGivesThePixelsOfThePlainOrder) {
    std::mt19937 random(37);
    const double ratios[] = {1.0, 0.35, 0.5, 0.15, 0.73, 3.0};
    for (int round = 0; round < 150; ++round) {
        const Document doc = randomScene(random);
        const double ratio = ratios[round % 6];
        const RenderOptions options{true, round % 3 ? Connector::Line : Connector::Tangents};
        const document::Outline outline{1 + round % 3, platform::rgbToColour(0, 255, round)};
        const int w = static_cast<int>(platform::rnd(ratio * doc.work.background.width()));
        const int h = static_cast<int>(platform::rnd(ratio * doc.work.background.height()));
        if (w == 0 || h == 0) {
            continue;
        }
        // The plainest order: the whole background, then each pair.
        QImage expected = filled(w, h, qRgb(0, 0, 255));
        Canvas expectedCanvas(expected);
        expectedCanvas.stretchDraw({0, 0, w, h}, doc.work.background);
        for (const Callout& p : doc.work.callouts) {
            drawCallout(p, doc.work.background, expectedCanvas, ratio, outline, options);
        }
        // Over two different contents: nothing of what the canvas held may show.
        for (const QRgb before : {qRgb(0, 0, 255), qRgb(255, 0, 255)}) {
            QImage actual = filled(w, h, before);
            Canvas actualCanvas(actual);
            drawWork(doc.work, actualCanvas, ratio, outline, options);
            ASSERT_EQ(firstDifference(actual, expected), QString()) << "round " << round;
        }
    }
}

TEST(SmoothExtremeValues, CirclesAnywhereInThe32BitRangeDrawWithoutHarm) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    Document doc;
    doc.replaceBackground(positionCoded(300, 200));
    doc.work.callouts.push_back(pair(kMax, kMax, kMin, kMax, kMin, kMax));
    doc.work.callouts.push_back(pair(kMin, 10, 10, kMin, 100, 100));
    doc.work.callouts.push_back(pair(50, 100, 100, kMax, 100, 100));
    doc.work.callouts.push_back(pair(5, 20, 20, 2000000000, -2000000000 + 150, 100));
    Callout own = pair(kMax, 0, 0, 3, 150, 100);
    own.picture = positionCoded(300, 300);
    doc.work.callouts.push_back(own);
    for (const double ratio : {1.0, 0.35, 0.15, 0.01}) {
        for (const Connector connector : {Connector::Line, Connector::Tangents}) {
            QImage image = filled(300, 200, kWhite);
            Canvas canvas(image);
            drawScene(doc, canvas, ratio, document::Outline{3, platform::clRed}, {true, connector});
            EXPECT_FALSE(image.isNull());
        }
    }
}

}  // namespace
}  // namespace lupora::render
