#pragma once

#include "platform/Canvas.h"

#include <QImage>

namespace lupora::render::smooth {

// The smooth rendering's figures, in canvas coordinates where pixel (x, y) is the unit square
// centred on (x, y). Each pixel takes the ink in proportion to the part of its square that the
// figure covers, each boundary taken locally as a straight edge. Only the canvas's clip
// rectangle is painted.

// The part of a pixel's square on the inner side of a straight edge passing at signed distance
// `inside` from its centre (positive when the centre is inside), the edge's normal (nx, ny)
// being a unit vector.
double edgeCoverage(double inside, double nx, double ny);

// The ring between the circles of radius `radius` - width / 2 and `radius` + width / 2.
void ring(platform::Canvas& canvas, double cx, double cy, double radius, double width, QRgb ink);

// The segment with round ends, `width` across.
void segment(platform::Canvas& canvas, double x0, double y0, double x1, double y1, double width,
             QRgb ink);

// What a disc shows: canvas pixel centre (x, y) shows the point (u0 + x du, v0 + y dv) of
// `source` (32-bit), in the same pixel-centre coordinates. Beyond the source's edges its edge
// pixels repeat when `repeatEdges`, and otherwise the source is opaque black there. With
// `nearest` each pixel shows the source pixel nearest to its point instead of the filtered
// source.
struct DiscPicture {
    const QImage* source = nullptr;
    double u0 = 0, du = 0, v0 = 0, dv = 0;
    bool repeatEdges = false;
    bool nearest = false;
};

// A figure other than a circle: the rectangle of half extents `halfWidth` x `halfHeight`
// around (cx, cy), its corners rounded to `corner` (0 for sharp corners, at most the smaller
// half extent).
struct RoundedBox {
    double cx = 0, cy = 0, halfWidth = 0, halfHeight = 0, corner = 0;
};

// The half width of row `dy` (from the centre) of the box of half extents a x b with corners
// rounded to c; negative when the row misses it.
double boxRowHalf(double a, double b, double c, double dy);

// The part of the pixel centred at (dx, dy) from a box's centre that the box covers.
double boxCoverage(const RoundedBox& box, double dx, double dy);

// The stroke `width` across centred on the box's outline: the box grown by width / 2 (its
// rounded corners growing with it, sharp ones staying sharp) less the box shrunk as much.
void boxOutline(platform::Canvas& canvas, const RoundedBox& box, double width, QRgb ink);

// Whether a source pixel is of the transparent colour, whatever its alpha byte.
bool isTransparentPixel(QRgb pixel);

// How far around a disc's source rectangle the resampling of `picture` reads, in source pixels.
int filterReach(const DiscPicture& picture);

// The disc of radius m around (cx, cy), its rim anti-aliased, showing `picture` resampled:
// Catmull-Rom bicubic along an axis where the picture is enlarged (du or dv at most 1), the
// average of the source over each canvas pixel's footprint where it is reduced. Source pixels of
// the transparent colour are fully transparent in the filtering, and the canvas shows through
// them in proportion.
void disc(platform::Canvas& canvas, double cx, double cy, double m, const DiscPicture& picture);

// The same over a box: its rim anti-aliased, its inside showing `picture` as a disc does.
void boxLens(platform::Canvas& canvas, const RoundedBox& box, const DiscPicture& picture);

}  // namespace lupora::render::smooth
