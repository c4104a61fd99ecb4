#pragma once

#include "document/Document.h"

#include <QSize>

#include <cstddef>
#include <optional>
#include <vector>

namespace lupora::editing {

// What a press in the view does, by the index of the chosen action.
enum Action { kAddCircles = 0, kDeleteCircles = 1, kPairPicture = 2, kAdjustCircles = 3 };

// The picture pixel under view position (x, y) at a zoom in percent, for a picture of `picture`
// pixels. Up to 100: each coordinate divided by zoom / 100 and rounded, an exact half going to
// the even integer. Above, where each picture pixel shows as a block of view pixels: the pixel
// that the view shows at (x, y), the one under the centre of view pixel (x, y) as the view's
// nearest scaling of the picture to its extent at the zoom takes it (a picture with no pixels:
// as for an extent of exactly zoom / 100 per pixel).
document::Point viewToPicture(int x, int y, int zoom, QSize picture);

// The integer nearest to the distance between two points; exact for any 32-bit coordinates.
std::int32_t roundedDistance(const document::Point& a, const document::Point& b);

// Whether the point lies strictly inside the circle; a radius of 0 or less contains nothing.
bool insideCircle(const document::Circle& c, const document::Point& p);

// Whether the point lies inside the detail or the lens of the pair, in the pair's shape.
bool hitsPair(const document::Callout& pair, const document::Point& p);

// One step of the entry of a new pair (nothing at step 0). The fourth step appends the pair
// with a picture of its own, empty, and goes back to step 1.
void stepEntry(document::Document& doc, const document::Point& p);

// Escape during an entry: the pair being entered is abandoned and the next press defines a
// small circle's centre again. False, changing nothing, when no pair is begun (or no picture).
bool abandonEntry(document::Document& doc);

// Backspace during an entry: what the last press defined is taken back, one step: a big
// circle's centre, the small circle's radius (back to 0), or the small circle's centre. False,
// changing nothing, when no pair is begun (or no picture).
bool stepBack(document::Document& doc);

// The pair the next press would make or shape, with the pointer at `pointer`, for the view to
// show before the press: at the small radius, the small circle through the pointer (its big
// circle the same, so the pair shows as that circle alone); at the big centre, the big circle
// centred on the pointer at the small circle's size; at the big radius, the whole pair with the
// big circle through the pointer. Nothing at other steps.
std::optional<document::Callout> entryPreview(const document::Document& doc,
                                              const document::Point& pointer);

// The first pair under the point: the one a press in "Supprimer des cercles" offers for
// deletion. Pairs behind it are never offered by that press.
std::optional<std::size_t> firstPairAt(const document::Document& doc, const document::Point& p);

// Every pair under the point, in list order: a press in "Préciser l'image du grand cercle" shows
// the picture dialog once for each.
std::vector<std::size_t> pairsAt(const document::Document& doc, const document::Point& p);

// What a press leaves to the window, which asks the user: the pair to offer for deletion (removed
// with removePair on OK; Annuler spares it), and the pairs whose picture dialog to show in turn
// for each index.
struct PressRequest {
    std::optional<std::size_t> deletion;
    std::vector<std::size_t> pictures;
};

// A press in the view at device position (x, y): the chosen action at the picture pixel under
// it. An entry step changes the document at once; the other actions return what to ask. The
// caller repaints the view afterwards, whatever happened.
PressRequest press(document::Document& doc, int x, int y, int zoom, int action);

// Removes the pair at `index`, whose picture goes with it unless another copy holds it.
void removePair(document::Document& doc, std::size_t index);

}  // namespace lupora::editing
