/*
 * Builds the reproducible test document the benches draw and save. A single seeded generator first
 * supplies the grain of each pixel, row by row, and then the radii and centres of the pairs, so
 * changing the picture's size or the number of grain draws also moves every pair.
 */
#include "support/Scene.h"

#include "platform/LargeImage.h"

#include <cmath>
#include <random>

namespace lupora::bench {

std::vector<document::Callout> spreadCallouts(std::mt19937& random, int width, int height,
                                              int count, double scale) {
    std::uniform_int_distribution<int> bigRadius(150, 600);
    std::uniform_int_distribution<int> smallRadius(20, 120);
    // Both bounds are inclusive, hence the - 1; width and height must be at least 1.
    std::uniform_int_distribution<int> xs(0, width - 1);
    std::uniform_int_distribution<int> ys(0, height - 1);
    const auto scaled = [scale](int radius) {
        // Rounds halves away from zero: radius 25 at scale 0.5 gives 12.5, so 13.
        return static_cast<std::int32_t>(std::lround(radius * scale));
    };
    std::vector<document::Callout> callouts;
    callouts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        document::Callout p;
        // Braces fix the draw order as radius, x, y; function arguments would leave it
        // unspecified.
        p.detail = {scaled(smallRadius(random)), {xs(random), ys(random)}};
        p.lens = {scaled(bigRadius(random)), {xs(random), ys(random)}};
        callouts.push_back(p);
    }
    return callouts;
}

document::Document photoScene(int width, int height, int pairs) {
    QImage picture = platform::allocateImage(width, height);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            // Red stays within 120 ± 90 ± 6, so 24 to 216; the clamp below acts only if these
            // amplitudes grow.
            const int r = static_cast<int>(120 + 90 * std::sin(6.0 * u + 2.0 * v)) + grain(random);
            const int g = static_cast<int>(110 + 80 * std::cos(4.0 * v - 3.0 * u)) + grain(random);
            const int b = static_cast<int>(100 + 70 * std::sin(9.0 * u * v)) + grain(random);
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    document::Document doc;
    doc.replaceBackground(std::move(picture));
    doc.work.callouts = spreadCallouts(random, width, height, pairs);
    return doc;
}

}  // namespace lupora::bench
