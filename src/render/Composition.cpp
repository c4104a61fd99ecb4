#include "render/Composition.h"

#include "platform/Rounding.h"
#include "render/Labels.h"
#include "render/Smooth.h"
#include "render/Styling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace lupora::render {
namespace {

using platform::as32Bit;
using platform::BrushStyle;
using platform::Canvas;
using platform::Rect;
using platform::rnd;
using i64 = std::int64_t;

// The transparent colour as it appears in a picture's pixels, whatever their alpha byte.
constexpr QRgb kTransparentKey = platform::plainColourPixel(kDiscTransparent) & 0x00FFFFFFu;

// The marker of a centre being entered: a 6 x 6 box, one pixel more to the left and top of
// the centre than to the right and bottom.
void drawCentreMarker(const document::Point& centre, Canvas& canvas_, double ratio) {
    const i64 mx = rnd(ratio * centre.x);
    const i64 my = rnd(ratio * centre.y);
    canvas_.ellipse(mx - 3, my - 3, mx + 3, my + 3);
}

// Whether pixel (x, y) of a disc square lies outside the disc of radius m centred on (m, m).
bool outsideDisc(i64 x, i64 y, double m) {
    const double dx = static_cast<double>(x) - m;
    const double dy = static_cast<double>(y) - m;
    return std::sqrt(dx * dx + dy * dy) >= m;
}

// The run of row y of the disc square whose pixels lie inside the disc, within [lo, hi];
// false when there is none. The inside of a row is one run around m.
bool discRowRun(i64 y, double m, i64 lo, i64 hi, i64& left, i64& right) {
    const double dy = static_cast<double>(y) - m;
    const double h2 = m * m - dy * dy;
    if (!(h2 > 0)) {
        // Only a row through the very edge could still hold a pixel; the test decides.
        const i64 c = static_cast<i64>(std::floor(m));
        for (i64 x = c - 1; x <= c + 1; ++x) {
            if (x >= lo && x <= hi && !outsideDisc(x, y, m)) {
                left = right = x;
                while (left - 1 >= lo && !outsideDisc(left - 1, y, m)) {
                    --left;
                }
                while (right + 1 <= hi && !outsideDisc(right + 1, y, m)) {
                    ++right;
                }
                return true;
            }
        }
        return false;
    }
    const double h = std::sqrt(h2);
    left = std::max(lo, static_cast<i64>(std::floor(m - h)));
    right = std::min(hi, static_cast<i64>(std::ceil(m + h)));
    while (left <= right && outsideDisc(left, y, m)) {
        ++left;
    }
    while (right >= left && outsideDisc(right, y, m)) {
        --right;
    }
    if (left > right) {
        return false;
    }
    while (left - 1 >= lo && !outsideDisc(left - 1, y, m)) {
        --left;
    }
    while (right + 1 <= hi && !outsideDisc(right + 1, y, m)) {
        ++right;
    }
    return true;
}

// Whether a callout's lens is drawn by the smooth rendering's resampling (with nearest pixels
// for the nearest sampling), rather than the exact one.
bool smoothLens(const document::Callout& callout, const RenderOptions& options) {
    return options.smooth || callout.sampling == document::Sampling::Smooth;
}

// A size at `ratio`; 0 for a ratio that is not a number (a rectangle's of an unreadable aspect).
double scaled(double ratio, double size) {
    const double value = ratio * size;
    return std::isfinite(value) ? value : 0.0;
}

// The shape of a callout's detail or lens at `ratio` around its unrounded centre, in canvas
// coordinates.
smooth::RoundedBox boxAt(const document::Callout& callout, const document::Circle& circle,
                         double ratio) {
    return styling::calloutBox(callout, circle, ratio);
}

// The inside of a lens of a shape other than the circle, in the coordinates of its square: the
// square's top-left pixel is (0, 0), and the shape lies around (m, m).
struct LensBox {
    double m = 0;
    double halfWidth = 0;
    double halfHeight = 0;
    double corner = 0;

    LensBox(const document::Callout& callout, double ratio) {
        const document::HalfSize half = callout.halfSize(callout.lens);
        m = ratio * static_cast<double>(callout.lens.radius);
        halfWidth = scaled(ratio, half.width);
        halfHeight = scaled(ratio, half.height);
        corner = scaled(ratio, callout.cornerRadius(callout.lens));
    }

    // Strictly inside the shape.
    bool inside(i64 x, i64 y) const {
        const double dx = std::fabs(static_cast<double>(x) - m);
        const double dy = std::fabs(static_cast<double>(y) - m);
        if (!(dx < halfWidth) || !(dy < halfHeight)) {
            return false;
        }
        const double qx = dx - (halfWidth - corner);
        const double qy = dy - (halfHeight - corner);
        return qx <= 0 || qy <= 0 || qx * qx + qy * qy < corner * corner;
    }

    // The rows of the square that can hold a pixel of the shape.
    i64 firstRow() const { return static_cast<i64>(std::floor(m - halfHeight)); }
    i64 lastRow() const { return static_cast<i64>(std::ceil(m + halfHeight)); }

    // The run of row y inside the shape, within [lo, hi]; false when there is none. The inside
    // of a row is one run around m, estimated then settled pixel by pixel.
    bool rowRun(i64 y, i64 lo, i64 hi, i64& left, i64& right) const {
        const double h =
            smooth::boxRowHalf(halfWidth, halfHeight, corner, static_cast<double>(y) - m);
        if (h < 0) {
            return false;
        }
        left = std::max(lo, static_cast<i64>(std::floor(m - h)));
        right = std::min(hi, static_cast<i64>(std::ceil(m + h)));
        while (left <= right && !inside(left, y)) {
            ++left;
        }
        while (right >= left && !inside(right, y)) {
            --right;
        }
        if (left > right) {
            return false;
        }
        while (left - 1 >= lo && inside(left - 1, y)) {
            --left;
        }
        while (right + 1 <= hi && inside(right + 1, y)) {
            ++right;
        }
        return true;
    }
};

// The rows of a lens's square that a lens of the callout's shape spans, relative to the square.
void lensRows(const document::Callout& callout, double ratio, i64 n, i64& first, i64& last) {
    if (callout.shape == document::Shape::Circle) {
        first = 0;
        last = n - 1;
        return;
    }
    const LensBox box(callout, ratio);
    first = std::min<i64>(0, box.firstRow());
    last = std::max<i64>(n - 1, box.lastRow());
}

// The run of row y of a lens's square inside the callout's shape, within [lo, hi].
bool lensRowRun(const document::Callout& callout, const LensBox& box, i64 y, i64 lo, i64 hi,
                i64& left, i64& right) {
    if (callout.shape == document::Shape::Circle) {
        return discRowRun(y, box.m, lo, hi, left, right);
    }
    return box.rowRun(y, lo, hi, left, right);
}

// Whether any pixel of `picture` inside the given columns and rows has the transparent colour.
// Each row is searched whole, without a branch per pixel, so that the loop runs several pixels
// at a time.
bool holdsTransparent(const QImage& picture, i64 left, i64 top, i64 right, i64 bottom) {
    for (i64 y = top; y < bottom; ++y) {
        const auto* line =
            reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
        QRgb found = 0;
        for (i64 x = left; x < right; ++x) {
            found |= static_cast<QRgb>((line[x] & 0x00FFFFFFu) == kTransparentKey);
        }
        if (found != 0) {
            return true;
        }
    }
    return false;
}

// The picture a disc shows and how the smooth rendering maps the canvas onto it: the pair's own
// picture stretched over the lens's bounding box, or the background around the detail's
// centre, enlarged R / r times; both repeat their edge pixels beyond their edges.
smooth::DiscPicture smoothDiscPicture(const document::Callout& pair, const QImage& source,
                                      double ratio) {
    const double cx = ratio * pair.lens.centre.x;
    const double cy = ratio * pair.lens.centre.y;
    const double m = ratio * static_cast<double>(pair.lens.radius);
    smooth::DiscPicture picture;
    picture.source = &source;
    picture.repeatEdges = true;
    picture.nearest = pair.sampling == document::Sampling::Nearest;
    if (pair.hasOwnPicture()) {
        // Over the lens's bounding box: a rectangle's height is its own.
        const double mh = scaled(ratio, pair.halfSize(pair.lens).height);
        picture.du = source.width() / (2 * m);
        picture.dv = source.height() / (2 * mh);
        picture.u0 = (m - cx) * picture.du - 0.5;
        picture.v0 = (mh - cy) * picture.dv - 0.5;
    } else {
        const double k = pair.detail.radius / m;
        picture.du = picture.dv = k;
        picture.u0 = pair.detail.centre.x - cx * k;
        picture.v0 = pair.detail.centre.y - cy * k;
    }
    return picture;
}

// What a lens showing its detail reads of the background (32-bit, not empty): the detail's box,
// a rectangle's rows carrying on at the square's scale, and around it the smooth filter's reach
// when `smoothly`, within the picture (beyond it the nearest edge pixels are read). Never empty.
Rect detailSource(const document::Callout& pair, const QImage& background, double ratio,
                  bool smoothly) {
    const i64 r = pair.detail.radius;
    const i64 grow = smoothly ? smooth::filterReach(smoothDiscPicture(pair, background, ratio)) : 0;
    const i64 height =
        static_cast<i64>(std::ceil(scaled(1, pair.halfSize(pair.detail).height))) + 1;
    const i64 reachY = std::max<i64>(r, height) + grow;
    const i64 left = std::clamp<i64>(pair.detail.centre.x - r - grow, 0, background.width() - 1);
    const i64 right = std::clamp<i64>(pair.detail.centre.x + r + grow, 1, background.width());
    const i64 top = std::clamp<i64>(pair.detail.centre.y - reachY, 0, background.height() - 1);
    const i64 bottom = std::clamp<i64>(pair.detail.centre.y + reachY, 1, background.height());
    return {left, top, std::max(right, left + 1), std::max(bottom, top + 1)};
}

// The background under a lens is hidden wherever the lens paints, which is everywhere inside
// it unless its source holds the transparent colour. These are runs a little inside such
// lenses (for the exact lenses of shapes other than the circle, exactly the pixels they
// paint), which the background need not paint. A source larger than the lens's visible part is
// not searched: the lens is then simply drawn over the background. `opaqueSources` gets, per
// callout, whether its lens's source was searched and holds no transparent pixel.
std::vector<platform::RowRun> hiddenByDiscs(const document::Work& work, const Canvas& canvas_,
                                            double ratio, const RenderOptions& options,
                                            std::vector<bool>& opaqueSources) {
    std::vector<platform::RowRun> runs;
    const Rect clip = canvas_.clip();
    opaqueSources.assign(work.callouts.size(), false);
    for (std::size_t index = 0; index < work.callouts.size(); ++index) {
        const document::Callout& pair = work.callouts[index];
        const bool smoothly = smoothLens(pair, options);
        const bool circle = pair.shape == document::Shape::Circle;
        const i64 R = pair.lens.radius;
        const i64 n = rnd(ratio * static_cast<double>(2 * R));
        if (n < 4) {
            continue;
        }
        const i64 ox = rnd(ratio * static_cast<double>(pair.lens.centre.x - R));
        const i64 oy = rnd(ratio * static_cast<double>(pair.lens.centre.y - R));
        const i64 margin = smoothly ? 2 : 0;
        i64 firstRow = 0;
        i64 lastRow = 0;
        lensRows(pair, ratio, n, firstRow, lastRow);
        const Rect visible =
            Rect{ox - margin, oy + firstRow - margin, ox + n + margin, oy + lastRow + 1 + margin}
                .intersected(clip);
        if (visible.isEmpty()) {
            continue;
        }
        const double budget = static_cast<double>(visible.width()) * visible.height();
        if (pair.hasOwnPicture()) {
            const QImage& own = pair.picture;
            if (static_cast<double>(own.width()) * own.height() > budget ||
                (own.format() != QImage::Format_RGB32 && own.format() != QImage::Format_ARGB32) ||
                holdsTransparent(own, 0, 0, own.width(), own.height())) {
                continue;
            }
        } else {
            const i64 r = pair.detail.radius;
            const QImage& background = work.background;
            if (r <= 0 || background.format() != QImage::Format_RGB32 || background.width() <= 0 ||
                background.height() <= 0) {
                continue;
            }
            const Rect read = detailSource(pair, background, ratio, smoothly);
            if (static_cast<double>(read.width()) * read.height() > budget ||
                holdsTransparent(background, read.left, read.top, read.right, read.bottom)) {
                continue;
            }
        }
        opaqueSources[index] = true;
        const double m = ratio * static_cast<double>(R);
        if (smoothly && circle) {
            // Pixels of the smooth disc are wholly covered within m - 0.75 of its centre.
            const double cx = ratio * pair.lens.centre.x;
            const double cy = ratio * pair.lens.centre.y;
            const double inner = m - 2;
            for (i64 y = visible.top; y < visible.bottom; ++y) {
                const double dy = static_cast<double>(y) - cy;
                const double h2 = inner * inner - dy * dy;
                if (inner <= 0 || h2 <= 0) {
                    continue;
                }
                const double h = std::sqrt(h2);
                const i64 left = std::max(static_cast<i64>(std::ceil(cx - h)), visible.left);
                const i64 right = std::min(static_cast<i64>(std::floor(cx + h)), visible.right - 1);
                if (left <= right) {
                    runs.push_back({y, left, right});
                }
            }
            continue;
        }
        if (smoothly) {
            // Pixels of a smooth box are wholly covered 0.75 inside its outline.
            const smooth::RoundedBox box = boxAt(pair, pair.lens, ratio);
            for (i64 y = visible.top; y < visible.bottom; ++y) {
                const double h = smooth::boxRowHalf(box.halfWidth - 2, box.halfHeight - 2,
                                                    box.corner >= 1 ? box.corner : 0.0,
                                                    static_cast<double>(y) - box.cy);
                if (h < 0) {
                    continue;
                }
                const i64 left = std::max(static_cast<i64>(std::ceil(box.cx - h)), visible.left);
                const i64 right =
                    std::min(static_cast<i64>(std::floor(box.cx + h)), visible.right - 1);
                if (left <= right) {
                    runs.push_back({y, left, right});
                }
            }
            continue;
        }
        if (!circle) {
            // Exactly the pixels the lens paints.
            const LensBox box(pair, ratio);
            for (i64 y = visible.top; y < visible.bottom; ++y) {
                i64 left, right;
                if (box.rowRun(y - oy, visible.left - ox, visible.right - 1 - ox, left, right)) {
                    runs.push_back({y, ox + left, ox + right});
                }
            }
            continue;
        }
        for (i64 y = visible.top; y < visible.bottom; ++y) {
            const double dy = static_cast<double>(y - oy) - m;
            const double h2 = m * m - dy * dy;
            if (h2 <= 4) {
                continue;
            }
            const double h = std::sqrt(h2);
            const i64 left = std::max(ox + static_cast<i64>(std::ceil(m - h)) + 1, visible.left);
            const i64 right =
                std::min(ox + static_cast<i64>(std::floor(m + h)) - 1, visible.right - 1);
            if (left <= right) {
                runs.push_back({y, left, right});
            }
        }
    }
    if (runs.empty()) {
        return runs;
    }
    // By row first, counted (every run lies within the clip's rows), then each row's few runs by
    // column.
    const auto rowCount = static_cast<std::size_t>(clip.height());
    std::vector<std::size_t> rowStart(rowCount + 1, 0);
    for (const platform::RowRun& run : runs) {
        ++rowStart[static_cast<std::size_t>(run.y - clip.top) + 1];
    }
    for (std::size_t row = 0; row < rowCount; ++row) {
        rowStart[row + 1] += rowStart[row];
    }
    std::vector<platform::RowRun> sorted(runs.size());
    std::vector<std::size_t> next(rowStart.begin(), rowStart.end() - 1);
    for (const platform::RowRun& run : runs) {
        sorted[next[static_cast<std::size_t>(run.y - clip.top)]++] = run;
    }
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (rowStart[row + 1] - rowStart[row] > 1) {
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(rowStart[row]),
                      sorted.begin() + static_cast<std::ptrdiff_t>(rowStart[row + 1]),
                      [](const platform::RowRun& a, const platform::RowRun& b) {
                          return a.left < b.left;
                      });
        }
    }
    std::vector<platform::RowRun> merged;
    for (const platform::RowRun& run : sorted) {
        if (!merged.empty() && merged.back().y == run.y && run.left <= merged.back().right + 1) {
            merged.back().right = std::max(merged.back().right, run.right);
        } else {
            merged.push_back(run);
        }
    }
    return merged;
}

// The joining line's ends in picture coordinates, from the small outline towards the big one;
// empty when the centres coincide.
std::optional<std::array<double, 4>> lineEnds(const document::Callout& pair) {
    const i64 px = pair.detail.centre.x;
    const i64 py = pair.detail.centre.y;
    const i64 gx = pair.lens.centre.x;
    const i64 gy = pair.lens.centre.y;
    const double r = pair.detail.radius;
    const double R = pair.lens.radius;
    const i64 dx = px - gx;
    const i64 dy = py - gy;
    if (dx == 0 && dy == 0) {
        return std::nullopt;
    }
    double cosA;
    double sinA;
    if (dx == 0) {
        // Centres one above the other: the line runs straight between the facing points.
        cosA = 0.0;
        sinA = dy > 0 ? 1.0 : -1.0;
    } else {
        const double angle = std::atan(static_cast<double>(dy) / static_cast<double>(dx));
        cosA = std::cos(angle);
        sinA = std::sin(angle);
    }
    if (px < gx) {
        return std::array<double, 4>{px + r * cosA, py + r * sinA, gx - R * cosA, gy - R * sinA};
    }
    return std::array<double, 4>{px - r * cosA, py - r * sinA, gx + R * cosA, gy + R * sinA};
}

Segment rounded(const std::array<double, 4>& ends, double ratio) {
    return {rnd(ratio * ends[0]), rnd(ratio * ends[1]), rnd(ratio * ends[2]), rnd(ratio * ends[3])};
}

// The connector of a pair with the pen the small outline left on the canvas, each of its lines
// in `dash` when it has one.
void drawConnector(const document::Callout& pair, Canvas& canvas_, double ratio,
                   const RenderOptions& options,
                   const std::optional<styling::DashPattern>& dash = std::nullopt) {
    const std::vector<std::array<double, 4>> ends = connectorPoints(pair, options.connector);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        double x0 = ratio * ends[i][0];
        double y0 = ratio * ends[i][1];
        double x1 = ratio * ends[i][2];
        double y1 = ratio * ends[i][3];
        const Segment s = rounded(ends[i], ratio);
        if (!options.smooth) {
            x0 = static_cast<double>(s.x0);
            y0 = static_cast<double>(s.y0);
            x1 = static_cast<double>(s.x1);
            y1 = static_cast<double>(s.y1);
        }
        std::optional<styling::DashGaps> gaps;
        if (dash) {
            static constexpr double kLimit = 0x1p40;
            const double reach = canvas_.pen.width / 2.0 + 2;
            const auto at = [](double value) {
                return static_cast<i64>(std::clamp(value, -kLimit, kLimit));
            };
            gaps.emplace(canvas_, Rect{at(std::floor(std::min(x0, x1) - reach)),
                                       at(std::floor(std::min(y0, y1) - reach)),
                                       at(std::ceil(std::max(x0, x1) + reach)) + 1,
                                       at(std::ceil(std::max(y0, y1) + reach)) + 1});
        }
        if (options.smooth) {
            smooth::segment(canvas_, x0, y0, x1, y1, std::max(canvas_.pen.width, 1),
                            platform::resolveColour(canvas_.pen.colour));
        } else {
            canvas_.moveTo(s.x0, s.y0);
            canvas_.lineTo(s.x1, s.y1);
        }
        if (gaps) {
            const double length = std::hypot(x1 - x0, y1 - y0);
            const double ux = length > 0 ? (x1 - x0) / length : 0.0;
            const double uy = length > 0 ? (y1 - y0) / length : 0.0;
            gaps->restore(*dash, [&](i64 x, i64 y) {
                return (static_cast<double>(x) - x0) * ux + (static_cast<double>(y) - y0) * uy;
            });
        }
    }
}

// The exact outline of a box: the pixels whose centres lie in the box of half extents a x b
// (corners rounded to c) around (ix, iy), grown by `grow`, less the inside of the same set
// shrunk by `grow` (its pixels whose four neighbours are in it).
void exactBoxOutline(Canvas& canvas_, i64 ix, i64 iy, double a, double b, double c, double grow,
                     QRgb ink) {
    const double outerCorner = c > 0 ? c + grow : 0.0;
    const double innerCorner = std::max(0.0, c - grow);
    // The half span of the set's row dy in whole pixels, -1 when the row misses it.
    const auto halfSpan = [](double width, double height, double corner, i64 dy) -> i64 {
        const double h = smooth::boxRowHalf(width, height, corner, static_cast<double>(dy));
        return h < 0 ? -1 : static_cast<i64>(std::floor(h));
    };
    const i64 reach = static_cast<i64>(std::floor(b + grow));
    const Rect& clip = canvas_.clip();
    const i64 first = std::max(iy - reach, clip.top);
    const i64 last = std::min(iy + reach, clip.bottom - 1);
    for (i64 y = first; y <= last; ++y) {
        const i64 outer = halfSpan(a + grow, b + grow, outerCorner, y - iy);
        if (outer < 0) {
            continue;
        }
        // The inside: its left and right neighbours in the row, those above and below in theirs.
        const i64 here = halfSpan(a - grow, b - grow, innerCorner, y - iy);
        const i64 above = halfSpan(a - grow, b - grow, innerCorner, y - iy - 1);
        const i64 below = halfSpan(a - grow, b - grow, innerCorner, y - iy + 1);
        const i64 inside =
            here < 0 || above < 0 || below < 0 ? -1 : std::min({here - 1, above, below});
        if (inside < 0) {
            canvas_.fillRowSpan(y, ix - outer, ix + outer, ink);
            continue;
        }
        canvas_.fillRowSpan(y, ix - outer, ix - inside - 1, ink);
        canvas_.fillRowSpan(y, ix + inside + 1, ix + outer, ink);
    }
}

void drawCalloutOver(const document::Callout& pair, const QImage& background, Canvas& canvas_,
                     double ratio, const document::Outline& outline, const RenderOptions& options,
                     bool opaqueSource);

// The scene, with the markers of `entry` when there is one.
void compose(const document::Work& work, const document::Entry* entry, Canvas& canvas_,
             double ratio, const document::Outline& outline, const RenderOptions& options) {
    const QImage& background = work.background;
    std::vector<bool> opaqueSources;
    const Rect photo{0, 0, rnd(ratio * background.width()), rnd(ratio * background.height())};
    const std::uint32_t keep = styling::spotlightKeep(work.spotlight.dimming);
    // The spotlight leaves the details and the lenses as they are.
    const std::vector<platform::RowRun> asIs =
        keep < 256 ? styling::calloutRuns(work, ratio, canvas_.clip())
                   : std::vector<platform::RowRun>{};
    canvas_.stretchDraw(photo, background,
                        hiddenByDiscs(work, canvas_, ratio, options, opaqueSources), keep, asIs);
    if (keep < 256) {
        styling::blurBackground(canvas_, background, photo,
                                std::clamp(work.spotlight.blur, 0, document::kMaxSpotlightBlur),
                                keep, asIs);
    }

    canvas_.pen.colour = outline.colour;
    canvas_.brush.style = BrushStyle::Solid;
    canvas_.brush.colour = outline.colour;
    if (entry != nullptr && entry->step == document::kSmallRadius) {
        drawCentreMarker(entry->detail.centre, canvas_, ratio);
    }
    canvas_.brush.style = BrushStyle::Clear;
    if (entry != nullptr && entry->step > document::kSmallRadius && entry->detail.radius > 0) {
        drawCircle(entry->detail, canvas_, ratio, outline);
    }
    if (entry != nullptr && entry->step == document::kBigRadius) {
        drawCentreMarker(entry->lens.centre, canvas_, ratio);
    }

    for (std::size_t index = 0; index < work.callouts.size(); ++index) {
        drawCalloutOver(work.callouts[index], background, canvas_, ratio, outline, options,
                        opaqueSources[index]);
    }
    drawLabels(placeLabels(work, ratio, outline, options), canvas_);
}

}  // namespace

void drawCircle(const document::Circle& c, Canvas& canvas_, double ratio,
                const document::Outline& outline, const RenderOptions& options) {
    canvas_.pen.colour = outline.colour;
    canvas_.pen.width = outline.penWidth;
    canvas_.brush.style = BrushStyle::Clear;
    if (options.smooth) {
        smooth::ring(canvas_, ratio * c.centre.x, ratio * c.centre.y, ratio * c.radius,
                     std::max(canvas_.pen.width, 1), platform::resolveColour(canvas_.pen.colour));
        return;
    }
    const i64 cx = rnd(ratio * c.centre.x);
    const i64 cy = rnd(ratio * c.centre.y);
    const i64 s = rnd(ratio * c.radius);
    canvas_.ellipse(cx - s, cy - s, cx + s + 1, cy + s + 1);
}

void drawOutline(const document::Callout& callout, const document::Circle& circle, Canvas& canvas_,
                 double ratio, const document::Outline& outline, const RenderOptions& options) {
    if (callout.shape == document::Shape::Circle) {
        drawCircle(circle, canvas_, ratio, outline, options);
        return;
    }
    canvas_.pen.colour = outline.colour;
    canvas_.pen.width = outline.penWidth;
    canvas_.brush.style = BrushStyle::Clear;
    const int width = std::max(canvas_.pen.width, 1);
    const QRgb ink = platform::resolveColour(canvas_.pen.colour) | 0xFF000000u;
    if (options.smooth) {
        smooth::boxOutline(canvas_, boxAt(callout, circle, ratio), width, ink);
        return;
    }
    const document::HalfSize half = callout.halfSize(circle);
    // As the exact circle's: whole half extents s, the set s + 1/2 around the centre.
    const double a = static_cast<double>(std::abs(rnd(ratio * half.width))) + 0.5;
    const double b = static_cast<double>(std::abs(rnd(ratio * half.height))) + 0.5;
    const double corner = callout.cornerRadius(circle) > 0
                              ? std::min({ratio * callout.cornerRadius(circle) + 0.5, a, b})
                              : 0.0;
    // Figures far beyond any canvas are clamped, as the exact canvas clamps its own.
    static constexpr i64 kLimit = i64{1} << 40;
    const auto position = [](double at) { return std::clamp<i64>(rnd(at), -kLimit, kLimit); };
    const auto extent = [](double size) { return std::min(size, static_cast<double>(kLimit)); };
    exactBoxOutline(canvas_, position(ratio * circle.centre.x), position(ratio * circle.centre.y),
                    extent(a), extent(b), extent(corner), (std::clamp(width, 1, 1 << 20) - 1) / 2.0,
                    ink);
}

document::Outline calloutOutline(const document::Callout& callout, const document::Outline& outline,
                                 double ratio, const RenderOptions& options) {
    document::Outline own = outline;
    own.colour = callout.style.colour.value_or(outline.colour);
    if (callout.style.penWidth > 0) {
        own.penWidth = options.pensAtRatio
                           ? std::max(1, static_cast<int>(std::clamp<i64>(
                                             rnd(callout.style.penWidth * ratio), 1, 1 << 20)))
                           : callout.style.penWidth;
    }
    return own;
}

std::optional<document::Outline> haloOutline(const document::Callout& callout,
                                             const document::Outline& own) {
    if (!callout.style.halo) {
        return std::nullopt;
    }
    return document::Outline{own.penWidth + 2 * std::max(2, own.penWidth / 3), *callout.style.halo};
}

bool joiningLine(const document::Callout& pair, double ratio, Segment& out) {
    const auto ends = lineEnds(pair);
    if (!ends) {
        return false;
    }
    out = rounded(*ends, ratio);
    return true;
}

std::optional<std::array<std::array<double, 4>, 2>> outerTangentPoints(
    const document::Callout& pair) {
    const i64 dx = static_cast<i64>(pair.lens.centre.x) - pair.detail.centre.x;
    const i64 dy = static_cast<i64>(pair.lens.centre.y) - pair.detail.centre.y;
    const i64 dr = static_cast<i64>(pair.lens.radius) - pair.detail.radius;
    // Exact in integers: d^2 > (R - r)^2, or one circle lies inside the other.
    const __int128 d2 = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
    if (d2 <= static_cast<__int128>(dr) * dr) {
        return std::nullopt;
    }
    const long double d = std::sqrt(static_cast<long double>(d2));
    const long double vx = dx / d;
    const long double vy = dy / d;
    // The tangents' normals n satisfy n.v = (r - R) / d.
    const long double c = -dr / d;
    const long double h = std::sqrt(std::max<long double>(0, 1 - c * c));
    const long double r = pair.detail.radius;
    const long double R = pair.lens.radius;
    std::array<std::array<double, 4>, 2> out{};
    for (int side = 0; side < 2; ++side) {
        const long double sign = side == 0 ? 1 : -1;
        const long double nx = c * vx - sign * h * vy;
        const long double ny = c * vy + sign * h * vx;
        out[static_cast<std::size_t>(side)] = {static_cast<double>(pair.detail.centre.x + r * nx),
                                               static_cast<double>(pair.detail.centre.y + r * ny),
                                               static_cast<double>(pair.lens.centre.x + R * nx),
                                               static_cast<double>(pair.lens.centre.y + R * ny)};
    }
    return out;
}

bool shapesNested(const document::Callout& callout) {
    const document::HalfSize small = callout.halfSize(callout.detail);
    const document::HalfSize big = callout.halfSize(callout.lens);
    const double smallCorner = callout.cornerRadius(callout.detail);
    const double bigCorner = callout.cornerRadius(callout.lens);
    const double ex =
        std::fabs(static_cast<double>(callout.lens.centre.x) - callout.detail.centre.x);
    const double ey =
        std::fabs(static_cast<double>(callout.lens.centre.y) - callout.detail.centre.y);
    // One shape holds the other when its support function is at least the other's in every
    // direction: for boxes with rounded corners, a sum of the centre's, the straight sides' and
    // the corners' parts, largest over the quarter of directions facing the offset.
    const auto holds = [&](const document::HalfSize& outer, double outerCorner,
                           const document::HalfSize& inner, double innerCorner) {
        const double p = ex + (inner.width - innerCorner) - (outer.width - outerCorner);
        const double q = ey + (inner.height - innerCorner) - (outer.height - outerCorner);
        const double widest = p >= 0 && q >= 0 ? std::hypot(p, q) : std::max(p, q);
        const double scale = 1e-12 * (1 + ex + ey + outer.width + outer.height);
        return widest + innerCorner - outerCorner <= scale;
    };
    return holds(big, bigCorner, small, smallCorner) || holds(small, smallCorner, big, bigCorner);
}

std::optional<std::array<std::array<double, 4>, 2>> outerLinePoints(
    const document::Callout& callout) {
    if (callout.shape == document::Shape::Circle) {
        return outerTangentPoints(callout);
    }
    if (callout.detail.radius <= 0 && callout.lens.radius <= 0) {
        return std::nullopt;
    }
    if (shapesNested(callout)) {
        return std::nullopt;
    }
    const document::HalfSize small = callout.halfSize(callout.detail);
    const document::HalfSize big = callout.halfSize(callout.lens);
    const double r = std::max(0.0, callout.cornerRadius(callout.detail));
    const double R = std::max(0.0, callout.cornerRadius(callout.lens));
    struct Candidate {
        double nx, ny, length;
        std::array<double, 4> ends;
    };
    std::vector<Candidate> sides;
    constexpr double kSlack = 1e-9;
    for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        // The same corner's circles (points for sharp corners).
        const double ax = callout.detail.centre.x + sx * (small.width - r);
        const double ay = callout.detail.centre.y + sy * (small.height - r);
        const double bx = callout.lens.centre.x + sx * (big.width - R);
        const double by = callout.lens.centre.y + sy * (big.height - R);
        const double dx = bx - ax;
        const double dy = by - ay;
        const double d = std::hypot(dx, dy);
        if (!(d > std::fabs(R - r))) {
            continue;
        }
        const double vx = dx / d;
        const double vy = dy / d;
        const double c = (r - R) / d;
        const double h = std::sqrt(std::max(0.0, 1 - c * c));
        for (const double sign : {1.0, -1.0}) {
            const double nx = c * vx - sign * h * vy;
            const double ny = c * vy + sign * h * vx;
            // A side of the hull when this corner is where both shapes reach furthest along n.
            if (sx * nx < -kSlack || sy * ny < -kSlack) {
                continue;
            }
            const std::array<double, 4> ends{ax + r * nx, ay + r * ny, bx + R * nx, by + R * ny};
            const double length = std::hypot(ends[2] - ends[0], ends[3] - ends[1]);
            bool merged = false;
            for (Candidate& side : sides) {
                if (side.nx * nx + side.ny * ny > 1 - 1e-9) {
                    if (length < side.length) {
                        side = {nx, ny, length, ends};
                    }
                    merged = true;
                }
            }
            if (!merged) {
                sides.push_back({nx, ny, length, ends});
            }
        }
    }
    if (sides.size() != 2) {
        return std::nullopt;
    }
    return std::array<std::array<double, 4>, 2>{sides[0].ends, sides[1].ends};
}

std::vector<std::array<double, 4>> connectorPoints(const document::Callout& callout,
                                                   Connector connector) {
    std::vector<std::array<double, 4>> lines;
    if (callout.shape != document::Shape::Circle || connector == Connector::Tangents) {
        if (const auto outer = outerLinePoints(callout)) {
            lines.assign(outer->begin(), outer->end());
        }
    } else if (const auto line = lineEnds(callout)) {
        lines.push_back(*line);
    }
    return lines;
}

bool detailReachesPastEdge(const document::Callout& callout, QSize picture) {
    if (callout.hasOwnPicture()) {
        return false;
    }
    // The detail's box in pixel edges; a shape reaches as far along each axis as its box.
    const document::HalfSize half = callout.halfSize(callout.detail);
    const double width = std::max(0.0, half.width);
    const double height = std::max(0.0, half.height);
    const double x = callout.detail.centre.x;
    const double y = callout.detail.centre.y;
    if (callout.detail.radius <= 0) {
        // The lens shows the centre pixel alone.
        return x < 0 || y < 0 || x >= picture.width() || y >= picture.height();
    }
    return x - width < 0 || y - height < 0 || x + width > picture.width() ||
           y + height > picture.height();
}

std::optional<std::array<Segment, 2>> outerTangents(const document::Callout& pair, double ratio) {
    const auto points = outerTangentPoints(pair);
    if (!points) {
        return std::nullopt;
    }
    return std::array<Segment, 2>{rounded((*points)[0], ratio), rounded((*points)[1], ratio)};
}

namespace {

// drawDisc, told whether the lens's source is known to hold no pixel of the transparent colour:
// then each pixel is copied without a test, and a row showing the same source row as the row
// above copies that row's pixels where both runs meet.
void paintDisc(const document::Callout& pair, const QImage& background, Canvas& canvas_,
               double ratio, const RenderOptions& options, bool opaqueSource) {
    const bool ownPicture = pair.hasOwnPicture();
    const bool circle = pair.shape == document::Shape::Circle;
    if (smoothLens(pair, options)) {
        QImage holder;
        const QImage& source = as32Bit(ownPicture ? pair.picture : background, holder);
        const smooth::DiscPicture picture = smoothDiscPicture(pair, source, ratio);
        if (circle) {
            smooth::disc(canvas_, ratio * pair.lens.centre.x, ratio * pair.lens.centre.y,
                         ratio * static_cast<double>(pair.lens.radius), picture);
        } else {
            smooth::boxLens(canvas_, boxAt(pair, pair.lens, ratio), picture);
        }
        return;
    }
    const i64 R = pair.lens.radius;
    const i64 n = rnd(ratio * static_cast<double>(2 * R));
    if (n <= 0) {
        return;
    }
    const i64 ox = rnd(ratio * static_cast<double>(pair.lens.centre.x - R));
    const i64 oy = rnd(ratio * static_cast<double>(pair.lens.centre.y - R));
    i64 firstRow = 0;
    i64 lastRow = 0;
    lensRows(pair, ratio, n, firstRow, lastRow);
    const Rect visible =
        Rect{ox, oy + firstRow, ox + n, oy + lastRow + 1}.intersected(canvas_.clip());
    if (visible.isEmpty()) {
        return;
    }

    // Where the square's pixels come from: the pair's own picture stretched over the lens's
    // bounding box, or the small circle's bounding square of the background (2r x 2r picture
    // pixels, the nearest edge pixels beyond the picture's edges).
    QImage holder;
    const QImage& source = as32Bit(ownPicture ? pair.picture : background, holder);
    if (source.width() <= 0 || source.height() <= 0) {
        return;
    }
    const i64 r = pair.detail.radius;
    const i64 srcLeft = ownPicture ? 0 : pair.detail.centre.x - r;
    const i64 srcTop = ownPicture ? 0 : pair.detail.centre.y - r;
    const i64 srcWidth = ownPicture ? source.width() : 2 * r;
    const i64 srcHeight = ownPicture ? source.height() : 2 * r;
    Rect dest{ox, oy, ox + n, oy + n};
    if (ownPicture && pair.shape == document::Shape::Rectangle) {
        const double half = pair.halfSize(pair.lens).height;
        const i64 top = rnd(ratio * (pair.lens.centre.y - half));
        dest.top = top;
        dest.bottom = top + std::max<i64>(rnd(ratio * 2 * half), 1);
    }
    const platform::NearestScaling scaling(
        source, dest, Rect{srcLeft, srcTop, srcLeft + srcWidth, srcTop + srcHeight}, visible.left,
        visible.right, true);
    const auto put = [](QRgb& to, QRgb pixel) {
        if ((pixel & 0x00FFFFFFu) != kTransparentKey) {
            to = pixel | 0xFF000000u;
        }
    };

    const LensBox box(pair, ratio);
    const i64 xOffset = canvas_.originX();
    if (!opaqueSource) {
        for (i64 y = visible.top; y < visible.bottom; ++y) {
            i64 left, right;
            if (!lensRowRun(pair, box, y - oy, visible.left - ox, visible.right - 1 - ox, left,
                            right)) {
                continue;
            }
            scaling.copyRow(scaling.sourceRow(y), ox + left, ox + right + 1,
                            canvas_.scanLine(y) + (ox + left - xOffset), put);
        }
        return;
    }
    const auto putOpaque = [](QRgb& to, QRgb pixel) { to = pixel | 0xFF000000u; };
    // The row painted last (canvas columns, inclusive), and the source row it showed.
    const std::vector<const QRgb*> sourceRows = scaling.sourceRows(visible.top, visible.bottom);
    const QRgb* previousFrom = nullptr;
    const QRgb* previousLine = nullptr;
    i64 previousLeft = 0;
    i64 previousRight = -1;
    for (i64 y = visible.top; y < visible.bottom; ++y) {
        i64 left, right;
        if (!lensRowRun(pair, box, y - oy, visible.left - ox, visible.right - 1 - ox, left,
                        right)) {
            previousLine = nullptr;
            continue;
        }
        left += ox;
        right += ox;
        const auto row = static_cast<std::size_t>(y - visible.top);
        const QRgb* from = sourceRows[row];
        // The source rows of a lens lie far apart in the picture and are short: ask for the
        // next ones before they are read.
        if (row + 6 < sourceRows.size() && sourceRows[row + 6] != sourceRows[row + 5]) {
            scaling.prefetchRow(sourceRows[row + 6]);
        }
        QRgb* line = canvas_.scanLine(y) - xOffset;
        const auto copy = [&](i64 first, i64 last) {
            if (first <= last) {
                scaling.copyRow(from, first, last + 1, line + first, putOpaque);
            }
        };
        const i64 shareLeft = std::max(left, previousLeft);
        const i64 shareRight = std::min(right, previousRight);
        if (previousLine == nullptr || from != previousFrom || shareLeft > shareRight) {
            copy(left, right);
        } else {
            copy(left, shareLeft - 1);
            std::memcpy(line + shareLeft, previousLine + shareLeft,
                        static_cast<std::size_t>(shareRight - shareLeft + 1) * sizeof(QRgb));
            copy(shareRight + 1, right);
        }
        previousFrom = from;
        previousLine = line;
        previousLeft = left;
        previousRight = right;
    }
}

// The outline of one of a callout's shapes in `dash` when it has one, each period of it fitted
// to the shape's perimeter.
void strokeOutline(const document::Callout& pair, const document::Circle& circle, Canvas& canvas_,
                   double ratio, const document::Outline& pen,
                   const std::optional<styling::DashPattern>& dash, const RenderOptions& options) {
    if (!dash) {
        drawOutline(pair, circle, canvas_, ratio, pen, options);
        return;
    }
    const smooth::RoundedBox box = boxAt(pair, circle, ratio);
    static constexpr double kLimit = 0x1p40;
    const double reach = pen.penWidth / 2.0 + 2;
    const auto at = [](double value) {
        return static_cast<i64>(std::clamp(value, -kLimit, kLimit));
    };
    styling::DashGaps gaps(canvas_, Rect{at(std::floor(box.cx - box.halfWidth - reach)),
                                         at(std::floor(box.cy - box.halfHeight - reach)),
                                         at(std::ceil(box.cx + box.halfWidth + reach)) + 1,
                                         at(std::ceil(box.cy + box.halfHeight + reach)) + 1});
    drawOutline(pair, circle, canvas_, ratio, pen, options);
    const styling::DashPattern fitted = styling::fittedTo(*dash, styling::boxPerimeter(box));
    gaps.restore(fitted, [&](i64 x, i64 y) {
        return styling::boxPosition(box, static_cast<double>(x), static_cast<double>(y));
    });
}

void drawCalloutOver(const document::Callout& pair, const QImage& background, Canvas& canvas_,
                     double ratio, const document::Outline& outline, const RenderOptions& options,
                     bool opaqueSource) {
    if (pair.style.isDefault()) {
        drawOutline(pair, pair.detail, canvas_, ratio, outline, options);
        drawConnector(pair, canvas_, ratio, options);
        paintDisc(pair, background, canvas_, ratio, options, opaqueSource);
        drawOutline(pair, pair.lens, canvas_, ratio, outline, options);
        return;
    }
    const document::Outline own = calloutOutline(pair, outline, ratio, options);
    const std::optional<styling::DashPattern> dash =
        styling::dashPattern(pair.style.dash, own.penWidth);
    const std::optional<document::Outline> halo = haloOutline(pair, own);
    if (halo) {
        strokeOutline(pair, pair.detail, canvas_, ratio, *halo, dash, options);
        drawConnector(pair, canvas_, ratio, options, dash);
    }
    strokeOutline(pair, pair.detail, canvas_, ratio, own, dash, options);
    drawConnector(pair, canvas_, ratio, options, dash);
    if (pair.style.shadow) {
        styling::drawShadow(canvas_, boxAt(pair, pair.lens, ratio));
    }
    paintDisc(pair, background, canvas_, ratio, options, opaqueSource);
    if (halo) {
        strokeOutline(pair, pair.lens, canvas_, ratio, *halo, dash, options);
    }
    strokeOutline(pair, pair.lens, canvas_, ratio, own, dash, options);
    canvas_.pen.colour = outline.colour;
    canvas_.pen.width = outline.penWidth;
}

}  // namespace

void drawDisc(const document::Callout& pair, const QImage& background, Canvas& canvas_,
              double ratio, const RenderOptions& options) {
    paintDisc(pair, background, canvas_, ratio, options, false);
}

LensPixels lensPixels(const document::Callout& callout, const QImage& background) {
    LensPixels out;
    QImage holder;
    const QImage& source = as32Bit(callout.hasOwnPicture() ? callout.picture : background, holder);
    if (source.width() <= 0 || source.height() <= 0 || background.width() <= 0 ||
        background.height() <= 0 || callout.lens.radius <= 0) {
        return out;
    }
    const smooth::DiscPicture picture = smoothDiscPicture(callout, source, 1.0);
    const bool circle = callout.shape == document::Shape::Circle;
    smooth::RoundedBox box = boxAt(callout, callout.lens, 1.0);
    if (circle) {
        box.halfWidth = box.halfHeight = static_cast<double>(callout.lens.radius);
    }
    if (!(box.halfWidth > 0) || !(box.halfHeight > 0)) {
        return out;
    }
    // The figure grown by this much paints, inside the lens's own, the very pixels of the lens
    // wholly covered: the mapping of the lens's picture does not depend on the figure's size.
    constexpr double kGrow = 2;
    const Rect reach{static_cast<i64>(std::floor(box.cx - box.halfWidth - kGrow)),
                     static_cast<i64>(std::floor(box.cy - box.halfHeight - kGrow)),
                     static_cast<i64>(std::ceil(box.cx + box.halfWidth + kGrow)) + 1,
                     static_cast<i64>(std::ceil(box.cy + box.halfHeight + kGrow)) + 1};
    const Rect area = reach.intersected(Rect{0, 0, background.width(), background.height()});
    if (area.isEmpty()) {
        return out;
    }
    const int width = static_cast<int>(area.width());
    const int height = static_cast<int>(area.height());
    const auto drawGrownLens = [&](QImage& target) {
        Canvas canvas(target, area.left, area.top);
        if (circle) {
            smooth::disc(canvas, box.cx, box.cy, box.halfWidth + kGrow, picture);
        } else {
            smooth::RoundedBox grown = box;
            grown.halfWidth += kGrow;
            grown.halfHeight += kGrow;
            grown.corner = box.corner >= 1 ? box.corner + kGrow : 0.0;
            smooth::boxLens(canvas, grown, picture);
        }
    };
    // Laid once over black and once over white: where both agree the lens is opaque, and where
    // they differ the difference is what the lens lets through. A lens whose source holds no
    // pixel of the transparent colour lets nothing through inside its figure: once is enough.
    const bool seesThrough =
        callout.hasOwnPicture()
            ? holdsTransparent(source, 0, 0, source.width(), source.height())
            : [&] {
                  const Rect read = detailSource(callout, source, 1.0, true);
                  return holdsTransparent(source, read.left, read.top, read.right, read.bottom);
              }();
    QImage overBlack(width, height, QImage::Format_RGB32);
    if (overBlack.isNull()) {
        throw std::bad_alloc();
    }
    overBlack.fill(0xFF000000u);
    if (!seesThrough) {
        drawGrownLens(overBlack);
        out.picture = overBlack.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out.left = area.left;
        out.top = area.top;
        return out;
    }
    QImage overWhite(width, height, QImage::Format_RGB32);
    if (overWhite.isNull()) {
        throw std::bad_alloc();
    }
    overWhite.fill(0xFFFFFFFFu);
    drawGrownLens(overBlack);
    drawGrownLens(overWhite);
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull()) {
        throw std::bad_alloc();
    }
    for (int y = 0; y < height; ++y) {
        const auto* black = reinterpret_cast<const QRgb*>(overBlack.constScanLine(y));
        const auto* white = reinterpret_cast<const QRgb*>(overWhite.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (black[x] == white[x]) {
                to[x] = black[x] | 0xFF000000u;
                continue;
            }
            int through = 0;
            for (const int shift : {0, 8, 16}) {
                through = std::max(through, static_cast<int>((white[x] >> shift) & 0xFFu) -
                                                static_cast<int>((black[x] >> shift) & 0xFFu));
            }
            const int alpha = std::clamp(255 - through, 0, 255);
            const auto channel = [&](int shift) {
                const int value = std::min(static_cast<int>((black[x] >> shift) & 0xFFu), alpha);
                return static_cast<QRgb>(value) << shift;
            };
            to[x] = (static_cast<QRgb>(alpha) << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    out.picture = std::move(pixels);
    out.left = area.left;
    out.top = area.top;
    return out;
}

int backgroundRowsRead(const document::Work& work, int firstRow, int endRow,
                       const RenderOptions& options) {
    // Past the reach of each figure, rows that cover the rounding of its edges and the filters.
    constexpr i64 kSlack = 8;
    const QImage& background = work.background;
    i64 needed = endRow;
    if (background.width() > 0 && background.height() > 0) {
        for (const document::Callout& pair : work.callouts) {
            if (pair.hasOwnPicture()) {
                continue;
            }
            const double half = std::max(static_cast<double>(pair.lens.radius),
                                         scaled(1, pair.halfSize(pair.lens).height));
            const i64 reach = static_cast<i64>(std::ceil(half)) + kSlack;
            if (pair.lens.centre.y - reach >= endRow || pair.lens.centre.y + reach < firstRow) {
                continue;
            }
            needed = std::max(
                needed,
                detailSource(pair, background, 1.0, smoothLens(pair, options)).bottom + kSlack);
        }
    }
    return static_cast<int>(std::clamp<i64>(needed, 0, std::max(background.height(), 0)));
}

void drawScene(const document::Document& doc, Canvas& canvas_, double ratio,
               const document::Outline& outline, const RenderOptions& options) {
    compose(doc.work, &doc.entry, canvas_, ratio, outline, options);
}

void drawWork(const document::Work& work, Canvas& canvas_, double ratio,
              const document::Outline& outline, const RenderOptions& options) {
    compose(work, nullptr, canvas_, ratio, outline, options);
}

void drawCallout(const document::Callout& pair, const QImage& background, Canvas& canvas_,
                 double ratio, const document::Outline& outline, const RenderOptions& options) {
    drawCalloutOver(pair, background, canvas_, ratio, outline, options, false);
}

void drawCalloutLines(const document::Callout& pair, Canvas& canvas_, double ratio,
                      const document::Outline& outline, const RenderOptions& options) {
    drawOutline(pair, pair.detail, canvas_, ratio, outline, options);
    drawConnector(pair, canvas_, ratio, options);
    drawOutline(pair, pair.lens, canvas_, ratio, outline, options);
}

}  // namespace lupora::render
