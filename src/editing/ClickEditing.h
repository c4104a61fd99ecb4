#pragma once

#include "document/Document.h"
#include "platform/Dialogs.h"

#include <QImage>

#include <functional>

namespace lupora::editing {

// What a press in the view does, by the index of the chosen action.
enum Action { kAddCircles = 0, kDeleteCircles = 1, kPairPicture = 2 };

// The picture pixel under view position (X, Y) at a zoom in percent: each coordinate divided
// by zoom / 100 and rounded, an exact half going to the even integer.
document::TPoint viewToPicture(int X, int Y, int zoom);

// The integer nearest to the distance between two points; exact for any 32-bit coordinates.
std::int32_t roundedDistance(const document::TPoint& a, const document::TPoint& b);

// Whether the point lies strictly inside the circle; a radius of 0 or less contains nothing.
bool insideCircle(const document::cercle& c, const document::TPoint& p);

// Whether the point lies inside the small or the big circle of the pair.
bool hitsPair(const document::lupora& pair, const document::TPoint& p);

// One step of the entry of a new pair (nothing at step 0). The fourth step appends the pair
// with a picture of its own, empty, and goes back to step 1.
void stepEntry(document::Document& doc, const document::TPoint& p);

// Offers the first pair under the point for deletion and removes it on OK. Annuler (or closing
// the box) spares it and every pair behind it. Returns true when a pair was removed.
bool deleteFirstPairAt(document::Document& doc, const document::TPoint& p,
                       platform::Dialogs& dialogs);

// Shows the picture dialog once for every pair under the point, in list order, with `cc` set
// to that pair's index.
void pairPictureDialogsAt(document::Document& doc, const document::TPoint& p,
                          const std::function<void()>& showForm2);

// A press in the view at device position (X, Y): the chosen action at the picture pixel under
// it. The caller repaints the view afterwards, whatever happened.
void PaintBox1MouseDown(document::Document& doc, int X, int Y, int zoom, int action,
                        platform::Dialogs& dialogs, const std::function<void()>& showForm2);

// The largest centred square of a picture, as an independent copy. When the margin to cut is
// odd, the square lies one pixel nearer the left or top edge (a 5 x 2 picture gives its
// columns 1 and 2).
QImage centredSquare(const QImage& picture);

}  // namespace lupora::editing
