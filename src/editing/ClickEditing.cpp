/*
 * Turns presses in the view into changes to the document's list of circle pairs. A press is mapped
 * to a picture point, which then either moves the entry of a new pair forward or is tested against
 * the stored pairs. The entry is a state machine held in doc.etape: stepEntry advances it,
 * stepBack and abandonEntry undo it, and entryPreview works out the coming result on a copy. Radii
 * and hit tests share one exact squared distance.
 */
#include "editing/ClickEditing.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::TPoint;
using u128 = unsigned __int128;

// Clamps where a plain cast could wrap: at zoom 1, X = 30000000 maps to 3000000000 and is held at
// 2147483647.
std::int32_t toInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The squared distance, exact: 32-bit coordinates differ by up to 2^32, whose square and sum
// need more than 64 bits.
u128 squaredDistance(const TPoint& a, const TPoint& b) {
    // One operand is widened before the subtraction, since the difference can reach 4294967295,
    // beyond 32 bits.
    const std::int64_t dx = static_cast<std::int64_t>(a.X) - b.X;
    const std::int64_t dy = static_cast<std::int64_t>(a.Y) - b.Y;
    const auto ux = static_cast<u128>(dx < 0 ? -dx : dx);
    const auto uy = static_cast<u128>(dy < 0 ? -dy : dy);
    return ux * ux + uy * uy;
}

}  // namespace

TPoint viewToPicture(int X, int Y, int zoom) {
    // Dividing by 100.0 keeps the fraction: zoom 50 gives 0.5, so X = 101 maps to 202. An integer
    // division would give 0 for every zoom from 1 to 99.
    const double ratio = zoom / 100.0;
    return {toInt32(platform::rnd(X / ratio)), toInt32(platform::rnd(Y / ratio))};
}

std::int32_t roundedDistance(const TPoint& a, const TPoint& b) {
    const u128 s = squaredDistance(a, b);
    // The root of an integer is never a half, so rounding to nearest cannot hit a tie; settle
    // the estimate exactly so that large values round as well as small ones.
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(s)));
    // After both loops root * root <= s < (root + 1) * (root + 1), whichever side of the true root
    // the floating estimate fell on. The choice below relies on it.
    while (root > 0 && static_cast<u128>(root) * static_cast<u128>(root) > s) {
        --root;
    }
    while (static_cast<u128>(root + 1) * static_cast<u128>(root + 1) <= s) {
        ++root;
    }
    // Between root and root + 1: nearer the upper one when s > (root + 1/2)^2 = root^2 + root
    // + 1/4, that is s > root^2 + root for integers.
    const u128 r = static_cast<u128>(root);
    // For s = 8, root is 2 and 8 > 6 gives 3 (2.83 rounded); for s = 2, root is 1 and 2 > 2 fails,
    // leaving 1 (1.41 rounded).
    const std::int64_t nearest = s > r * r + r ? root + 1 : root;
    // Opposite corners of the 32-bit range are about 6074000999 apart, so the result can need
    // clamping.
    return toInt32(nearest);
}

bool insideCircle(const document::cercle& c, const TPoint& p) {
    // Tested before squaring, which loses the sign: a radius of -5 would otherwise hit like one of
    // 5.
    if (c.rayon <= 0) {
        return false;
    }
    const auto r = static_cast<u128>(c.rayon);
    // Comparing squares needs no root. With radius 5, an offset of (3, 3) is inside (18 < 25) and
    // (3, 4) is not (25 < 25 fails).
    return squaredDistance(p, c.centre) < r * r;
}

bool hitsPair(const document::lupora& pair, const TPoint& p) {
    return insideCircle(pair.petitcercle, p) || insideCircle(pair.grandcercle, p);
}

void stepEntry(document::Document& doc, const TPoint& p) {
    switch (doc.etape) {
        case document::kSmallCentre:
            doc.petitcercle.centre = p;
            doc.etape = document::kSmallRadius;
            break;
        case document::kSmallRadius:
            doc.petitcercle.rayon = roundedDistance(doc.petitcercle.centre, p);
            doc.etape = document::kBigCentre;
            break;
        case document::kBigCentre:
            doc.grandcercle.centre = p;
            doc.etape = document::kBigRadius;
            break;
        case document::kBigRadius:
            doc.grandcercle.rayon = roundedDistance(doc.grandcercle.centre, p);
            doc.lu.petitcercle = doc.petitcercle;
            doc.lu.grandcercle = doc.grandcercle;
            // doc.lu is reused for every entry, so each pair needs a new bitmap here. TForm2
            // writes through this pointer, and a shared one would change several pairs at once.
            doc.lu.image = std::make_shared<document::Bitmap>();
            doc.cercles.push_back(doc.lu);
            doc.petitcercle.rayon = 0;
            doc.grandcercle.rayon = 0;
            doc.etape = document::kSmallCentre;
            break;
        default:
            break;
    }
}

std::optional<document::lupora> entryPreview(const document::Document& doc, const TPoint& pointer) {
    document::lupora pair;
    pair.petitcercle = doc.petitcercle;
    switch (doc.etape) {
        case document::kSmallRadius:
            pair.petitcercle.rayon = roundedDistance(doc.petitcercle.centre, pointer);
            pair.grandcercle = pair.petitcercle;
            return pair;
        case document::kBigCentre:
            // The radius comes first in these braces, then the centre.
            pair.grandcercle = {doc.petitcercle.rayon, pointer};
            return pair;
        case document::kBigRadius:
            pair.grandcercle = {roundedDistance(doc.grandcercle.centre, pointer),
                                doc.grandcercle.centre};
            return pair;
        default:
            return std::nullopt;
    }
}

bool abandonEntry(document::Document& doc) {
    // Relies on the numeric order of the steps: nothing has been begun at kSmallCentre or below.
    if (doc.etape <= document::kSmallCentre) {
        return false;
    }
    doc.entryReset();
    return true;
}

bool stepBack(document::Document& doc) {
    switch (doc.etape) {
        case document::kSmallRadius:
            // The old centre can stay, as the next press overwrites it.
            doc.etape = document::kSmallCentre;
            return true;
        case document::kBigCentre:
            doc.petitcercle.rayon = 0;
            doc.etape = document::kSmallRadius;
            return true;
        case document::kBigRadius:
            doc.etape = document::kBigCentre;
            return true;
        default:
            return false;
    }
}

std::optional<std::size_t> firstPairAt(const document::Document& doc, const TPoint& p) {
    for (std::size_t i = 0; i < doc.cercles.size(); ++i) {
        if (hitsPair(doc.cercles[i], p)) {
            return i;
        }
    }
    return std::nullopt;
}

// Unlike firstPairAt, goes on after a hit: when pairs 0 and 2 lie under the point, this gives both
// and firstPairAt gives 0.
std::vector<std::size_t> pairsAt(const document::Document& doc, const TPoint& p) {
    std::vector<std::size_t> hit;
    for (std::size_t i = 0; i < doc.cercles.size(); ++i) {
        if (hitsPair(doc.cercles[i], p)) {
            hit.push_back(i);
        }
    }
    return hit;
}

PressRequest PaintBox1MouseDown(document::Document& doc, int X, int Y, int zoom, int action) {
    const TPoint p = viewToPicture(X, Y, zoom);
    switch (action) {
        case kAddCircles:
            stepEntry(doc, p);
            return {};
        case kDeleteCircles:
            // The index refers to the list as it is now, so it must reach removePair before the
            // list changes.
            return {firstPairAt(doc, p), {}};
        case kAdjustCircles:
            // Drags are the window's: a press alone changes nothing.
            return {};
        // kPairPicture arrives here, as does any value without a case of its own.
        default:
            return {std::nullopt, pairsAt(doc, p)};
    }
}

void removePair(document::Document& doc, std::size_t index) {
    // The index must be below the list's size. Later pairs move down one place, so old pair 2
    // becomes pair 1 once pair 1 is removed, and indices found earlier no longer fit.
    doc.cercles.erase(doc.cercles.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace lupora::editing
