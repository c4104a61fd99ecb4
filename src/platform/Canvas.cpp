#include "platform/Canvas.h"

#include "platform/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace lupora::platform {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// Figures reaching beyond this are clamped: no canvas is anywhere near as large, and it keeps
// every sum and product below in range.
constexpr i64 kCoordLimit = i64{1} << 40;
constexpr int kMaxPenWidth = 1 << 20;

// Each coordinate is clamped on its own, so a line ending past the limit changes its slope. Box
// sides then stay within 2^41.
i64 clampCoord(i64 v) {
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Gives 2 for 3 and -1 for -3; plain division would make the first 1.
i64 ceilDiv2(i64 a) {
    return -floorDiv(-a, 2);
}

QRgb opaque(QRgb p) {
    return p | 0xFF000000u;
}

// A width of zero or less draws as one pixel.
int effectivePenWidth(int width) {
    return std::clamp(width, 1, kMaxPenWidth);
}

// The pixels whose centres lie in the closed ellipse inscribed in a box of W x H pixels. The
// centre is (S / 2, T / 2) with S = X1 + X2 - 1 and T = Y1 + Y2 - 1, so that in doubled
// coordinates X = 2x - S, Y = 2y - T the set is X^2 H^2 + Y^2 W^2 <= W^2 H^2.
struct EllipseSet {
    i64 S = 0;
    i64 T = 0;
    i64 W = 0;
    i64 H = 0;

    // A box shrunk by a wide pen can reach zero or negative size. Such a set must not get to
    // halfSpan, which divides by H.
    bool empty() const { return W <= 0 || H <= 0; }

    // Whether M^2 H^2 <= (H^2 - Y^2) W^2, exactly where 128 bits hold the products.
    bool fits(i64 M, i64 Y) const {
        // With sides up to 2^31 each square is at most 2^62 and each product at most 2^124. Sides
        // near 2^41 would overflow 128 bits, so they go through long double. The unsigned h2 - y2
        // needs |Y| <= H, which row() has checked.
        constexpr i64 kExact = i64{1} << 31;
        if (W <= kExact && H <= kExact) {
            const auto h2 = static_cast<unsigned __int128>(H) * static_cast<unsigned __int128>(H);
            const auto y2 = static_cast<unsigned __int128>(Y < 0 ? -Y : Y) *
                            static_cast<unsigned __int128>(Y < 0 ? -Y : Y);
            const auto w2 = static_cast<unsigned __int128>(W) * static_cast<unsigned __int128>(W);
            const auto m2 = static_cast<unsigned __int128>(M) * static_cast<unsigned __int128>(M);
            return m2 * h2 <= (h2 - y2) * w2;
        }
        const long double m = M, h = H, y = Y, w = W;
        return m * m * h * h <= (h - y) * (h + y) * w * w;
    }

    // The largest M >= 0 with M^2 H^2 <= (H^2 - Y^2) W^2, for |Y| <= H.
    i64 halfSpan(i64 Y) const {
        // Up to 2^26 the product (H - Y) * (H + Y) is at most 2^52, so its conversion to double
        // loses nothing.
        constexpr i64 kDoubleExact = i64{1} << 26;
        if (W <= kDoubleExact && H <= kDoubleExact) {
            // In double the estimate is within 1e-6 of the true root; only a root that close
            // to an integer needs the exact test.
            const double h = static_cast<double>(H);
            const double estimate =
                static_cast<double>(W) * std::sqrt(static_cast<double>((H - Y) * (H + Y))) / h;
            const double whole = std::floor(estimate);
            if (estimate - whole > 1e-6 && whole + 1 - estimate > 1e-6) {
                return static_cast<i64>(whole);
            }
        }
        const long double h = H;
        const long double estimate = static_cast<long double>(W) * std::sqrt((h - Y) * (h + Y)) / h;
        // The estimate may be off either way: the first loop climbs while the next value fits, the
        // second steps back while the current one does not.
        i64 M = std::clamp<i64>(static_cast<i64>(std::floor(estimate)), 0, W);
        while (M < W && fits(M + 1, Y)) {
            ++M;
        }
        while (M > 0 && !fits(M, Y)) {
            --M;
        }
        return M;
    }

    // For Ellipse(0, 0, 4, 4), S = T = 3 and W = H = 4. Row 0 has Y = -3, so M^2 <= 7 and M = 2,
    // which covers columns ceil(1 / 2) = 1 to floor(5 / 2) = 2. Row 1 has Y = -1 and M = 3, which
    // covers 0 to 3. Both ends are inclusive; after false they may be unset or reversed.
    bool row(i64 y, i64& left, i64& right) const {
        if (empty()) {
            return false;
        }
        const i64 Y = 2 * y - T;
        if (Y > H || Y < -H) {
            return false;
        }
        const i64 M = halfSpan(Y);
        left = ceilDiv2(S - M);
        right = floorDiv(S + M, 2);
        return left <= right;
    }

    // A row in this range can still be without pixels: that 4 x 4 box grown by 1 starts at row -1,
    // where M = 0 gives columns 2 to 1. Callers therefore check what row() returns.
    i64 firstRow() const { return ceilDiv2(T - H); }
    i64 lastRow() const { return floorDiv(T + H, 2); }

    // S and T stay, so the centre does too and each side moves by half of `by`, without fractions
    // even when `by` is odd.
    EllipseSet grown(i64 by) const { return {S, T, W + by, H + by}; }
};

// Rows of a set read in order, each computed once: the part of row y whose pixels have all
// four neighbours in the set needs rows y - 1, y and y + 1.
class InteriorRows {
  public:
    // Loads rows firstRow - 1 to firstRow + 1; from here on window_ holds rows next_ - 3 to next_
    // - 1. The set is kept by reference and must outlive this object.
    InteriorRows(const EllipseSet& set, i64 firstRow) : set_(set), next_(firstRow - 1) {
        for (Span& span : window_) {
            span = load(next_++);
        }
    }

    // Rows must be asked for in rising order, starting no earlier than firstRow: the window only
    // moves down, and an earlier row would be answered from the wrong spans. Skipping rows is
    // fine.
    bool interior(i64 y, i64& left, i64& right) {
        while (next_ <= y + 1) {
            window_[0] = window_[1];
            window_[1] = window_[2];
            window_[2] = load(next_++);
        }
        const Span& above = window_[0];
        const Span& here = window_[1];
        const Span& below = window_[2];
        if (!above.present || !here.present || !below.present) {
            return false;
        }
        // A pixel needs both neighbours in its own row and its own column in the rows above and
        // below. Row 1 of the 4 x 4 circle has 0 to 3 here, 1 to 2 above and 0 to 3 below, which
        // leaves 1 to 2.
        left = std::max({here.left + 1, above.left, below.left});
        right = std::min({here.right - 1, above.right, below.right});
        return left <= right;
    }

  private:
    struct Span {
        bool present = false;
        i64 left = 0;
        i64 right = 0;
    };

    Span load(i64 y) const {
        Span span;
        span.present = set_.row(y, span.left, span.right);
        return span;
    }

    const EllipseSet& set_;
    i64 next_;
    Span window_[3];
};

// Pixels of a segment painted with a pen of width w: centres within w / 2 of the segment.
struct Capsule {
    long double x0, y0, x1, y1, dx, dy, len2, width2;

    // Compares four times the squared distance with the squared width, so odd widths need no
    // halves: with width 3, distance 1 passes as 4 <= 9 and distance 2 fails as 16 > 9. The
    // projection `dot` tells whether an end point or the line between is nearest; in between, both
    // sides are multiplied by len2 to avoid a division.
    bool contains(i64 x, i64 y) const {
        const long double px = static_cast<long double>(x) - x0;
        const long double py = static_cast<long double>(y) - y0;
        const long double dot = px * dx + py * dy;
        long double d2;
        if (len2 == 0 || dot <= 0) {
            d2 = px * px + py * py;
        } else if (dot >= len2) {
            const long double qx = static_cast<long double>(x) - x1;
            const long double qy = static_cast<long double>(y) - y1;
            d2 = qx * qx + qy * qy;
        } else {
            const long double cross = px * dy - py * dx;
            return 4 * cross * cross <= width2 * len2;
        }
        return 4 * d2 <= width2;
    }
};

}  // namespace

// The result refers to one of the two arguments, so both must outlive it.
const QImage& as32Bit(const QImage& in, QImage& holder) {
    if (in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32) {
        return in;
    }
    holder = in.convertToFormat(QImage::Format_RGB32);
    return holder;
}

Rect Rect::intersected(const Rect& other) const {
    Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
           std::min(bottom, other.bottom)};
    // Rectangles that miss each other would give negative sizes; such results become the zero
    // rectangle, so empty ones compare equal.
    if (r.isEmpty()) {
        return {};
    }
    return r;
}

// An image of another format is replaced through the reference, so the caller's own picture
// changes format. The size is read once here and must not change while the canvas is in use. A
// null image leaves an empty clip, and drawing then does nothing.
Canvas::Canvas(QImage& target, std::int64_t originX, std::int64_t originY)
    : target_(target), originX_(originX), originY_(originY) {
    if (target_.format() != QImage::Format_RGB32 && target_.format() != QImage::Format_ARGB32 &&
        !target_.isNull()) {
        target_ = target_.convertToFormat(QImage::Format_RGB32);
    }
    bounds_ = {originX_, originY_, originX_ + target_.width(), originY_ + target_.height()};
    clip_ = bounds_;
}

// Cut against the bounds and not the previous clip, so a later call can widen it again.
void Canvas::setClip(const Rect& clip) {
    clip_ = clip.intersected(bounds_);
}

// The row is not checked here and must lie within the bounds. With originY 1000, canvas row 1003
// is image row 3.
QRgb* Canvas::scanLine(std::int64_t canvasY) {
    return reinterpret_cast<QRgb*>(target_.scanLine(static_cast<int>(canvasY - originY_)));
}

// Both ends are inclusive but clip_.right is not, hence the - 1 here and the + 1 in the fill. A
// reversed span paints nothing, which Ellipse relies on for the two sides of its outline.
void Canvas::fillRowSpan(i64 y, i64 left, i64 right, QRgb pixel) {
    if (y < clip_.top || y >= clip_.bottom) {
        return;
    }
    left = std::max(left, clip_.left);
    right = std::min(right, clip_.right - 1);
    if (left > right) {
        return;
    }
    QRgb* line = scanLine(y);
    std::fill(line + (left - originX_), line + (right - originX_) + 1, pixel);
}

void Canvas::ellipse(i64 x1, i64 y1, i64 x2, i64 y2) {
    x1 = clampCoord(x1);
    y1 = clampCoord(y1);
    x2 = clampCoord(x2);
    y2 = clampCoord(y2);
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    const EllipseSet shape{x1 + x2 - 1, y1 + y2 - 1, x2 - x1, y2 - y1};
    if (shape.empty() || clip_.isEmpty()) {
        return;
    }
    const i64 grow = effectivePenWidth(pen.width) - 1;
    const EllipseSet outer = shape.grown(grow);
    const EllipseSet inner = shape.grown(-grow);

    if (brush.style == BrushStyle::Solid) {
        const QRgb fill = opaque(resolveColour(brush.colour));
        const i64 first = std::max(shape.firstRow(), clip_.top);
        const i64 last = std::min(shape.lastRow(), clip_.bottom - 1);
        for (i64 y = first; y <= last; ++y) {
            i64 l, r;
            if (shape.row(y, l, r)) {
                fillRowSpan(y, l, r, fill);
            }
        }
    }

    const QRgb ink = opaque(resolveColour(pen.colour));
    const i64 first = std::max(outer.firstRow(), clip_.top);
    const i64 last = std::min(outer.lastRow(), clip_.bottom - 1);
    InteriorRows interior(inner, first);
    for (i64 y = first; y <= last; ++y) {
        i64 ol, orr;
        if (!outer.row(y, ol, orr)) {
            continue;
        }
        i64 il, ir;
        if (inner.empty() || !interior.interior(y, il, ir)) {
            fillRowSpan(y, ol, orr, ink);
            continue;
        }
        fillRowSpan(y, ol, std::min(orr, il - 1), ink);
        fillRowSpan(y, std::max(ol, ir + 1), orr, ink);
    }
}

void Canvas::moveTo(i64 x, i64 y) {
    penX_ = clampCoord(x);
    penY_ = clampCoord(y);
}

void Canvas::lineTo(i64 x, i64 y) {
    x = clampCoord(x);
    y = clampCoord(y);
    const i64 x0 = penX_;
    const i64 y0 = penY_;
    penX_ = x;
    penY_ = y;
    const QRgb ink = opaque(resolveColour(pen.colour));
    const int width = effectivePenWidth(pen.width);
    if (clip_.isEmpty()) {
        return;
    }
    if (width > 1) {
        drawWideLine(x0, y0, x, y, width, ink);
        return;
    }
    const i64 dx = x - x0;
    const i64 dy = y - y0;
    const i64 adx = dx < 0 ? -dx : dx;
    const i64 ady = dy < 0 ? -dy : dy;
    const i64 sx = dx < 0 ? -1 : 1;
    const i64 sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const i64 major = xMajor ? adx : ady;
    const i64 minor = xMajor ? ady : adx;
    if (major == 0) {
        return;
    }
    // Step i of the major axis lies at minor offset round(i * minor / major), halves rounded
    // towards the end point; i runs from 0 to major - 1, so the end point is left out.
    const i64 start = xMajor ? x0 : y0;
    const i64 step = xMajor ? sx : sy;
    const i64 lo = xMajor ? clip_.left : clip_.top;
    const i64 hi = xMajor ? clip_.right - 1 : clip_.bottom - 1;
    i64 iFirst = step > 0 ? lo - start : start - hi;
    i64 iLast = step > 0 ? hi - start : start - lo;
    iFirst = std::max<i64>(iFirst, 0);
    iLast = std::min<i64>(iLast, major - 1);
    // The minor offset only grows with i: keep the steps whose offset falls inside the clip
    // across the line too, so that a band of a few rows does not walk the whole line.
    const i64 mStart = xMajor ? y0 : x0;
    const i64 mStep = xMajor ? sy : sx;
    const i64 mLo = xMajor ? clip_.top : clip_.left;
    const i64 mHi = xMajor ? clip_.bottom - 1 : clip_.right - 1;
    const i64 oLo = mStep > 0 ? mLo - mStart : mStart - mHi;
    const i64 oHi = mStep > 0 ? mHi - mStart : mStart - mLo;
    if (oHi < 0 || oLo > minor) {
        return;
    }
    if (minor > 0) {
        // offset(i) >= oLo  <=>  i >= ceil((2 major oLo - major) / (2 minor));
        // offset(i) <= oHi  <=>  i <= floor((2 major (oHi + 1) - major - 1) / (2 minor)).
        const i128 twiceMinor = static_cast<i128>(2) * minor;
        if (oLo > 0) {
            const i128 num = static_cast<i128>(2) * major * oLo - major;
            iFirst = std::max<i64>(iFirst, static_cast<i64>((num + twiceMinor - 1) / twiceMinor));
        }
        if (oHi < minor) {
            const i128 num = static_cast<i128>(2) * major * (oHi + 1) - major - 1;
            iLast = std::min<i64>(iLast, static_cast<i64>(num / twiceMinor));
        }
    }
    for (i64 i = iFirst; i <= iLast; ++i) {
        const i128 num = static_cast<i128>(2) * i * minor + major;
        const i64 offset = static_cast<i64>(num / (static_cast<i128>(2) * major));
        const i64 px = xMajor ? x0 + sx * i : x0 + sx * offset;
        const i64 py = xMajor ? y0 + sy * offset : y0 + sy * i;
        if (px >= clip_.left && px < clip_.right && py >= clip_.top && py < clip_.bottom) {
            scanLine(py)[px - originX_] = ink;
        }
    }
}

void Canvas::drawWideLine(i64 x0, i64 y0, i64 x1, i64 y1, int width, QRgb ink) {
    const long double dx = static_cast<long double>(x1 - x0);
    const long double dy = static_cast<long double>(y1 - y0);
    const Capsule capsule{static_cast<long double>(x0),
                          static_cast<long double>(y0),
                          static_cast<long double>(x1),
                          static_cast<long double>(y1),
                          dx,
                          dy,
                          dx * dx + dy * dy,
                          static_cast<long double>(width) * width};
    // Each row meets the convex capsule in one run. Its ends are first found in double from
    // the two end discs and the band between them, taken a hair wide, then settled pixel by
    // pixel with the exact test.
    const double rad = width / 2.0 + 1e-6;
    const i64 reach = width / 2 + 1;
    const i64 first = std::max(std::min(y0, y1) - reach, clip_.top);
    const i64 last = std::min(std::max(y0, y1) + reach, clip_.bottom - 1);
    for (i64 y = first; y <= last; ++y) {
        double lo = 0;
        double hi = 0;
        if (!capsuleRowSpan(static_cast<double>(x0), static_cast<double>(y0),
                            static_cast<double>(x1), static_cast<double>(y1), rad,
                            static_cast<double>(y), lo, hi)) {
            continue;
        }
        i64 left = static_cast<i64>(std::ceil(lo));
        i64 right = static_cast<i64>(std::floor(hi));
        while (left <= right && !capsule.contains(left, y)) {
            ++left;
        }
        while (right >= left && !capsule.contains(right, y)) {
            --right;
        }
        if (left <= right) {
            fillRowSpan(y, left, right, ink);
        }
    }
}

// Built also for processors with AVX2, taken where the processor has it: the loop then does
// eight pixels at a time.
LUPORA_AVX2_CLONES void darkenRow(const QRgb* from, QRgb* to, std::int64_t count,
                                  std::uint32_t keep) {
    for (std::int64_t x = 0; x < count; ++x) {
        to[x] = darkenedPixel(from[x], keep);
    }
}

void Canvas::stretchDraw(const Rect& dest, const QImage& graphic) {
    stretchDraw(dest, graphic, {});
}

void Canvas::stretchDraw(const Rect& destIn, const QImage& graphic,
                         std::span<const RowRun> leaveOut) {
    stretchDraw(destIn, graphic, leaveOut, 256);
}

void Canvas::stretchDraw(const Rect& destIn, const QImage& graphic,
                         std::span<const RowRun> leaveOut, std::uint32_t keep,
                         std::span<const RowRun> asIs) {
    if (graphic.isNull() || graphic.width() == 0 || graphic.height() == 0) {
        return;
    }
    const Rect dest{clampCoord(destIn.left), clampCoord(destIn.top), clampCoord(destIn.right),
                    clampCoord(destIn.bottom)};
    const Rect visible = dest.intersected(clip_);
    if (dest.isEmpty() || visible.isEmpty()) {
        return;
    }
    QImage holder;
    const QImage& source = as32Bit(graphic, holder);

    // Calls paint(from, to) (visible columns, to exclusive) for the parts of row y that are not
    // left out.
    auto run = leaveOut.begin();
    auto forEachKept = [&](i64 y, auto&& paint) {
        while (run != leaveOut.end() && run->y < y) {
            ++run;
        }
        i64 x = visible.left;
        for (; run != leaveOut.end() && run->y == y; ++run) {
            const i64 stop = std::min(run->left, visible.right);
            if (stop > x) {
                paint(x, stop);
            }
            x = std::max(x, run->right + 1);
        }
        if (x < visible.right) {
            paint(x, visible.right);
        }
    };

    // Calls paint(from, to, darkened) for the parts of [left, right) of row y, darkened but in
    // the runs to be copied as they are. Rows come in order, and a row's parts left to right.
    auto plain = asIs.begin();
    auto forEachPart = [&](i64 y, i64 left, i64 right, auto&& paint) {
        if (keep >= 256) {
            paint(left, right, false);
            return;
        }
        while (plain != asIs.end() && (plain->y < y || (plain->y == y && plain->right < left))) {
            ++plain;
        }
        i64 x = left;
        for (auto each = plain; each != asIs.end() && each->y == y && each->left < right; ++each) {
            const i64 from = std::max(each->left, x);
            const i64 to = std::min(each->right + 1, right);
            if (from > x) {
                paint(x, from, true);
            }
            if (to > from) {
                paint(from, to, false);
                x = to;
            }
        }
        if (x < right) {
            paint(x, right, true);
        }
    };

    // Unscaled: whole rows at once.
    if (dest.width() == source.width() && dest.height() == source.height()) {
        for (i64 y = visible.top; y < visible.bottom; ++y) {
            const QRgb* line =
                reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y - dest.top)));
            QRgb* row = scanLine(y);
            forEachKept(y, [&](i64 kept, i64 keptEnd) {
                forEachPart(y, kept, keptEnd, [&](i64 left, i64 right, bool darkened) {
                    const QRgb* from = line + (left - dest.left);
                    QRgb* to = row + (left - originX_);
                    if (darkened) {
                        darkenRow(from, to, right - left, keep);
                    } else if (source.format() == QImage::Format_RGB32) {
                        std::memcpy(to, from,
                                    static_cast<std::size_t>(right - left) * sizeof(QRgb));
                    } else {
                        for (i64 x = 0; x < right - left; ++x) {
                            to[x] = opaque(from[x]);
                        }
                    }
                });
            });
        }
        return;
    }

    // The column table and the source rows are stepped once; a row showing the same source row
    // as the whole row above it (an enlargement) is a copy of that row.
    const NearestScaling scaling(source, dest, Rect{0, 0, source.width(), source.height()},
                                 visible.left, visible.right);
    const std::vector<const QRgb*> sourceRows = scaling.sourceRows(visible.top, visible.bottom);
    // RGB32 pixels are opaque already; ARGB32 ones are made so.
    const QRgb alpha = source.format() == QImage::Format_RGB32 ? 0 : 0xFF000000u;
    const QRgb* previousFrom = nullptr;
    const QRgb* previousRow = nullptr;
    const auto rowBytes = static_cast<std::size_t>(visible.width()) * sizeof(QRgb);
    const auto copyRows = [&](auto put, auto putAsIs) {
        for (i64 y = visible.top; y < visible.bottom; ++y) {
            QRgb* row = scanLine(y) + (visible.left - originX_);
            const auto index = static_cast<std::size_t>(y - visible.top);
            const QRgb* from = sourceRows[index];
            // A row's source pixels span several memory pages, where the processor stops
            // fetching ahead by itself: ask for the next source row while this one is copied.
            if (index + 1 < sourceRows.size() && sourceRows[index + 1] != from) {
                scaling.prefetchRow(sourceRows[index + 1]);
            }
            while (run != leaveOut.end() && run->y < y) {
                ++run;
            }
            // A darkened row's parts copied as they are differ from row to row.
            const bool whole = (run == leaveOut.end() || run->y != y) && asIs.empty();
            if (whole && previousRow != nullptr && from == previousFrom) {
                std::memcpy(row, previousRow, rowBytes);
                continue;
            }
            forEachKept(y, [&](i64 kept, i64 keptEnd) {
                forEachPart(y, kept, keptEnd, [&](i64 left, i64 right, bool darkened) {
                    if (darkened) {
                        scaling.copyRow(from, left, right, row + (left - visible.left), put);
                    } else {
                        scaling.copyRow(from, left, right, row + (left - visible.left), putAsIs);
                    }
                });
            });
            previousFrom = from;
            previousRow = whole ? row : nullptr;
        }
    };
    const auto asItIs = [alpha](QRgb& to, QRgb pixel) { to = pixel | alpha; };
    if (keep < 256) {
        copyRows([keep](QRgb& to, QRgb pixel) { to = darkenedPixel(pixel, keep); }, asItIs);
    } else {
        copyRows(asItIs, asItIs);
    }
}

NearestScaling::NearestScaling(const QImage& source, const Rect& dest, const Rect& sourceRect,
                               std::int64_t visibleLeft, std::int64_t visibleRight,
                               bool repeatEdges)
    : source_(source),
      dest_(dest),
      sourceRect_(sourceRect),
      visibleLeft_(visibleLeft),
      repeatEdges_(repeatEdges),
      columns_(static_cast<std::size_t>(std::max<i64>(visibleRight - visibleLeft, 0))) {
    const i64 width = source.width();
    forEachNearestSourceIndex(visibleLeft - dest.left, visibleRight - visibleLeft, dest.width(),
                              sourceRect.width(), [&](i64 k, i64 index) {
                                  i64 sx = sourceRect.left + index;
                                  if (repeatEdges) {
                                      sx = std::clamp<i64>(sx, 0, width - 1);
                                  }
                                  const bool inside = sx >= 0 && sx < width;
                                  allInside_ = allInside_ && inside;
                                  columns_[static_cast<std::size_t>(k)] =
                                      inside ? static_cast<int>(sx) : -1;
                              });
}

const QRgb* NearestScaling::sourceRow(std::int64_t y) const {
    i64 sy =
        sourceRect_.top + nearestSourceIndex(y - dest_.top, dest_.height(), sourceRect_.height());
    if (repeatEdges_) {
        sy = std::clamp<i64>(sy, 0, source_.height() - 1);
    }
    if (sy < 0 || sy >= source_.height()) {
        return nullptr;
    }
    return reinterpret_cast<const QRgb*>(source_.constScanLine(static_cast<int>(sy)));
}

std::vector<const QRgb*> NearestScaling::sourceRows(std::int64_t top, std::int64_t bottom) const {
    std::vector<const QRgb*> rows(static_cast<std::size_t>(std::max<i64>(bottom - top, 0)));
    const i64 height = source_.height();
    forEachNearestSourceIndex(
        top - dest_.top, bottom - top, dest_.height(), sourceRect_.height(), [&](i64 k, i64 index) {
            i64 sy = sourceRect_.top + index;
            if (repeatEdges_) {
                sy = std::clamp<i64>(sy, 0, height - 1);
            }
            rows[static_cast<std::size_t>(k)] =
                sy >= 0 && sy < height
                    ? reinterpret_cast<const QRgb*>(source_.constScanLine(static_cast<int>(sy)))
                    : nullptr;
        });
    return rows;
}

void NearestScaling::prefetchRow(const QRgb* from) const {
    if (from == nullptr || columns_.empty()) {
        return;
    }
    const auto [low, high] = std::minmax(columns_.front(), columns_.back());
    constexpr int kPixelsPerLine = 64 / sizeof(QRgb);
    for (int x = std::max(low, 0); x <= high; x += kPixelsPerLine) {
        __builtin_prefetch(from + x);
    }
    __builtin_prefetch(from + high);
}

// The span starts as reversed infinities and stays so when nothing is met, which makes the final
// comparison false. For (0, 0)-(10, 0) with radius 1.5, row 1 meets the discs up to sqrt(1.25) =
// 1.118 beyond each end, so the span is -1.118 to 11.118; row 2 misses.
bool capsuleRowSpan(double x0, double y0, double x1, double y1, double radius, double y, double& lo,
                    double& hi) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    const auto addDisc = [&](double cx, double cy) {
        const double h2 = radius * radius - (y - cy) * (y - cy);
        if (h2 >= 0) {
            const double h = std::sqrt(h2);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        }
    };
    addDisc(x0, y0);
    addDisc(x1, y1);
    if (len2 > 0) {
        // Both band conditions are linear in x: a x + b within [c, d].
        const double len = std::sqrt(len2);
        double bandLo = -std::numeric_limits<double>::infinity();
        double bandHi = -bandLo;
        const auto within = [&](double a, double b, double c, double d) {
            // Here the condition does not depend on x and holds for the whole row or none of it.
            // The pair 1 and 0 marks an empty band, which a later max and min cannot reopen.
            if (a == 0) {
                if (b < c || b > d) {
                    bandLo = 1;
                    bandHi = 0;
                }
                return;
            }
            double u = (c - b) / a;
            double v = (d - b) / a;
            // Dividing by a negative a swaps the order of the bounds.
            if (u > v) {
                std::swap(u, v);
            }
            bandLo = std::max(bandLo, u);
            bandHi = std::min(bandHi, v);
        };
        // The first condition bounds the cross product, which is the distance from the line times
        // len; the second bounds the projection, which runs from 0 at the first end to len2 at the
        // other.
        within(dy, -x0 * dy - (y - y0) * dx, -radius * len, radius * len);
        within(dx, -x0 * dx + (y - y0) * dy, 0, len2);
        if (bandLo <= bandHi) {
            lo = std::min(lo, bandLo);
            hi = std::max(hi, bandHi);
        }
    }
    return lo <= hi;
}

}  // namespace lupora::platform
