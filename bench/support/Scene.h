#pragma once

#include "document/Document.h"

namespace lupora::bench {

// A 6000 x 4000 photo-like picture (smooth shading with grain) and 20 pairs spread over it,
// big radii from 150 to 600 pixels.
document::Document photoScene(int width = 6000, int height = 4000, int pairs = 20);

}  // namespace lupora::bench
