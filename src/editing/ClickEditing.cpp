/*
 * Turns presses in the zoomed view into picture points and applies them to the document's
 * callouts. A press is converted by viewToPicture, then either fed to stepEntry or matched against
 * the list, in which case the indexes found go back to the caller to act on. A pair being entered
 * lives in doc.entry, whose step says which value the next press fills, and it joins
 * doc.work.callouts at the fourth step. stepEntry, stepBack and abandonEntry share that state and
 * must agree on it; entryPreview reads it without changing it.
 */
#include "editing/ClickEditing.h"

#include "platform/Canvas.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::Point;
using u128 = unsigned __int128;

// Saturates instead of wrapping, so a point or distance beyond 32 bits stays at the nearest limit
// and keeps its sign.
std::int32_t toInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The squared distance, exact: 32-bit coordinates differ by up to 2^32, whose square and sum
// need more than 64 bits.
u128 squaredDistance(const Point& a, const Point& b) {
    // Widened before subtracting: the difference of two 32-bit values can overflow 32 bits.
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    // The sign is dropped while still signed; converting a negative difference to u128 would give
    // an enormous number.
    const auto ux = static_cast<u128>(dx < 0 ? -dx : dx);
    const auto uy = static_cast<u128>(dy < 0 ? -dy : dy);
    return ux * ux + uy * uy;
}

}  // namespace

Point viewToPicture(int x, int y, int zoom, QSize picture) {
    const double ratio = zoom / 100.0;
    // At 50, view x 5 gives picture x 10. Nothing here clamps to the picture, so x -3 gives -6.
    if (zoom <= 100) {
        return {toInt32(platform::rnd(x / ratio)), toInt32(platform::rnd(y / ratio))};
    }
    // The view's extent is the picture's at the ratio, rounded as the composition rounds it.
    const auto shown = [ratio, zoom](int at, int extent) {
        // A width of 3 at 150 makes 4.5, which rounds to the even 4, so the view is 4 pixels
        // across. Dividing by the ratio alone would ignore that rounding and could pick a
        // neighbouring pixel.
        const std::int64_t across = platform::rnd(ratio * extent);
        if (extent <= 0 || across <= 0) {
            // The centre (at + 1/2) * 100 / zoom, doubled above and below to stay in integers. At
            // 200, position 5 gives 1100 / 400, so 2; position -1 gives -100 / 400, which floors
            // to -1 and not to 0.
            return platform::floorDiv((2 * std::int64_t{at} + 1) * 100, 2 * std::int64_t{zoom});
        }
        return platform::nearestSourceIndex(at, across, extent);
    };
    return {toInt32(shown(x, picture.width())), toInt32(shown(y, picture.height()))};
}

std::int32_t roundedDistance(const Point& a, const Point& b) {
    const u128 s = squaredDistance(a, b);
    // The root of an integer is never a half, so rounding to nearest cannot hit a tie; settle
    // the estimate exactly so that large values round as well as small ones.
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(s)));
    // The floating-point root may land too high or too low. After both loops root² <= s < (root +
    // 1)², which the rounding below relies on.
    while (root > 0 && static_cast<u128>(root) * static_cast<u128>(root) > s) {
        --root;
    }
    while (static_cast<u128>(root + 1) * static_cast<u128>(root + 1) <= s) {
        ++root;
    }
    // Between root and root + 1: nearer the upper one when s > (root + 1/2)^2 = root^2 + root
    // + 1/4, that is s > root^2 + root for integers.
    const u128 r = static_cast<u128>(root);
    // For s = 8, root is 2 and 8 > 6, so the result is 3 (2.83); for s = 2, root is 1 and 2 > 2
    // fails, so it is 1 (1.41).
    const std::int64_t nearest = s > r * r + r ? root + 1 : root;
    // Opposite corners of the 32-bit range are about 6.07e9 apart, which is returned as
    // 2147483647.
    return toInt32(nearest);
}

bool insideCircle(const document::Circle& c, const Point& p) {
    // This must come before the cast, which would turn a negative radius into a huge unsigned one.
    if (c.radius <= 0) {
        return false;
    }
    const auto r = static_cast<u128>(c.radius);
    // Comparing squares avoids a root and its rounding. With radius 5 around the origin, (3, 4)
    // gives 25 < 25 and is outside.
    return squaredDistance(p, c.centre) < r * r;
}

bool hitsPair(const document::Callout& pair, const Point& p) {
    return pair.contains(pair.detail, p) || pair.contains(pair.lens, p);
}

void stepEntry(document::Document& doc, const Point& p) {
    switch (doc.entry.step) {
        case document::kSmallCentre:
            doc.entry.detail.centre = p;
            doc.entry.step = document::kSmallRadius;
            break;
        case document::kSmallRadius:
            // A press on the centre itself gives radius 0, and the entry still moves on.
            doc.entry.detail.radius = roundedDistance(doc.entry.detail.centre, p);
            doc.entry.step = document::kBigCentre;
            break;
        case document::kBigCentre:
            doc.entry.lens.centre = p;
            doc.entry.step = document::kBigRadius;
            break;
        case document::kBigRadius:
            doc.entry.lens.radius = roundedDistance(doc.entry.lens.centre, p);
            doc.work.callouts.push_back({doc.entry.detail, doc.entry.lens, {}});
            // The list now holds its own copy, so the entry can be cleared. The centres stay as
            // they are because the next entry's presses overwrite them.
            doc.entry.detail.radius = 0;
            doc.entry.lens.radius = 0;
            doc.entry.step = document::kSmallCentre;
            break;
        default:
            break;
    }
}

std::optional<document::Callout> entryPreview(const document::Document& doc, const Point& pointer) {
    document::Callout pair;
    pair.detail = doc.entry.detail;
    switch (doc.entry.step) {
        case document::kSmallRadius:
            pair.detail.radius = roundedDistance(doc.entry.detail.centre, pointer);
            pair.lens = pair.detail;
            return pair;
        case document::kBigCentre:
            // A circle's braces take the radius first, then the centre.
            pair.lens = {doc.entry.detail.radius, pointer};
            return pair;
        case document::kBigRadius:
            pair.lens = {roundedDistance(doc.entry.lens.centre, pointer), doc.entry.lens.centre};
            return pair;
        default:
            return std::nullopt;
    }
}

bool abandonEntry(document::Document& doc) {
    // Relies on the step constants being in increasing order: the steps before and at the small
    // centre have nothing to abandon.
    if (doc.entry.step <= document::kSmallCentre) {
        return false;
    }
    doc.entry.restart();
    return true;
}

// Mirrors stepEntry case by case, so a new step there needs its reverse here. Centres are left in
// place, since the next press replaces them and entryPreview does not read them at the step gone
// back to.
bool stepBack(document::Document& doc) {
    switch (doc.entry.step) {
        case document::kSmallRadius:
            doc.entry.step = document::kSmallCentre;
            return true;
        case document::kBigCentre:
            doc.entry.detail.radius = 0;
            doc.entry.step = document::kSmallRadius;
            return true;
        case document::kBigRadius:
            doc.entry.step = document::kBigCentre;
            return true;
        default:
            return false;
    }
}

// When pairs overlap, the lowest index wins.
std::optional<std::size_t> firstPairAt(const document::Document& doc, const Point& p) {
    for (std::size_t i = 0; i < doc.work.callouts.size(); ++i) {
        if (hitsPair(doc.work.callouts[i], p)) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> pairsAt(const document::Document& doc, const Point& p) {
    std::vector<std::size_t> hit;
    for (std::size_t i = 0; i < doc.work.callouts.size(); ++i) {
        if (hitsPair(doc.work.callouts[i], p)) {
            hit.push_back(i);
        }
    }
    return hit;
}

PressRequest press(document::Document& doc, int x, int y, int zoom, int action) {
    const Point p = viewToPicture(x, y, zoom, doc.work.background.size());
    switch (action) {
        case kAddCircles:
            stepEntry(doc, p);
            return {};
        case kDeleteCircles:
            // Nothing is removed here; an empty deletion means that no pair lay under the press.
            return {firstPairAt(doc, p), {}};
        case kAdjustCircles:
            // Drags are the window's: a press alone changes nothing.
            return {};
        default:
            // Takes kPairPicture and also any action number without a case above.
            return {std::nullopt, pairsAt(doc, p)};
    }
}

// The index must be inside the list, as erase does not check it. Later pairs move down by one, so
// indexes from an earlier pairsAt or firstPairAt no longer match after a removal.
void removePair(document::Document& doc, std::size_t index) {
    doc.work.callouts.erase(doc.work.callouts.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace lupora::editing
