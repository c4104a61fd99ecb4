#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "render/Smooth.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

// What a callout's own style and the work's spotlight add to the composition: the dash
// patterns, the soft shadow under a lens and the dimming outside the callouts. Each works on the
// canvas's pixels one by one, so that a band's pixels are those of the whole composition.
namespace lupora::render::styling {

// The shape of a callout's detail or lens at `ratio` around its unrounded centre, in canvas
// coordinates; a circle's corner is its radius.
smooth::RoundedBox calloutBox(const document::Callout& callout, const document::Circle& circle,
                              double ratio);

// The lengths of a dash pattern in canvas pixels, along the middle of the stroke.
struct DashPattern {
    double on = 0;
    double off = 0;
    double period() const { return on + off; }
};

// The pattern of `dash` for a pen `penWidth` pixels wide; nothing for a solid line. The unit is
// the pen width, at least 2 pixels: a dash of 3 units and a gap of 2, a dot of 1 and a gap of 1.
std::optional<DashPattern> dashPattern(document::Dash dash, int penWidth);

// The same pattern stretched so that a whole number of periods go round a closed figure of
// this perimeter, so that no period is cut where the figure closes.
DashPattern fittedTo(const DashPattern& pattern, double perimeter);

// The position along the middle line of `box` (its corners rounded to `corner`; a circle is a box
// whose corner is its half side) of the point nearest to (x, y), from the middle of its top side
// clockwise on the screen, and the box's perimeter.
double boxPosition(const smooth::RoundedBox& box, double x, double y);
double boxPerimeter(const smooth::RoundedBox& box);

// The canvas's pixels of an area kept before a figure is drawn over them; afterwards, the
// pixels the figure changed whose position along it falls in a gap of the pattern get their
// kept value back.
class DashGaps {
  public:
    DashGaps(platform::Canvas& canvas, const platform::Rect& area);

    // `positionOf(x, y)` is the position of canvas pixel (x, y) along the figure.
    template <typename Position>
    void restore(const DashPattern& pattern, Position&& positionOf) {
        if (area_.isEmpty()) {
            return;
        }
        const double period = pattern.period();
        std::size_t index = 0;
        for (std::int64_t y = area_.top; y < area_.bottom; ++y) {
            QRgb* line = canvas_.scanLine(y) - canvas_.originX();
            for (std::int64_t x = area_.left; x < area_.right; ++x, ++index) {
                if (line[x] == kept_[index]) {
                    continue;
                }
                double at = std::fmod(positionOf(x, y), period);
                if (at < 0) {
                    at += period;
                }
                if (at >= pattern.on) {
                    line[x] = kept_[index];
                }
            }
        }
    }

  private:
    platform::Canvas& canvas_;
    platform::Rect area_;
    std::vector<QRgb> kept_;
};

// The soft shadow under a callout's lens at `ratio`: the lens's shape moved down and to the
// right by a 25th of its size and blurred over an eighth of it, darkening what lies under it by
// at most 45 %. It falls around the lens: the pixels more than 2 pixels inside the lens's shape are
// left alone (a lens that lets the photo show through shows it without the shadow).
void drawShadow(platform::Canvas& canvas, const smooth::RoundedBox& lens);

// The spotlight's darkening as the background is drawn: each channel kept at this share of 256
// (256 with no spotlight).
std::uint32_t spotlightKeep(int dimming);

// The spotlight's blur: every pixel of the canvas's clip within `dest` (the background scaled to
// the canvas) but in the runs `asIs` (calloutRuns) takes the mean of the background's (2 radius +
// 1) x (2 radius + 1) pixels around the source pixel under its centre (the edge pixels repeated
// beyond the picture), darkened by `keep` as the background's drawing darkens it. Computed row
// after row from sums carried down, so that a band's pixels are those of the whole canvas.
void blurBackground(platform::Canvas& canvas, const QImage& background, const platform::Rect& dest,
                    int radius, std::uint32_t keep, std::span<const platform::RowRun> asIs);

// The runs of the canvas's clip inside the details and the lenses of the work's callouts at
// `ratio`, by row then column, apart: what the spotlight leaves as it is.
std::vector<platform::RowRun> calloutRuns(const document::Work& work, double ratio,
                                          const platform::Rect& clip);

}  // namespace lupora::render::styling
