/*
 * Resets the entry of a new pair, alone or as part of replacing the background.
 */
#include "document/Document.h"

#include <utility>

namespace lupora::document {

void Document::entryReset() {
    etape = kSmallCentre;
    petitcercle.rayon = 0;
    grandcercle.rayon = 0;
}

void Document::replaceBackground(Bitmap picture) {
    cercles.clear();
    bb = std::move(picture);
    // Measured on bb, since picture has been moved from.
    width_ = bb.width();
    height_ = bb.height();
    entryReset();
}

}  // namespace lupora::document
