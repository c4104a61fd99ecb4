#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"

#include <array>
#include <optional>

namespace lupora::render {

// The transparent colour of a magnified disc: photo pixels of exactly this colour inside a disc
// let the canvas under the disc show.
constexpr platform::Colour kDiscTransparent = platform::clYellow;

// How a pair's two circles are joined: one line between the facing points of the outlines, or
// the two outer common tangents of the circles (from the small outline to the big one).
enum class Connector { Line, Tangents };

// How the scene is drawn. The defaults give the exact rendering: aliased outlines and lines,
// each disc pixel the source pixel under its centre.
//
// Smooth rendering: outlines and connectors are anti-aliased at the pen width (each pixel takes
// the ink in proportion to the part of its square the ideal figure covers), the disc's rim too,
// and the disc's picture is resampled: Catmull-Rom bicubic where it is enlarged, the average
// over each pixel's footprint where it is reduced. The figures lie where the exact rendering
// puts them before rounding: a picture point (X, Y) at canvas pixel centre (ratio X, ratio Y).
// In both renderings, source pixels of the transparent colour let the canvas show.
struct RenderOptions {
    bool smooth = false;
    Connector connector = Connector::Line;
};

// The outline of one circle at `ratio` canvas pixels per picture pixel: a circle 2s + 1 pixels
// across centred on pixel (cx, cy), in the outline colour and pen width, unfilled. Smooth: the
// ring of the pen width around the circle of radius ratio x radius.
void drawCircle(const document::Circle& c, platform::Canvas& canvas_, double ratio,
                const document::Outline& outline, const RenderOptions& options = {});

// The whole scene as the view shows it at `ratio`: background, the markers of the pair being
// entered, then every pair in list order (small outline, connector, disc, big outline). Only
// the canvas's clip rectangle is painted, and the pixels there are those a composition of the
// whole canvas gives. Leaves on the canvas a pen of the outline colour (with the pen width if
// an outline was drawn) and a clear brush of the outline colour.
void drawScene(const document::Document& doc, platform::Canvas& canvas_, double ratio,
               const document::Outline& outline, const RenderOptions& options = {});

// The work alone: the same scene without the markers of a pair being entered, which belong to
// the view. The final picture is this at ratio 1.
void drawWork(const document::Work& work, platform::Canvas& canvas_, double ratio,
              const document::Outline& outline, const RenderOptions& options = {});

// One pair as the scene draws it: small outline, connector (with the pen the small outline
// leaves), magnified disc, big outline.
void drawCallout(const document::Callout& pair, const QImage& background, platform::Canvas& canvas_,
                 double ratio, const document::Outline& outline, const RenderOptions& options = {});

// The lines of one callout without its disc, in the scene's order: small outline, connector,
// big outline. The view draws a callout that a question is about this way, over a halo drawn
// the same way with a wider pen.
void drawCalloutLines(const document::Callout& pair, platform::Canvas& canvas_, double ratio,
                      const document::Outline& outline, const RenderOptions& options = {});

// The disc of a pair (its magnified detail, or its own picture stretched over the big circle's
// square), with every pixel at distance m = ratio x R or more from (m, m) of the square, and
// every pixel of the transparent colour, left out. Computed over the visible part only.
// Smooth: the disc of radius m around (ratio X, ratio Y), its rim anti-aliased, its picture
// resampled; transparent pixels count as fully transparent in the filtering.
void drawDisc(const document::Callout& pair, const QImage& background, platform::Canvas& canvas_,
              double ratio, const RenderOptions& options = {});

// The end points of the joining line of a pair at `ratio`, from the small outline towards the
// big one; false when the centres coincide and no line is drawn.
struct Segment {
    std::int64_t x0, y0, x1, y1;
};
bool joiningLine(const document::Callout& pair, double ratio, Segment& out);

// The two outer common tangents of a pair's circles at `ratio`, each from its point on the
// small circle to its point on the big one, rounded as the joining line is. They exist when
// neither circle lies inside the other: the distance d between the centres is greater than
// |R - r|. Circles that overlap without one containing the other have them (each tangent runs
// outside both discs); when one circle contains the other, touching it from inside or not, and
// when the centres and radii coincide, there are none and nothing is drawn. Equal radii give
// two parallel tangents.
std::optional<std::array<Segment, 2>> outerTangents(const document::Callout& pair, double ratio);

// The same, unrounded, in picture coordinates: {x0, y0, x1, y1} for each tangent.
std::optional<std::array<std::array<double, 4>, 2>> outerTangentPoints(
    const document::Callout& pair);

}  // namespace lupora::render
