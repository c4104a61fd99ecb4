#pragma once

#include "document/Document.h"

#include <random>
#include <vector>

namespace lupora::bench {

// A 6000 x 4000 photo-like picture (smooth shading with grain) and 20 pairs spread over it,
// big radii from 150 to 600 pixels.
document::Document photoScene(int width = 6000, int height = 4000, int pairs = 20);

// `count` pairs drawn from `random` as photoScene spreads them over a width x height picture:
// every centre on the picture, detail radii from 20 to 120 pixels and lens radii from 150 to
// 600, each times `scale` (rounded) for a picture larger or smaller than 6000 x 4000.
std::vector<document::Callout> spreadCallouts(std::mt19937& random, int width, int height,
                                              int count, double scale = 1);

}  // namespace lupora::bench
