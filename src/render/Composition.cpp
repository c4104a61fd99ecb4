#include "render/Composition.h"

#include "platform/Rounding.h"
#include "render/Smooth.h"

#include <algorithm>
#include <cmath>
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

// Whether any pixel of `picture` inside the given columns and rows has the transparent colour.
bool holdsTransparent(const QImage& picture, i64 left, i64 top, i64 right, i64 bottom) {
    for (i64 y = top; y < bottom; ++y) {
        const auto* line =
            reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
        for (i64 x = left; x < right; ++x) {
            if ((line[x] & 0x00FFFFFFu) == kTransparentKey) {
                return true;
            }
        }
    }
    return false;
}

// The picture a disc shows and how the smooth rendering maps the canvas onto it: the pair's own
// picture stretched over the big circle's square (its edges repeating), or the background around
// the small circle's centre, enlarged R / r times (opaque black beyond its edges).
smooth::DiscPicture smoothDiscPicture(const document::Callout& pair, const QImage& source,
                                      double ratio) {
    const double cx = ratio * pair.lens.centre.x;
    const double cy = ratio * pair.lens.centre.y;
    const double m = ratio * static_cast<double>(pair.lens.radius);
    smooth::DiscPicture picture;
    picture.source = &source;
    if (pair.hasOwnPicture()) {
        picture.du = source.width() / (2 * m);
        picture.dv = source.height() / (2 * m);
        picture.u0 = (m - cx) * picture.du - 0.5;
        picture.v0 = (m - cy) * picture.dv - 0.5;
        picture.repeatEdges = true;
    } else {
        const double k = pair.detail.radius / m;
        picture.du = picture.dv = k;
        picture.u0 = pair.detail.centre.x - cx * k;
        picture.v0 = pair.detail.centre.y - cy * k;
    }
    return picture;
}

// The background under a disc is hidden wherever the disc paints, which is everywhere inside
// it unless its source holds the transparent colour. These are runs a little inside such
// discs, which the background need not paint. A source larger than the disc's visible part is
// not searched: the disc is then simply drawn over the background.
std::vector<platform::RowRun> hiddenByDiscs(const document::Work& work, const Canvas& canvas_,
                                            double ratio, bool smoothly) {
    std::vector<platform::RowRun> runs;
    const Rect clip = canvas_.clip();
    for (const document::Callout& pair : work.callouts) {
        const i64 R = pair.lens.radius;
        const i64 n = rnd(ratio * static_cast<double>(2 * R));
        if (n < 4) {
            continue;
        }
        const i64 ox = rnd(ratio * static_cast<double>(pair.lens.centre.x - R));
        const i64 oy = rnd(ratio * static_cast<double>(pair.lens.centre.y - R));
        const i64 margin = smoothly ? 2 : 0;
        const Rect visible =
            Rect{ox - margin, oy - margin, ox + n + margin, oy + n + margin}.intersected(clip);
        if (visible.isEmpty()) {
            continue;
        }
        const double budget = static_cast<double>(visible.width()) * visible.height();
        // How far around its source the smooth rendering's filter reads.
        i64 grow = 0;
        if (pair.hasOwnPicture()) {
            const QImage& own = pair.picture;
            if (static_cast<double>(own.width()) * own.height() > budget ||
                (own.format() != QImage::Format_RGB32 && own.format() != QImage::Format_ARGB32) ||
                holdsTransparent(own, 0, 0, own.width(), own.height())) {
                continue;
            }
        } else {
            const i64 r = pair.detail.radius;
            if (r <= 0 || work.background.format() != QImage::Format_RGB32) {
                continue;
            }
            if (smoothly) {
                grow = smooth::filterReach(smoothDiscPicture(pair, work.background, ratio));
            }
            const Rect source =
                Rect{pair.detail.centre.x - r - grow, pair.detail.centre.y - r - grow,
                     pair.detail.centre.x + r + grow, pair.detail.centre.y + r + grow}
                    .intersected({0, 0, work.background.width(), work.background.height()});
            if (static_cast<double>(source.width()) * source.height() > budget ||
                holdsTransparent(work.background, source.left, source.top, source.right,
                                 source.bottom)) {
                continue;
            }
        }
        const double m = ratio * static_cast<double>(R);
        if (smoothly) {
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
    std::sort(runs.begin(), runs.end(), [](const platform::RowRun& a, const platform::RowRun& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    });
    std::vector<platform::RowRun> merged;
    for (const platform::RowRun& run : runs) {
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

// The connector of a pair with the pen the small outline left on the canvas.
void drawConnector(const document::Callout& pair, Canvas& canvas_, double ratio,
                   const RenderOptions& options) {
    std::array<std::array<double, 4>, 2> ends{};
    std::size_t count = 0;
    if (options.connector == Connector::Tangents) {
        if (const auto tangents = outerTangentPoints(pair)) {
            ends = *tangents;
            count = 2;
        }
    } else if (const auto line = lineEnds(pair)) {
        ends[0] = *line;
        count = 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (options.smooth) {
            smooth::segment(canvas_, ratio * ends[i][0], ratio * ends[i][1], ratio * ends[i][2],
                            ratio * ends[i][3], std::max(canvas_.pen.width, 1),
                            platform::resolveColour(canvas_.pen.colour));
        } else {
            const Segment s = rounded(ends[i], ratio);
            canvas_.moveTo(s.x0, s.y0);
            canvas_.lineTo(s.x1, s.y1);
        }
    }
}

// The scene, with the markers of `entry` when there is one.
void compose(const document::Work& work, const document::Entry* entry, Canvas& canvas_,
             double ratio, const document::Outline& outline, const RenderOptions& options) {
    const QImage& background = work.background;
    canvas_.stretchDraw(
        Rect{0, 0, rnd(ratio * background.width()), rnd(ratio * background.height())}, background,
        hiddenByDiscs(work, canvas_, ratio, options.smooth));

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

    for (const document::Callout& callout : work.callouts) {
        drawCallout(callout, background, canvas_, ratio, outline, options);
    }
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

std::optional<std::array<Segment, 2>> outerTangents(const document::Callout& pair, double ratio) {
    const auto points = outerTangentPoints(pair);
    if (!points) {
        return std::nullopt;
    }
    return std::array<Segment, 2>{rounded((*points)[0], ratio), rounded((*points)[1], ratio)};
}

void drawDisc(const document::Callout& pair, const QImage& background, Canvas& canvas_,
              double ratio, const RenderOptions& options) {
    if (options.smooth) {
        QImage holder;
        const bool own = pair.hasOwnPicture();
        const QImage& source = as32Bit(own ? pair.picture : background, holder);
        smooth::disc(canvas_, ratio * pair.lens.centre.x, ratio * pair.lens.centre.y,
                     ratio * static_cast<double>(pair.lens.radius),
                     smoothDiscPicture(pair, source, ratio));
        return;
    }
    const i64 R = pair.lens.radius;
    const i64 n = rnd(ratio * static_cast<double>(2 * R));
    if (n <= 0) {
        return;
    }
    const double m = ratio * static_cast<double>(R);
    const i64 ox = rnd(ratio * static_cast<double>(pair.lens.centre.x - R));
    const i64 oy = rnd(ratio * static_cast<double>(pair.lens.centre.y - R));
    const Rect visible = Rect{ox, oy, ox + n, oy + n}.intersected(canvas_.clip());
    if (visible.isEmpty()) {
        return;
    }

    // Where the square's pixels come from: the pair's own picture stretched over the whole
    // square, or the small circle's bounding square of the background (2r x 2r picture pixels,
    // black beyond the picture's edges).
    QImage holder;
    const bool ownPicture = pair.hasOwnPicture();
    const QImage& source = as32Bit(ownPicture ? pair.picture : background, holder);
    const i64 r = pair.detail.radius;
    const i64 srcLeft = ownPicture ? 0 : pair.detail.centre.x - r;
    const i64 srcTop = ownPicture ? 0 : pair.detail.centre.y - r;
    const i64 srcWidth = ownPicture ? source.width() : 2 * r;
    const i64 srcHeight = ownPicture ? source.height() : 2 * r;
    const platform::NearestScaling scaling(
        source, Rect{ox, oy, ox + n, oy + n},
        Rect{srcLeft, srcTop, srcLeft + srcWidth, srcTop + srcHeight}, visible.left, visible.right);
    const auto put = [](QRgb& to, QRgb pixel) {
        if ((pixel & 0x00FFFFFFu) != kTransparentKey) {
            to = pixel | 0xFF000000u;
        }
    };

    const i64 xOffset = canvas_.originX();
    for (i64 y = visible.top; y < visible.bottom; ++y) {
        i64 left, right;
        if (!discRowRun(y - oy, m, visible.left - ox, visible.right - 1 - ox, left, right)) {
            continue;
        }
        scaling.copyRow(scaling.sourceRow(y), ox + left, ox + right + 1,
                        canvas_.scanLine(y) + (ox + left - xOffset), put);
    }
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
    drawCircle(pair.detail, canvas_, ratio, outline, options);
    drawConnector(pair, canvas_, ratio, options);
    drawDisc(pair, background, canvas_, ratio, options);
    drawCircle(pair.lens, canvas_, ratio, outline, options);
}

void drawCalloutLines(const document::Callout& pair, Canvas& canvas_, double ratio,
                      const document::Outline& outline, const RenderOptions& options) {
    drawCircle(pair.detail, canvas_, ratio, outline, options);
    drawConnector(pair, canvas_, ratio, options);
    drawCircle(pair.lens, canvas_, ratio, outline, options);
}

}  // namespace lupora::render
