// The disc drawn step by step with the canvas operations, as a plain bitmap would be made:
// a square of side n filled from the source, every pixel at distance m or more from (m, m)
// painted the transparent colour, then the square drawn with that colour left out. The
// composition's one-pass disc must give the same pixels.

#include "render/Composition.h"

#include "platform/Rounding.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lupora::render {
namespace {

using platform::Canvas;
using platform::rnd;
using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;

void referenceDisc(const document::lupora& pair, const QImage& bb, Canvas& canvas, double ratio) {
    const int R = pair.grandcercle.rayon;
    const int r = pair.petitcercle.rayon;
    const int px = pair.petitcercle.centre.X;
    const int py = pair.petitcercle.centre.Y;
    const auto n = rnd(ratio * (2 * R));
    if (n <= 0) {
        return;
    }
    QImage b(static_cast<int>(n), static_cast<int>(n), QImage::Format_RGB32);
    Canvas bc(b);
    if (pair.image->width() != 0) {
        bc.StretchDraw({0, 0, n, n}, *pair.image);
    } else {
        bc.CopyRect({0, 0, n, n}, bb, {px - r, py - r, px + r, py + r});
    }
    const double m = ratio * R;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            const double d = std::sqrt((x - m) * (x - m) + (y - m) * (y - m));
            if (d >= m) {
                bc.setPixel(x, y, kDiscTransparent);
            }
        }
    }
    canvas.Draw(rnd(ratio * (pair.grandcercle.centre.X - R)),
                rnd(ratio * (pair.grandcercle.centre.Y - R)), b, kDiscTransparent);
}

TEST(DiscReference, OnePassDiscEqualsTheStepByStepDisc) {
    std::mt19937 random(5);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double ratios[] = {1.0, 0.35, 0.5, 0.15, 0.99, 0.27, 0.41};
    for (int round = 0; round < 400; ++round) {
        QImage bb = positionCoded(in(1, 160), in(1, 120));
        // Sprinkle pure yellow into the source, which must let the canvas show.
        for (int i = 0; i < 40; ++i) {
            bb.setPixel(in(0, bb.width() - 1), in(0, bb.height() - 1), qRgb(255, 255, 0));
        }
        document::lupora pair;
        pair.petitcercle = {in(-2, 40), {in(-30, 190), in(-30, 150)}};
        pair.grandcercle = {in(-2, 90), {in(-30, 190), in(-30, 150)}};
        if (in(0, 2) == 0) {
            *pair.image = positionCoded(in(1, 50), in(1, 50));
            pair.image->setPixel(0, 0, qRgb(255, 255, 0));
        }
        const double ratio = ratios[round % 7];
        const int ox = in(-20, 60), oy = in(-20, 40);
        QImage expected = positionCoded(in(1, 140), in(1, 110)).mirrored();
        QImage actual = expected.copy();
        Canvas expectedCanvas(expected, ox, oy);
        Canvas actualCanvas(actual, ox, oy);
        referenceDisc(pair, bb, expectedCanvas, ratio);
        drawDisc(pair, bb, actualCanvas, ratio);
        ASSERT_EQ(firstDifference(actual, expected), QString())
            << "round " << round << " ratio " << ratio << " R " << pair.grandcercle.rayon;
    }
}

}  // namespace
}  // namespace lupora::render
