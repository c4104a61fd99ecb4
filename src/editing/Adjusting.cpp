/*
 * Turns a press and the following pointer positions into a changed pair. holdAt finds the circle
 * under the press and records the pair as it was; dragTo then computes each result from that
 * record and the current point, so rounding and limits do not build up during a drag. Neither
 * changes the document, so the caller has to store the returned pair.
 */
#include "editing/Adjusting.h"

#include "platform/Rounding.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::cercle;
using document::TPoint;

// Converting to double before subtracting avoids integer overflow between far-apart points.
double distance(const TPoint& a, const TPoint& b) {
    return std::hypot(static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y);
}

// The grip of one circle at `p`, if any: its outline near the edge, the circle itself inside.
std::optional<Grip> gripOf(const cercle& c, const TPoint& p, double tolerance, Grip move,
                           Grip resize) {
    if (c.rayon <= 0) {
        return std::nullopt;
    }
    const double d = distance(c.centre, p);
    // The second test keeps a wide tolerance from swallowing a small circle. With radius 10 and
    // tolerance 8, distances 5 to 18 resize, while anything below 5 moves.
    if (std::abs(d - c.rayon) <= tolerance && d >= c.rayon / 2.0) {
        return resize;
    }
    if (d < c.rayon) {
        return move;
    }
    return std::nullopt;
}

cercle moved(const cercle& c, std::int64_t dx, std::int64_t dy) {
    return {
        c.rayon,
        {static_cast<std::int32_t>(c.centre.X + dx), static_cast<std::int32_t>(c.centre.Y + dy)}};
}

// The move (dx, dy) limited so that every centre given stays on the picture. A centre already
// off the picture (an imported archive can hold one) may stay where it is.
void keepOnPicture(const document::Document& doc, std::initializer_list<TPoint> centres,
                   std::int64_t& dx, std::int64_t& dy) {
    const std::int64_t right = std::max(doc.width_ - 1, 0);
    const std::int64_t bottom = std::max(doc.height_ - 1, 0);
    for (const TPoint& c : centres) {
        // The allowed range always includes 0, so limiting by a second centre can only shorten the
        // move and never breaks the first limit. On a picture 100 wide, a centre at X 90 asked to
        // move by 20 moves by 9; one at X 120 cannot go further right but may come back left.
        dx =
            std::clamp(dx, std::min<std::int64_t>(-c.X, 0), std::max<std::int64_t>(right - c.X, 0));
        dy = std::clamp(dy, std::min<std::int64_t>(-c.Y, 0),
                        std::max<std::int64_t>(bottom - c.Y, 0));
    }
}

std::int32_t resized(const cercle& c, const TPoint& start, const TPoint& p) {
    // Only the change in distance counts, so the outline does not jump to the pointer at the
    // start. Radius 10, pressed at distance 12 and dragged to 15, gives 13.
    const double r = platform::rnd(c.rayon + distance(c.centre, p) - distance(c.centre, start));
    return static_cast<std::int32_t>(
        std::clamp(r, 1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::optional<Hold> holdAt(const document::Document& doc, const TPoint& p, double tolerance,
                           bool wholePair) {
    // Counts down from the end; the test before the decrement also copes with an empty list.
    for (std::size_t i = doc.cercles.size(); i-- > 0;) {
        const document::lupora& pair = doc.cercles[i];
        auto grip = gripOf(pair.grandcercle, p, tolerance, Grip::MoveBig, Grip::ResizeBig);
        if (!grip) {
            grip = gripOf(pair.petitcercle, p, tolerance, Grip::MoveSmall, Grip::ResizeSmall);
        }
        if (grip) {
            return Hold{i, wholePair ? Grip::MovePair : *grip, p, pair};
        }
    }
    return std::nullopt;
}

document::lupora dragTo(const document::Document& doc, const Hold& hold, const TPoint& p) {
    document::lupora pair = hold.original;
    std::int64_t dx = static_cast<std::int64_t>(p.X) - hold.start.X;
    std::int64_t dy = static_cast<std::int64_t>(p.Y) - hold.start.Y;
    const cercle& small = hold.original.petitcercle;
    const cercle& big = hold.original.grandcercle;
    switch (hold.grip) {
        case Grip::MoveSmall:
            keepOnPicture(doc, {small.centre}, dx, dy);
            pair.petitcercle = moved(small, dx, dy);
            break;
        case Grip::MoveBig:
            keepOnPicture(doc, {big.centre}, dx, dy);
            pair.grandcercle = moved(big, dx, dy);
            break;
        case Grip::MovePair:
            // Both centres limit one shared offset, so the circles stop together when either
            // reaches an edge.
            keepOnPicture(doc, {small.centre, big.centre}, dx, dy);
            pair.petitcercle = moved(small, dx, dy);
            pair.grandcercle = moved(big, dx, dy);
            break;
        case Grip::ResizeSmall:
            pair.petitcercle.rayon = resized(small, hold.start, p);
            break;
        case Grip::ResizeBig:
            pair.grandcercle.rayon = resized(big, hold.start, p);
            break;
    }
    return pair;
}

std::optional<double> magnification(const document::lupora& pair) {
    // The radius test also guards the division below.
    if (pair.petitcercle.rayon <= 0 || pair.image->width() > 0) {
        return std::nullopt;
    }
    return static_cast<double>(pair.grandcercle.rayon) / pair.petitcercle.rayon;
}

// Radii 50 and 20 give 2.5, written "× 2,5"; the French locale supplies the comma.
QString magnificationText(double ratio) {
    return QStringLiteral("× ") + QLocale(QLocale::French).toString(ratio, 'f', 1);
}

}  // namespace lupora::editing
