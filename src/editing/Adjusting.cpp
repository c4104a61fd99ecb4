/*
 * Finds which circle a press takes and computes the callout that a drag or a keyboard move leaves.
 * holdAt records the pair and the press point in a Hold, and dragTo works out each pointer
 * position from that record, so the Hold must outlive the drag. Nothing here writes to the
 * document: the results are copies for the caller to store. Moves from both sources share the same
 * limits at the picture's edges.
 */
#include "editing/Adjusting.h"

#include "platform/Rounding.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::Circle;
using document::Point;

// The grip of one circle at `p`, if any, in the pair's shape: its outline near the edge, the
// circle itself inside.
std::optional<Grip> gripOf(const document::Callout& pair, const Circle& c, const Point& p,
                           double tolerance, Grip move, Grip resize) {
    if (c.radius <= 0) {
        return std::nullopt;
    }
    const double d = pair.reach(c, p);
    // The inner half stays free for moving, even when the tolerance exceeds the radius: with
    // radius 6 and tolerance 8, a press at reach 2 moves the circle and one at reach 4 resizes it.
    if (std::abs(d - c.radius) <= tolerance && d >= c.radius / 2.0) {
        return resize;
    }
    if (pair.contains(c, p)) {
        return move;
    }
    return std::nullopt;
}

// The offsets must already have been through keepOnPicture, which keeps the sums within 32 bits.
Circle moved(const Circle& c, std::int64_t dx, std::int64_t dy) {
    return {
        c.radius,
        {static_cast<std::int32_t>(c.centre.x + dx), static_cast<std::int32_t>(c.centre.y + dy)}};
}

// The move (dx, dy) limited so that every centre given stays on the picture. A centre already
// off the picture (an imported archive can hold one) may stay where it is.
void keepOnPicture(const document::Work& work, std::initializer_list<Point> centres,
                   std::int64_t& dx, std::int64_t& dy) {
    const std::int64_t right = std::max(work.background.width() - 1, 0);
    const std::int64_t bottom = std::max(work.background.height() - 1, 0);
    for (const Point& c : centres) {
        // Each range includes 0, so limiting for a second centre cannot undo the first. On a
        // picture 100 wide, a centre at x 120 gets -120..0: it may go left but no further right.
        dx =
            std::clamp(dx, std::min<std::int64_t>(-c.x, 0), std::max<std::int64_t>(right - c.x, 0));
        dy = std::clamp(dy, std::min<std::int64_t>(-c.y, 0),
                        std::max<std::int64_t>(bottom - c.y, 0));
    }
}

std::int32_t clampedRadius(double r) {
    // Clamped while still a double, because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<std::int32_t>(
        std::clamp(r, 1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t resized(const document::Callout& pair, const Circle& c, const Point& start,
                     const Point& p) {
    // Radius 50, pressed at reach 53 and dragged to reach 60, becomes 57: the 3 pixels between
    // outline and pointer remain.
    return clampedRadius(platform::rnd(c.radius + pair.reach(c, p) - pair.reach(c, start)));
}

}  // namespace

std::optional<Hold> holdAt(const document::Document& doc, const Point& p, double tolerance,
                           bool wholePair) {
    for (std::size_t i = doc.work.callouts.size(); i-- > 0;) {
        const document::Callout& pair = doc.work.callouts[i];
        auto grip = gripOf(pair, pair.lens, p, tolerance, Grip::MoveBig, Grip::ResizeBig);
        if (!grip) {
            grip = gripOf(pair, pair.detail, p, tolerance, Grip::MoveSmall, Grip::ResizeSmall);
        }
        if (grip) {
            // keepMagnification stays false here; a caller that wants the ratio kept sets it on
            // the Hold.
            return Hold{i, wholePair ? Grip::MovePair : *grip, p, pair};
        }
    }
    return std::nullopt;
}

document::Callout dragTo(const document::Document& doc, const Hold& hold, const Point& p) {
    // Restarting from the original at each call keeps rounding and edge limits from accumulating
    // over the drag.
    document::Callout pair = hold.original;
    // Widened before subtracting, as the difference of two 32-bit coordinates can overflow.
    std::int64_t dx = static_cast<std::int64_t>(p.x) - hold.start.x;
    std::int64_t dy = static_cast<std::int64_t>(p.y) - hold.start.y;
    const Circle& small = hold.original.detail;
    const Circle& big = hold.original.lens;
    switch (hold.grip) {
        case Grip::MoveSmall:
            keepOnPicture(doc.work, {small.centre}, dx, dy);
            pair.detail = moved(small, dx, dy);
            break;
        case Grip::MoveBig:
            keepOnPicture(doc.work, {big.centre}, dx, dy);
            pair.lens = moved(big, dx, dy);
            break;
        case Grip::MovePair:
            // One offset limited by both centres keeps the distance between the circles.
            keepOnPicture(doc.work, {small.centre, big.centre}, dx, dy);
            pair.detail = moved(small, dx, dy);
            pair.lens = moved(big, dx, dy);
            break;
        case Grip::ResizeSmall:
            pair.detail.radius = resized(pair, small, hold.start, p);
            if (hold.keepMagnification) {
                // Uses the radii from the start of the drag: 20 and 50, with the small one now 30,
                // give 75.
                pair.lens.radius = keptRadius(pair.detail.radius, big.radius, small.radius);
            }
            break;
        case Grip::ResizeBig:
            pair.lens.radius = resized(pair, big, hold.start, p);
            if (hold.keepMagnification) {
                pair.detail.radius = keptRadius(pair.lens.radius, small.radius, big.radius);
            }
            break;
    }
    return pair;
}

document::Callout movedBy(const document::Work& work, const document::Callout& callout, Part part,
                          std::int64_t dx, std::int64_t dy) {
    document::Callout result = callout;
    switch (part) {
        case Part::Detail:
            keepOnPicture(work, {callout.detail.centre}, dx, dy);
            break;
        case Part::Lens:
            keepOnPicture(work, {callout.lens.centre}, dx, dy);
            break;
        case Part::Both:
            keepOnPicture(work, {callout.detail.centre, callout.lens.centre}, dx, dy);
            break;
    }
    // The offset was limited only by the centres that move, so a lens at the edge does not hold
    // back its detail.
    if (part != Part::Lens) {
        result.detail = moved(callout.detail, dx, dy);
    }
    if (part != Part::Detail) {
        result.lens = moved(callout.lens, dx, dy);
    }
    return result;
}

std::int32_t keptRadius(std::int32_t changed, std::int32_t other, std::int32_t was) {
    if (was <= 0 || other <= 0) {
        return other;
    }
    // The product is taken in double, since two 32-bit radii can overflow an integer.
    return clampedRadius(
        platform::rnd(static_cast<double>(changed) * static_cast<double>(other) / was));
}

std::optional<double> magnification(const document::Callout& pair) {
    if (pair.detail.radius <= 0 || pair.hasOwnPicture()) {
        return std::nullopt;
    }
    return static_cast<double>(pair.lens.radius) / pair.detail.radius;
}

QString magnificationText(double ratio) {
    return QStringLiteral("× ") + QLocale(QLocale::French).toString(ratio, 'f', 1);
}

}  // namespace lupora::editing
