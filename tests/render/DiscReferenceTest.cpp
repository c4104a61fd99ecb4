// The disc drawn step by step, as a plain bitmap would be made: a square of side n filled from
// the source, every pixel at distance m or more from (m, m) painted the transparent colour, then
// the square copied onto the picture with that colour left out. The composition's one-pass disc
// must give the same pixels.

#include "render/Composition.h"

#include "platform/Rounding.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace lupora::render {
namespace {

using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using platform::Canvas;
using platform::rnd;

// The source index under the centre of destination index i when `size` pixels show
// `sourceSize` source pixels (a negative size mirrors, 0 repeats the first).
std::int64_t underCentre(std::int64_t i, std::int64_t size, std::int64_t sourceSize) {
    return platform::floorDiv((2 * i + 1) * sourceSize, 2 * size);
}

// The disc of `pair` painted on `picture`, whose pixel (0, 0) is canvas pixel (originX,
// originY).
void referenceDisc(const document::Callout& pair, const QImage& background, QImage& picture,
                   int originX, int originY, double ratio) {
    const int R = pair.lens.radius;
    const int r = pair.detail.radius;
    const int px = pair.detail.centre.x;
    const int py = pair.detail.centre.y;
    const auto n = rnd(ratio * (2 * R));
    if (n <= 0) {
        return;
    }
    // The pair's own picture stretched over the square, or the small circle's bounding square
    // of the background, its nearest edge pixel beyond its edges.
    const bool own = pair.hasOwnPicture();
    const QImage& source = own ? pair.picture : background;
    const int sourceLeft = own ? 0 : px - r;
    const int sourceTop = own ? 0 : py - r;
    const int sourceWidth = own ? source.width() : 2 * r;
    const int sourceHeight = own ? source.height() : 2 * r;
    QImage b(static_cast<int>(n), static_cast<int>(n), QImage::Format_RGB32);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto sx = std::clamp<std::int64_t>(sourceLeft + underCentre(x, n, sourceWidth), 0,
                                                     source.width() - 1);
            const auto sy = std::clamp<std::int64_t>(sourceTop + underCentre(y, n, sourceHeight), 0,
                                                     source.height() - 1);
            b.setPixel(x, y, source.pixel(static_cast<int>(sx), static_cast<int>(sy)));
        }
    }
    const QRgb transparent = platform::resolveColour(kDiscTransparent);
    const double m = ratio * R;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            const double d = std::sqrt((x - m) * (x - m) + (y - m) * (y - m));
            if (d >= m) {
                b.setPixel(x, y, transparent);
            }
        }
    }
    const auto left = rnd(ratio * (pair.lens.centre.x - R)) - originX;
    const auto top = rnd(ratio * (pair.lens.centre.y - R)) - originY;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const QRgb p = b.pixel(x, y);
            const auto tx = left + x;
            const auto ty = top + y;
            if (tx >= 0 && tx < picture.width() && ty >= 0 && ty < picture.height() &&
                (p & 0x00FFFFFFu) != (transparent & 0x00FFFFFFu)) {
                picture.setPixel(static_cast<int>(tx), static_cast<int>(ty), p);
            }
        }
    }
}

TEST(DiscReference, OnePassDiscEqualsTheStepByStepDisc) {
    std::mt19937 random(5);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double ratios[] = {1.0, 0.35, 0.5, 0.15, 0.99, 0.27, 0.41};
    for (int round = 0; round < 400; ++round) {
        QImage background = positionCoded(in(1, 160), in(1, 120));
        // Sprinkle pure yellow into the source, which must let the canvas show.
        for (int i = 0; i < 40; ++i) {
            background.setPixel(in(0, background.width() - 1), in(0, background.height() - 1),
                                qRgb(255, 255, 0));
        }
        document::Callout pair;
        pair.detail = {in(-2, 40), {in(-30, 190), in(-30, 150)}};
        pair.lens = {in(-2, 90), {in(-30, 190), in(-30, 150)}};
        if (in(0, 2) == 0) {
            pair.picture = positionCoded(in(1, 50), in(1, 50));
            pair.picture.setPixel(0, 0, qRgb(255, 255, 0));
        }
        const double ratio = ratios[round % 7];
        const int ox = in(-20, 60), oy = in(-20, 40);
        QImage expected = positionCoded(in(1, 140), in(1, 110)).mirrored();
        QImage actual = expected.copy();
        Canvas actualCanvas(actual, ox, oy);
        referenceDisc(pair, background, expected, ox, oy, ratio);
        drawDisc(pair, background, actualCanvas, ratio);
        ASSERT_EQ(firstDifference(actual, expected), QString())
            << "round " << round << " ratio " << ratio << " R " << pair.lens.radius;
    }
}

}  // namespace
}  // namespace lupora::render
