#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"

#include <array>
#include <optional>
#include <vector>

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
    // The callouts' own pen widths drawn at the ratio, as the view draws the work's with
    // "Épaisseur à l'échelle du zoom" (at least one pixel).
    bool pensAtRatio = false;
    bool operator==(const RenderOptions&) const = default;
};

// The outline of one circle at `ratio` canvas pixels per picture pixel: a circle 2s + 1 pixels
// across centred on pixel (cx, cy), in the outline colour and pen width, unfilled. Smooth: the
// ring of the pen width around the circle of radius ratio x radius.
void drawCircle(const document::Circle& c, platform::Canvas& canvas_, double ratio,
                const document::Outline& outline, const RenderOptions& options = {});

// The outline of `circle` (a callout's detail or lens) in the callout's shape. A circle is
// drawn as drawCircle draws it. The other shapes, exact: the pixels whose centres lie in the box
// of half extents s + 1/2 around the rounded centre (s the rounded half extent at `ratio`, a
// rounded square's corners rounded as much), grown and shrunk by (w - 1) / 2 for a pen of width
// w as a circle's outline is, less the inside of the shrunk set. Smooth: the stroke of the pen
// width centred on the shape of half extents ratio x the callout's, sharp corners staying sharp.
void drawOutline(const document::Callout& callout, const document::Circle& circle,
                 platform::Canvas& canvas_, double ratio, const document::Outline& outline,
                 const RenderOptions& options = {});

// The pen of a callout's lines: its own colour and width where it has them (the width at `ratio`
// with options.pensAtRatio), else those of `outline`.
document::Outline calloutOutline(const document::Callout& callout, const document::Outline& outline,
                                 double ratio, const RenderOptions& options = {});

// The pen of a callout's halo, drawn under its lines: its halo colour, wider than `own` by a
// third of it on each side (at least 2 pixels); none without a halo.
std::optional<document::Outline> haloOutline(const document::Callout& callout,
                                             const document::Outline& own);

// The whole scene as the view shows it at `ratio`: background, the markers of the pair being
// entered, then every pair in list order (small outline, connector, disc, big outline). Only
// the canvas's clip rectangle is painted, and the pixels there are those a composition of the
// whole canvas gives. With the work's spotlight, the background outside the details and lenses
// is darkened before the callouts are drawn; a callout's own style (colour, pen, dash, halo under
// its lines, shadow under its lens) draws it in place of `outline`. Leaves on the canvas a pen of
// the outline colour (with the pen width if an outline was drawn) and a clear brush of the
// outline colour.
void drawScene(const document::Document& doc, platform::Canvas& canvas_, double ratio,
               const document::Outline& outline, const RenderOptions& options = {});

// The work alone: the same scene without the markers of a pair being entered, which belong to
// the view. The final picture is this at ratio 1.
void drawWork(const document::Work& work, platform::Canvas& canvas_, double ratio,
              const document::Outline& outline, const RenderOptions& options = {});

// The rows of the background that drawWork at ratio 1 reads to paint the rows
// [firstRow, endRow): all of them lie in [0, the value returned), the band's own rows and the
// details of the lenses that reach into it, with some rows to spare.
int backgroundRowsRead(const document::Work& work, int firstRow, int endRow,
                       const RenderOptions& options = {});

// One pair as the scene draws it: small outline, connector (with the pen the small outline
// leaves), magnified disc, big outline, each in the callout's shape.
void drawCallout(const document::Callout& pair, const QImage& background, platform::Canvas& canvas_,
                 double ratio, const document::Outline& outline, const RenderOptions& options = {});

// The lines of one callout without its disc, in the scene's order: small outline, connector,
// big outline, in the callout's shape. The view draws a callout that a question is about this way,
// over a halo drawn the same way with a wider pen.
void drawCalloutLines(const document::Callout& pair, platform::Canvas& canvas_, double ratio,
                      const document::Outline& outline, const RenderOptions& options = {});

// The lens of a pair: its magnified detail, or its own picture stretched over the lens's
// bounding box (for a rectangle, its width x height box), clipped to the callout's shape, every
// pixel of the transparent colour left out. Computed over the visible part only.
//
// Exact: pixel (x, y) of the lens's square (side n = ratio x 2R rounded, at the rounded position
// of the lens's top-left corner) takes the source pixel under its centre, the square showing
// the detail's 2r x 2r square and carrying on beyond it at the same scale for a rectangle
// taller than its width; it is painted when (x, y) lies strictly inside the shape around
// (m, m), m = ratio x R: a circle of radius m, or a box of half extents ratio x the callout's
// (rounded corners as much). Smooth: the shape around (ratio X, ratio Y), its rim anti-aliased,
// its picture resampled; transparent pixels count as fully transparent in the filtering.
//
// The callout's sampling chooses: as the rendering (Design), always smooth (Smooth), or each
// pixel the source pixel nearest to its point (Nearest: the exact lens, or in the smooth
// rendering the smooth lens's rim around nearest pixels). Where the detail reaches past the
// picture's edges, the lens shows the picture's nearest edge pixels.
void drawDisc(const document::Callout& pair, const QImage& background, platform::Canvas& canvas_,
              double ratio, const RenderOptions& options = {});

// The pixels a callout's lens shows in the smooth rendering at ratio 1, as a picture of their
// own for a document that lays them over the photo and clips them to the lens's shape: each pixel
// is the one the final picture's lens has there, every pixel the lens touches taken whole (the rim
// is the document's clip), with premultiplied alpha where pixels of the transparent colour let what
// lies under the lens show. Only the part over the photo is kept; `left` and `top` say where the
// picture's top-left pixel lies in the photo. A null picture when the lens shows nothing there.
struct LensPixels {
    QImage picture;  // Format_ARGB32_Premultiplied
    std::int64_t left = 0;
    std::int64_t top = 0;
};
LensPixels lensPixels(const document::Callout& callout, const QImage& background);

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

// Whether one of a callout's shapes (detail and lens, in its shape) lies inside the other,
// touching it or not, or both are the same.
bool shapesNested(const document::Callout& callout);

// The two outer lines of a callout, in picture coordinates, each {x0, y0, x1, y1} from the
// detail's outline to the lens's: the bridging edges of the convex hull of the two shapes, as a
// hand-drawn magnifier joins them. A circle's are its outer tangents (outerTangentPoints). A
// square's or a rectangle's join a corner of the detail to the same corner of the lens; a
// rounded square's are the outer common tangents of the same corners' circles. None when one
// shape lies inside the other. Where a side of the hull runs along two corners of each shape (a
// line along sides of both), the shorter of the two joins is taken.
std::optional<std::array<std::array<double, 4>, 2>> outerLinePoints(
    const document::Callout& callout);

// What the connector of a callout draws, in picture coordinates: for a circle the joining line
// or the outer tangents as `connector` says, for the other shapes always their outer lines.
std::vector<std::array<double, 4>> connectorPoints(const document::Callout& callout,
                                                   Connector connector);

// Whether the detail of a callout showing it magnified reaches past the edges of a picture of
// `picture` pixels, where its lens shows the picture's nearest edge pixels. A callout with its
// own picture shows no detail.
bool detailReachesPastEdge(const document::Callout& callout, QSize picture);

}  // namespace lupora::render
