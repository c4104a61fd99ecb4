#include "render/Composition.h"

#include "platform/Rounding.h"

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
void drawCentreMarker(const document::TPoint& centre, Canvas& canvas_, double ratio) {
    const i64 mx = rnd(ratio * centre.X);
    const i64 my = rnd(ratio * centre.Y);
    canvas_.Ellipse(mx - 3, my - 3, mx + 3, my + 3);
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

// The background under a disc is hidden wherever the disc paints, which is everywhere inside
// it unless its source holds the transparent colour. These are runs a little inside such
// discs, which the background need not paint. A source larger than the disc's visible part is
// not searched: the disc is then simply drawn over the background.
std::vector<platform::RowRun> hiddenByDiscs(const document::Document& doc, const Canvas& canvas_,
                                            double ratio) {
    std::vector<platform::RowRun> runs;
    const Rect clip = canvas_.clip();
    for (const document::lupora& pair : doc.cercles) {
        const i64 R = pair.grandcercle.rayon;
        const i64 n = rnd(ratio * static_cast<double>(2 * R));
        if (n < 4) {
            continue;
        }
        const i64 ox = rnd(ratio * static_cast<double>(pair.grandcercle.centre.X - R));
        const i64 oy = rnd(ratio * static_cast<double>(pair.grandcercle.centre.Y - R));
        const Rect visible = Rect{ox, oy, ox + n, oy + n}.intersected(clip);
        if (visible.isEmpty()) {
            continue;
        }
        const double budget = static_cast<double>(visible.width()) * visible.height();
        if (pair.image->width() != 0) {
            const QImage& own = *pair.image;
            if (static_cast<double>(own.width()) * own.height() > budget ||
                (own.format() != QImage::Format_RGB32 && own.format() != QImage::Format_ARGB32) ||
                holdsTransparent(own, 0, 0, own.width(), own.height())) {
                continue;
            }
        } else {
            const i64 r = pair.petitcercle.rayon;
            if (r <= 0 || doc.bb.format() != QImage::Format_RGB32) {
                continue;
            }
            const Rect source = Rect{pair.petitcercle.centre.X - r, pair.petitcercle.centre.Y - r,
                                     pair.petitcercle.centre.X + r, pair.petitcercle.centre.Y + r}
                                    .intersected({0, 0, doc.bb.width(), doc.bb.height()});
            if (static_cast<double>(source.width()) * source.height() > budget ||
                holdsTransparent(doc.bb, source.left, source.top, source.right, source.bottom)) {
                continue;
            }
        }
        const double m = ratio * static_cast<double>(R);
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

}  // namespace

void drawCircle(const document::cercle& c, Canvas& canvas_, double ratio,
                const OutlineStyle& style) {
    canvas_.Pen.Color = style.outlineColour();
    canvas_.Pen.Width = style.penWidth();
    canvas_.Brush.Style = BrushStyle::bsClear;
    const i64 cx = rnd(ratio * c.centre.X);
    const i64 cy = rnd(ratio * c.centre.Y);
    const i64 s = rnd(ratio * c.rayon);
    canvas_.Ellipse(cx - s, cy - s, cx + s + 1, cy + s + 1);
}

bool joiningLine(const document::lupora& pair, double ratio, Segment& out) {
    const i64 px = pair.petitcercle.centre.X;
    const i64 py = pair.petitcercle.centre.Y;
    const i64 gx = pair.grandcercle.centre.X;
    const i64 gy = pair.grandcercle.centre.Y;
    const double r = pair.petitcercle.rayon;
    const double R = pair.grandcercle.rayon;
    const i64 dx = px - gx;
    const i64 dy = py - gy;
    if (dx == 0 && dy == 0) {
        return false;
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
        out = {rnd(ratio * (px + r * cosA)), rnd(ratio * (py + r * sinA)),
               rnd(ratio * (gx - R * cosA)), rnd(ratio * (gy - R * sinA))};
    } else {
        out = {rnd(ratio * (px - r * cosA)), rnd(ratio * (py - r * sinA)),
               rnd(ratio * (gx + R * cosA)), rnd(ratio * (gy + R * sinA))};
    }
    return true;
}

void drawDisc(const document::lupora& pair, const document::Bitmap& background, Canvas& canvas_,
              double ratio) {
    const i64 R = pair.grandcercle.rayon;
    const i64 n = rnd(ratio * static_cast<double>(2 * R));
    if (n <= 0) {
        return;
    }
    const double m = ratio * static_cast<double>(R);
    const i64 ox = rnd(ratio * static_cast<double>(pair.grandcercle.centre.X - R));
    const i64 oy = rnd(ratio * static_cast<double>(pair.grandcercle.centre.Y - R));
    const Rect visible = Rect{ox, oy, ox + n, oy + n}.intersected(canvas_.clip());
    if (visible.isEmpty()) {
        return;
    }

    // Where the square's pixels come from: the pair's own picture stretched over the whole
    // square, or the small circle's bounding square of the background (2r x 2r picture pixels,
    // black beyond the picture's edges).
    QImage holder;
    const bool ownPicture = pair.image->width() != 0;
    const QImage& source = as32Bit(ownPicture ? *pair.image : background, holder);
    const i64 r = pair.petitcercle.rayon;
    const i64 srcLeft = ownPicture ? 0 : pair.petitcercle.centre.X - r;
    const i64 srcTop = ownPicture ? 0 : pair.petitcercle.centre.Y - r;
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

void drawCircles(const document::Document& doc, Canvas& canvas_, double ratio,
                 const OutlineStyle& style) {
    canvas_.StretchDraw(Rect{0, 0, rnd(ratio * doc.width_), rnd(ratio * doc.height_)}, doc.bb,
                        hiddenByDiscs(doc, canvas_, ratio));

    const platform::TColor colour = style.outlineColour();
    canvas_.Pen.Color = colour;
    canvas_.Brush.Style = BrushStyle::bsSolid;
    canvas_.Brush.Color = colour;
    if (doc.etape == document::kSmallRadius) {
        drawCentreMarker(doc.petitcercle.centre, canvas_, ratio);
    }
    canvas_.Brush.Style = BrushStyle::bsClear;
    if (doc.etape > document::kSmallRadius && doc.petitcercle.rayon > 0) {
        drawCircle(doc.petitcercle, canvas_, ratio, style);
    }
    if (doc.etape == document::kBigRadius) {
        drawCentreMarker(doc.grandcercle.centre, canvas_, ratio);
    }

    const std::size_t count = doc.cercles.size();
    for (std::size_t i = 0; i < count; ++i) {
        drawPair(doc.cercles[i], doc.bb, canvas_, ratio, style);
    }
}

void drawPair(const document::lupora& pair, const document::Bitmap& background, Canvas& canvas_,
              double ratio, const OutlineStyle& style) {
    drawCircle(pair.petitcercle, canvas_, ratio, style);
    Segment line;
    if (joiningLine(pair, ratio, line)) {
        canvas_.MoveTo(line.x0, line.y0);
        canvas_.LineTo(line.x1, line.y1);
    }
    drawDisc(pair, background, canvas_, ratio);
    drawCircle(pair.grandcercle, canvas_, ratio, style);
}

}  // namespace lupora::render
