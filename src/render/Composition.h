#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"

namespace lupora::render {

// Where the composition reads the outline colour and the pen width: the main window's colour
// list and pen width field, or fixed values in tests and in the command-line renderer. Both are
// read again at every use.
class OutlineStyle {
  public:
    virtual ~OutlineStyle() = default;
    virtual platform::TColor outlineColour() const = 0;
    virtual int penWidth() const = 0;
};

class FixedOutline final : public OutlineStyle {
  public:
    FixedOutline(platform::TColor colour, int width) : colour_(colour), width_(width) {}
    platform::TColor outlineColour() const override { return colour_; }
    int penWidth() const override { return width_; }

  private:
    platform::TColor colour_;
    int width_;
};

// The transparent colour of a magnified disc: photo pixels of exactly this colour inside a disc
// let the canvas under the disc show.
constexpr platform::TColor kDiscTransparent = platform::clYellow;

// The outline of one circle at `ratio` canvas pixels per picture pixel: a circle 2s + 1 pixels
// across centred on pixel (cx, cy), in the outline colour and pen width, unfilled.
void drawCircle(const document::cercle& c, platform::Canvas& canvas_, double ratio,
                const OutlineStyle& style);

// The whole scene at `ratio`: background, the markers of the pair being entered, then every
// pair in list order (small outline, joining line, disc, big outline). Only the canvas's clip
// rectangle is painted, and the pixels there are those a composition of the whole canvas gives.
// Leaves on the canvas a pen of the outline colour (with the pen width if an outline was drawn)
// and a clear brush of the outline colour.
void drawCircles(const document::Document& doc, platform::Canvas& canvas_, double ratio,
                 const OutlineStyle& style);

// One pair as the scene draws it: small outline, joining line (with the pen the small outline
// leaves), magnified disc, big outline.
void drawPair(const document::lupora& pair, const document::Bitmap& background,
              platform::Canvas& canvas_, double ratio, const OutlineStyle& style);

// The disc of a pair (its magnified detail, or its own picture stretched over the big circle's
// square), with every pixel at distance m = ratio x R or more from (m, m) of the square, and
// every pixel of the transparent colour, left out. Computed over the visible part only.
void drawDisc(const document::lupora& pair, const document::Bitmap& background,
              platform::Canvas& canvas_, double ratio);

// The end points of the joining line of a pair at `ratio`, from the small outline towards the
// big one; false when the centres coincide and no line is drawn.
struct Segment {
    std::int64_t x0, y0, x1, y1;
};
bool joiningLine(const document::lupora& pair, double ratio, Segment& out);

}  // namespace lupora::render
