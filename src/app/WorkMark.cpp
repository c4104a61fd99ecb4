/*
 * Takes a snapshot of the work and later compares the document with it; both sides list their
 * pairs through pairsOf, so a field added there counts in both.
 */
#include "app/WorkMark.h"

namespace lupora::app {

std::vector<WorkMark::Pair> WorkMark::pairsOf(const document::Document& doc) {
    std::vector<Pair> pairs;
    pairs.reserve(doc.cercles.size());
    for (const document::lupora& pair : doc.cercles) {
        // The image is dereferenced, so each listed pair must have one.
        pairs.push_back({pair.petitcercle, pair.grandcercle, pair.image->cacheKey()});
    }
    return pairs;
}

void WorkMark::set(const document::Document& doc, int penWidth, platform::TColor colour) {
    background_ = doc.bb.cacheKey();
    pairs_ = pairsOf(doc);
    penWidth_ = penWidth;
    colour_ = colour;
}

bool WorkMark::unsaved(const document::Document& doc, int penWidth, platform::TColor colour) const {
    if (doc.cercles.empty() && pairs_.empty()) {
        return false;
    }
    // Pairs are compared in order, so the same pairs rearranged count as a change.
    return doc.bb.cacheKey() != background_ || penWidth != penWidth_ || colour != colour_ ||
           pairsOf(doc) != pairs_;
}

}  // namespace lupora::app
