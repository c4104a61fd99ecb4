#pragma once

#include "document/Document.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace lupora::editing {

// What a drag in "Déplacer ou agrandir les cercles" does to the pair it takes.
enum class Grip {
    MoveSmall,    // the small circle, that is the detail being magnified, follows the pointer
    MoveBig,      // the big circle, the lens, follows the pointer
    ResizeSmall,  // the small circle's outline follows the pointer
    ResizeBig,    // the big circle's outline follows the pointer
    MovePair,     // both circles follow the pointer together
};

// A drag under way: the pair taken, what is done to it, where the drag began (in picture
// pixels) and the pair as it was then.
struct Hold {
    std::size_t pair = 0;
    Grip grip = Grip::MoveSmall;
    document::Point start;
    document::Callout original;
    // "Garder le grossissement": a resized outline resizes the other one so that the ratio of
    // the radii stays what it was when the drag began.
    bool keepMagnification = false;
};

// What a press at `p` takes. The pair drawn on top (the last in the list) is looked at first,
// and in a pair the big circle before the small one, as the big one is drawn over it. A point
// within `tolerance` picture pixels of an outline, in the circle's outer half, grips the
// outline; a point inside the circle grips the circle. Outlines and insides are those of the
// pair's shape. With `wholePair` (Maj held), any grip
// of a pair moves the whole pair. Nothing when no circle is under the point.
std::optional<Hold> holdAt(const document::Document& doc, const document::Point& p,
                           double tolerance, bool wholePair);

// The pair held, as the drag leaves it with the pointer at `p`: a moved circle keeps its offset
// from the pointer and its centre stays on the picture (a pair moved whole keeps its shape);
// a resized outline keeps its distance from the pointer, and its radius stays at least 1. The
// pair's picture goes with it.
document::Callout dragTo(const document::Document& doc, const Hold& hold, const document::Point& p);

// A part of a callout: the keyboard moves the one selected.
enum class Part { Detail, Lens, Both };

// The callout moved by (dx, dy) picture pixels: its detail, its lens, or both. Each centre
// moved stays on the picture (one already off it may stay where it is).
document::Callout movedBy(const document::Work& work, const document::Callout& callout, Part part,
                          std::int64_t dx, std::int64_t dy);

// The radius `other` takes when a circle whose radius was `was` takes the radius `changed`, so
// that the ratio between them stays (rounded, at least 1); `other` itself when there is no
// ratio to keep.
std::int32_t keptRadius(std::int32_t changed, std::int32_t other, std::int32_t was);

// How many times the big circle enlarges the small one: the ratio of their radii. Nothing for a
// pair whose big circle shows a picture of its own, or whose small radius is 0.
std::optional<double> magnification(const document::Callout& pair);

// The ratio as the window writes it: "× 2,5", one decimal, French style.
QString magnificationText(double ratio);

}  // namespace lupora::editing
