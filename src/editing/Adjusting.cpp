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

double distance(const Point& a, const Point& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The grip of one circle at `p`, if any: its outline near the edge, the circle itself inside.
std::optional<Grip> gripOf(const Circle& c, const Point& p, double tolerance, Grip move,
                           Grip resize) {
    if (c.radius <= 0) {
        return std::nullopt;
    }
    const double d = distance(c.centre, p);
    if (std::abs(d - c.radius) <= tolerance && d >= c.radius / 2.0) {
        return resize;
    }
    if (d < c.radius) {
        return move;
    }
    return std::nullopt;
}

Circle moved(const Circle& c, std::int64_t dx, std::int64_t dy) {
    return {
        c.radius,
        {static_cast<std::int32_t>(c.centre.x + dx), static_cast<std::int32_t>(c.centre.y + dy)}};
}

// The move (dx, dy) limited so that every centre given stays on the picture. A centre already
// off the picture (an imported archive can hold one) may stay where it is.
void keepOnPicture(const document::Document& doc, std::initializer_list<Point> centres,
                   std::int64_t& dx, std::int64_t& dy) {
    const std::int64_t right = std::max(doc.work.background.width() - 1, 0);
    const std::int64_t bottom = std::max(doc.work.background.height() - 1, 0);
    for (const Point& c : centres) {
        dx =
            std::clamp(dx, std::min<std::int64_t>(-c.x, 0), std::max<std::int64_t>(right - c.x, 0));
        dy = std::clamp(dy, std::min<std::int64_t>(-c.y, 0),
                        std::max<std::int64_t>(bottom - c.y, 0));
    }
}

std::int32_t resized(const Circle& c, const Point& start, const Point& p) {
    const double r = platform::rnd(c.radius + distance(c.centre, p) - distance(c.centre, start));
    return static_cast<std::int32_t>(
        std::clamp(r, 1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::optional<Hold> holdAt(const document::Document& doc, const Point& p, double tolerance,
                           bool wholePair) {
    for (std::size_t i = doc.work.callouts.size(); i-- > 0;) {
        const document::Callout& pair = doc.work.callouts[i];
        auto grip = gripOf(pair.lens, p, tolerance, Grip::MoveBig, Grip::ResizeBig);
        if (!grip) {
            grip = gripOf(pair.detail, p, tolerance, Grip::MoveSmall, Grip::ResizeSmall);
        }
        if (grip) {
            return Hold{i, wholePair ? Grip::MovePair : *grip, p, pair};
        }
    }
    return std::nullopt;
}

document::Callout dragTo(const document::Document& doc, const Hold& hold, const Point& p) {
    document::Callout pair = hold.original;
    std::int64_t dx = static_cast<std::int64_t>(p.x) - hold.start.x;
    std::int64_t dy = static_cast<std::int64_t>(p.y) - hold.start.y;
    const Circle& small = hold.original.detail;
    const Circle& big = hold.original.lens;
    switch (hold.grip) {
        case Grip::MoveSmall:
            keepOnPicture(doc, {small.centre}, dx, dy);
            pair.detail = moved(small, dx, dy);
            break;
        case Grip::MoveBig:
            keepOnPicture(doc, {big.centre}, dx, dy);
            pair.lens = moved(big, dx, dy);
            break;
        case Grip::MovePair:
            keepOnPicture(doc, {small.centre, big.centre}, dx, dy);
            pair.detail = moved(small, dx, dy);
            pair.lens = moved(big, dx, dy);
            break;
        case Grip::ResizeSmall:
            pair.detail.radius = resized(small, hold.start, p);
            break;
        case Grip::ResizeBig:
            pair.lens.radius = resized(big, hold.start, p);
            break;
    }
    return pair;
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
