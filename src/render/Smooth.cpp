#include "render/Smooth.h"

#include "render/Composition.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace lupora::render::smooth {
namespace {

using platform::Canvas;
using platform::Rect;
using i64 = std::int64_t;

// Figures reaching beyond this are clamped, as the exact canvas clamps them: no canvas is
// anywhere near as large.
constexpr double kCoordLimit = 1099511627776.0;  // 2^40

// How far beyond a figure's boundary a pixel centre can lie and still be touched by it: half the
// diagonal of a pixel, and a little more.
constexpr double kReach = 0.75;

constexpr QRgb kTransparentKey = platform::plainColourPixel(kDiscTransparent) & 0x00FFFFFFu;

double clampCoord(double v) {
    if (!(v == v)) {
        return 0;
    }
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Rows and columns from ceil(lo) to floor(hi), within [first, last]; false when empty.
bool span(double lo, double hi, i64 first, i64 last, i64& from, i64& to) {
    if (!(lo <= hi)) {
        return false;
    }
    lo = std::max(lo, static_cast<double>(first));
    hi = std::min(hi, static_cast<double>(last));
    if (lo > hi) {
        return false;
    }
    from = static_cast<i64>(std::ceil(lo));
    to = static_cast<i64>(std::floor(hi));
    return from <= to;
}

// Mixes `ink` into `pixel` by `amount` (0 to 1), channel by channel; the result is opaque.
inline QRgb mix(QRgb pixel, QRgb ink, double amount) {
    if (amount >= 1.0) {
        return ink | 0xFF000000u;
    }
    const auto channel = [&](int shift) {
        const double from = static_cast<double>((pixel >> shift) & 0xFFu);
        const double to = static_cast<double>((ink >> shift) & 0xFFu);
        return static_cast<QRgb>(static_cast<int>(from + (to - from) * amount + 0.5)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Paints coverage(x, y) of `ink` over the pixels of row y from `left` to `right`, inside the clip.
template <typename Coverage>
void paintRun(Canvas& canvas, i64 y, i64 left, i64 right, QRgb ink, Coverage&& coverage) {
    QRgb* line = canvas.scanLine(y) - canvas.originX();
    for (i64 x = left; x <= right; ++x) {
        const double c = coverage(x);
        if (c > 0) {
            line[x] = mix(line[x], ink, std::min(c, 1.0));
        }
    }
}

// A filtered pixel: blue, green, red and opacity (0 to 255), the colours premultiplied.
typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

inline Float4 load(const float* from) {
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// A filtered opacity above this is full: the weights sum to 1 up to float rounding.
constexpr float kOpaque = 254.99f;

#if !defined(__SSE2__)
inline QRgb channelByte(int level, int shift) {
    return static_cast<QRgb>(level < 0 ? 0 : (level > 255 ? 255 : level)) << shift;
}
#endif

// A filtered disc pixel that covers all under it: each channel rounded, then held to 0..255.
inline QRgb opaquePixel(Float4 p) {
#if defined(__SSE2__)
    const __m128i level = _mm_cvttps_epi32(_mm_add_ps(p, _mm_set1_ps(0.5f)));
    const __m128i narrow = _mm_packs_epi32(level, level);
    return static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow))) | 0xFF000000u;
#else
    const Int4 level = __builtin_convertvector(p + 0.5f, Int4);
    return 0xFF000000u | channelByte(level[2], 16) | channelByte(level[1], 8) |
           channelByte(level[0], 0);
#endif
}

// A source pixel as the filter takes it: opaque, or wholly transparent for the transparent
// colour.
inline Float4 sourcePixel(QRgb p) {
    if (isTransparentPixel(p)) {
        return Float4{0, 0, 0, 0};
    }
    const Int4 channels{static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>((p >> 16) & 0xFF), 255};
    return __builtin_convertvector(channels, Float4);
}

// A filtered disc pixel laid over `under` with the disc covering `c` of the pixel.
inline QRgb blend(QRgb under, Float4 p, double c) {
    double alpha = std::clamp(static_cast<double>(p[3]), 0.0, 255.0);
    if (p[3] > kOpaque) {
        alpha = 255;
    }
    const double keep = 1 - c * alpha / 255;
    const auto channel = [&](int i, int shift) {
        const double v = std::clamp(static_cast<double>(p[i]), 0.0, alpha);
        const double old = static_cast<double>((under >> shift) & 0xFFu);
        const int out = static_cast<int>(c * v + keep * old + 0.5);
        return static_cast<QRgb>(std::clamp(out, 0, 255)) << shift;
    };
    return 0xFF000000u | channel(2, 16) | channel(1, 8) | channel(0, 0);
}

// Catmull-Rom weight of a sample at distance t.
inline double catmullRom(double t) {
    t = std::fabs(t);
    if (t < 1) {
        return (1.5 * t - 2.5) * t * t + 1;
    }
    if (t < 2) {
        return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    }
    return 0;
}

// The source samples each destination index reads along one axis, with their weights. Every
// index before the source reads what index -1 reads, and every index after it what index `size`
// reads, so the samples beyond the source are gathered there: a footprint never reads more than
// size + 2 samples, however far it reaches.
struct Taps {
    std::vector<i64> first;      // first source index of each destination index
    std::vector<int> count;      // how many consecutive source indices it reads
    std::vector<int> offset;     // where its weights start in `weights`
    std::vector<float> weights;  // summing to 1 for each destination index
    int widest = 0;
    i64 lowest = std::numeric_limits<i64>::max();
    i64 highest = std::numeric_limits<i64>::min();

    // Destination indices from `from` to `to`, destination index i showing source point
    // origin + i * step, of a source `size` samples long; with `nearest`, each reads the one
    // sample nearest to its point.
    Taps(i64 from, i64 to, double origin, double step, i64 size, bool nearest = false) {
        const auto n = static_cast<std::size_t>(std::max<i64>(to - from + 1, 0));
        first.resize(n);
        count.resize(n);
        offset.resize(n);
        weights.reserve(n * 4);
        const double k = std::fabs(step);
        const double end = static_cast<double>(size);
        // (index, weight) before gathering
        std::vector<std::pair<i64, double>> part;
        for (std::size_t i = 0; i < n; ++i) {
            double u = origin + static_cast<double>(from + static_cast<i64>(i)) * step;
            if (!(u == u)) {
                u = 0;
            }
            part.clear();
            const auto index = [&](double s) { return static_cast<i64>(std::clamp(s, -1.0, end)); };
            if (nearest) {
                offset[i] = static_cast<int>(weights.size());
                first[i] = index(std::floor(u + 0.5));
                count[i] = 1;
                weights.push_back(1.0f);
                widest = std::max(widest, 1);
                lowest = std::min(lowest, first[i]);
                highest = std::max(highest, first[i]);
                continue;
            }
            if (k <= 1.0) {
                const double base = std::floor(u);
                if (base - 1 >= -1 && base + 2 <= end) {
                    // All four samples within the source or next to it: nothing to gather.
                    offset[i] = static_cast<int>(weights.size());
                    first[i] = static_cast<i64>(base) - 1;
                    count[i] = 4;
                    for (int j = -1; j <= 2; ++j) {
                        weights.push_back(static_cast<float>(catmullRom(u - (base + j))));
                    }
                    widest = std::max(widest, 4);
                    lowest = std::min(lowest, first[i]);
                    highest = std::max(highest, first[i] + 3);
                    continue;
                }
                for (int j = -1; j <= 2; ++j) {
                    part.emplace_back(index(base + j), catmullRom(u - (base + j)));
                }
            } else {
                // The footprint of the destination pixel in source edge coordinates; index -1
                // covers [-1, 0] and index `size` [size, size + 1], and takes what lies beyond.
                const double lo = u + 0.5 - k / 2;
                const double hi = u + 0.5 + k / 2;
                const double before = std::max(0.0, std::min(hi, -1.0) - lo);
                const double after = std::max(0.0, hi - std::max(lo, end + 1));
                const double clo = std::clamp(lo, -1.0, end + 1);
                const double chi = std::clamp(hi, -1.0, end + 1);
                if (before > 0) {
                    part.emplace_back(-1, before / k);
                }
                for (double s = std::floor(clo); s < chi; s += 1) {
                    const double overlap = std::min(chi, s + 1) - std::max(clo, s);
                    if (overlap > 0) {
                        part.emplace_back(index(s), overlap / k);
                    }
                }
                if (after > 0) {
                    part.emplace_back(static_cast<i64>(end), after / k);
                }
            }
            const i64 low = part.front().first;
            const i64 high = part.back().first;
            offset[i] = static_cast<int>(weights.size());
            first[i] = low;
            count[i] = static_cast<int>(high - low + 1);
            weights.resize(weights.size() + static_cast<std::size_t>(count[i]), 0.0f);
            for (const auto& [at, w] : part) {
                weights[static_cast<std::size_t>(offset[i] + (at - low))] += static_cast<float>(w);
            }
            widest = std::max(widest, count[i]);
            lowest = std::min(lowest, first[i]);
            highest = std::max(highest, first[i] + count[i] - 1);
        }
    }
};

// The largest number of source pixels a footprint of `k` covers, and so what a disc may read.
int reachOf(double k) {
    if (!(k > 1.0)) {
        return 2;
    }
    return static_cast<int>(std::min(std::ceil(k / 2 + 1), 1e9));
}

// A box grown by `by` (shrunk when negative): rounded corners follow the offset, sharp ones
// (below a pixel, which the coverage takes as sharp) stay sharp.
RoundedBox offsetBox(const RoundedBox& box, double by) {
    RoundedBox out = box;
    out.halfWidth = box.halfWidth + by;
    out.halfHeight = box.halfHeight + by;
    out.corner = box.corner >= 1 ? std::max(0.0, box.corner + by) : 0.0;
    return out;
}

// Corners rounded to less than a pixel are drawn sharp.
double sharpCornerBelowAPixel(double corner) {
    return corner >= 1 ? corner : 0.0;
}

// The figures a lens can take, as its painting asks them of each canvas row: where the row
// meets the figure grown by the reach, the run of pixels it wholly covers, and what it covers
// of each pixel.
struct CircleFigure {
    double cx, cy, m;

    double extentX() const { return m + kReach; }
    double extentY() const { return m + kReach; }
    bool rowReach(double dy, double& xo) const {
        const double reach = m + kReach;
        const double o2 = reach * reach - dy * dy;
        if (o2 < 0) {
            return false;
        }
        xo = std::sqrt(o2);
        return true;
    }
    // The pixels wholly inside the disc: one run, settled pixel by pixel with the test the rim's
    // pixels use. Empty (innerLeft > innerRight) when there is none.
    void innerRun(double dy, i64 from, i64 to, i64& innerLeft, i64& innerRight) const {
        const double inner = m - kReach;
        const double inner2 = inner > 0 ? inner * inner : -1;
        const auto within = [&](i64 x) {
            const double dx = static_cast<double>(x) - cx;
            return dx * dx + dy * dy <= inner2;
        };
        innerLeft = to + 1;
        innerRight = to;
        if (inner2 - dy * dy > 0) {
            const double h = std::sqrt(inner2 - dy * dy);
            innerLeft = std::max(from, static_cast<i64>(std::ceil(cx - h)));
            innerRight = std::min(to, static_cast<i64>(std::floor(cx + h)));
            while (innerLeft <= innerRight && !within(innerLeft)) {
                ++innerLeft;
            }
            while (innerRight >= innerLeft && !within(innerRight)) {
                --innerRight;
            }
            if (innerLeft > innerRight) {
                innerLeft = to + 1;
                innerRight = to;
            } else {
                while (innerLeft - 1 >= from && within(innerLeft - 1)) {
                    --innerLeft;
                }
                while (innerRight + 1 <= to && within(innerRight + 1)) {
                    ++innerRight;
                }
            }
        }
    }
    double coverage(double dx, double dy) const {
        const double d = std::sqrt(dx * dx + dy * dy);
        return edgeCoverage(m - d, d > 0 ? dx / d : 1.0, d > 0 ? dy / d : 0.0);
    }
};

struct BoxFigure {
    RoundedBox box;
    double cx, cy;

    explicit BoxFigure(const RoundedBox& b) : box(b), cx(b.cx), cy(b.cy) {}
    double extentX() const { return box.halfWidth + kReach; }
    double extentY() const { return box.halfHeight + kReach; }
    bool rowReach(double dy, double& xo) const {
        const RoundedBox grown = offsetBox(box, kReach);
        xo = boxRowHalf(grown.halfWidth, grown.halfHeight, box.corner + kReach, dy);
        return xo >= 0;
    }
    void innerRun(double dy, i64 from, i64 to, i64& innerLeft, i64& innerRight) const {
        const RoundedBox shrunk = offsetBox(box, -kReach);
        const double h = boxRowHalf(shrunk.halfWidth, shrunk.halfHeight, shrunk.corner, dy);
        innerLeft = to + 1;
        innerRight = to;
        if (h >= 0) {
            innerLeft = std::max(from, static_cast<i64>(std::ceil(cx - h)));
            innerRight = std::min(to, static_cast<i64>(std::floor(cx + h)));
        }
    }
    double coverage(double dx, double dy) const { return boxCoverage(box, dx, dy); }
};

}  // namespace

double boxRowHalf(double a, double b, double c, double dy) {
    dy = std::fabs(dy);
    if (!(a > 0) || !(b > 0) || dy > b) {
        return -1;
    }
    c = std::clamp(c, 0.0, std::min(a, b));
    const double q = dy - (b - c);
    if (q <= 0) {
        return a;
    }
    return a - c + std::sqrt(std::max(0.0, c * c - q * q));
}

double boxCoverage(const RoundedBox& box, double dx, double dy) {
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    const double c =
        std::min(sharpCornerBelowAPixel(box.corner), std::min(box.halfWidth, box.halfHeight));
    const double qx = ax - (box.halfWidth - c);
    const double qy = ay - (box.halfHeight - c);
    if (c > 0 && qx > 0 && qy > 0) {
        const double d = std::sqrt(qx * qx + qy * qy);
        return edgeCoverage(c - d, qx / d, qy / d);
    }
    // Along the straight sides, and at sharp corners, the two sides' coverages multiply.
    return std::clamp(0.5 + box.halfWidth - ax, 0.0, 1.0) *
           std::clamp(0.5 + box.halfHeight - ay, 0.0, 1.0);
}

void boxOutline(Canvas& canvas, const RoundedBox& boxIn, double width, QRgb ink) {
    RoundedBox box = boxIn;
    box.cx = clampCoord(box.cx);
    box.cy = clampCoord(box.cy);
    box.halfWidth = std::fabs(clampCoord(box.halfWidth));
    box.halfHeight = std::fabs(clampCoord(box.halfHeight));
    box.corner = std::clamp(box.corner, 0.0, std::min(box.halfWidth, box.halfHeight));
    const Rect clip = canvas.clip();
    if (clip.isEmpty() || !(width > 0)) {
        return;
    }
    const RoundedBox outer = offsetBox(box, width / 2);
    const RoundedBox inner = offsetBox(box, -width / 2);
    const bool hollow = inner.halfWidth > 0 && inner.halfHeight > 0;
    const RoundedBox reachOut = offsetBox(outer, kReach);
    const RoundedBox reachIn = offsetBox(inner, -kReach);
    i64 top, bottom;
    if (!span(box.cy - reachOut.halfHeight, box.cy + reachOut.halfHeight, clip.top, clip.bottom - 1,
              top, bottom)) {
        return;
    }
    const auto coverage = [&](double dx, double dy) {
        const double in = hollow ? boxCoverage(inner, dx, dy) : 0.0;
        return std::max(0.0, boxCoverage(outer, dx, dy) - in);
    };
    for (i64 y = top; y <= bottom; ++y) {
        const double dy = static_cast<double>(y) - box.cy;
        // The reach grows sharp corners round: every pixel the stroke touches lies within it.
        const double xo =
            boxRowHalf(reachOut.halfWidth, reachOut.halfHeight, outer.corner + kReach, dy);
        if (xo < 0) {
            continue;
        }
        const double xi =
            hollow ? boxRowHalf(reachIn.halfWidth, reachIn.halfHeight, reachIn.corner, dy) : -1;
        const auto paint = [&](double lo, double hi) {
            i64 left, right;
            if (span(lo, hi, clip.left, clip.right - 1, left, right)) {
                paintRun(canvas, y, left, right, ink,
                         [&](i64 x) { return coverage(static_cast<double>(x) - box.cx, dy); });
            }
        };
        if (xi <= 0) {
            paint(box.cx - xo, box.cx + xo);
        } else {
            paint(box.cx - xo, box.cx - xi);
            paint(box.cx + xi, box.cx + xo);
        }
    }
}

bool isTransparentPixel(QRgb pixel) {
    return (pixel & 0x00FFFFFFu) == kTransparentKey;
}

int filterReach(const DiscPicture& picture) {
    return std::max(reachOf(std::fabs(picture.du)), reachOf(std::fabs(picture.dv)));
}

double edgeCoverage(double inside, double nx, double ny) {
    double a = std::fabs(nx);
    double b = std::fabs(ny);
    if (a < b) {
        std::swap(a, b);
    }
    const double half = (a + b) / 2;
    if (inside >= half) {
        return 1;
    }
    if (inside <= -half) {
        return 0;
    }
    if (b < 1e-9 || std::fabs(inside) <= (a - b) / 2) {
        return std::clamp(0.5 + inside / a, 0.0, 1.0);
    }
    if (inside > 0) {
        const double e = half - inside;
        return 1 - e * e / (2 * a * b);
    }
    const double e = half + inside;
    return e * e / (2 * a * b);
}

void ring(Canvas& canvas, double cx, double cy, double radius, double width, QRgb ink) {
    cx = clampCoord(cx);
    cy = clampCoord(cy);
    // A negative radius draws as its size, as the exact outline's reversed box does.
    radius = std::fabs(clampCoord(radius));
    const Rect clip = canvas.clip();
    if (clip.isEmpty() || !(width > 0)) {
        return;
    }
    const double outer = radius + width / 2;
    const double inner = radius - width / 2;
    const double reachOut = outer + kReach;
    const double reachIn = inner - kReach;
    i64 top, bottom;
    if (!span(cy - reachOut, cy + reachOut, clip.top, clip.bottom - 1, top, bottom)) {
        return;
    }
    const auto coverage = [&](double dx, double dy) {
        const double d = std::sqrt(dx * dx + dy * dy);
        const double nx = d > 0 ? dx / d : 1.0;
        const double ny = d > 0 ? dy / d : 0.0;
        const double in = inner > 0 ? edgeCoverage(inner - d, nx, ny) : 0.0;
        return edgeCoverage(outer - d, nx, ny) - in;
    };
    for (i64 y = top; y <= bottom; ++y) {
        const double dy = static_cast<double>(y) - cy;
        const double o2 = reachOut * reachOut - dy * dy;
        if (o2 < 0) {
            continue;
        }
        const double xo = std::sqrt(o2);
        const double i2 = reachIn > 0 ? reachIn * reachIn - dy * dy : -1;
        const auto paint = [&](double lo, double hi) {
            i64 left, right;
            if (span(lo, hi, clip.left, clip.right - 1, left, right)) {
                paintRun(canvas, y, left, right, ink,
                         [&](i64 x) { return coverage(static_cast<double>(x) - cx, dy); });
            }
        };
        if (i2 <= 0) {
            paint(cx - xo, cx + xo);
        } else {
            const double xi = std::sqrt(i2);
            paint(cx - xo, cx - xi);
            paint(cx + xi, cx + xo);
        }
    }
}

void segment(Canvas& canvas, double x0, double y0, double x1, double y1, double width, QRgb ink) {
    x0 = clampCoord(x0);
    y0 = clampCoord(y0);
    x1 = clampCoord(x1);
    y1 = clampCoord(y1);
    const Rect clip = canvas.clip();
    if (clip.isEmpty() || !(width > 0)) {
        return;
    }
    const double half = width / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = length > 0 ? dx / length : 1.0;
    const double uy = length > 0 ? dy / length : 0.0;
    const double reach = half + kReach;
    i64 top, bottom;
    if (!span(std::min(y0, y1) - reach, std::max(y0, y1) + reach, clip.top, clip.bottom - 1, top,
              bottom)) {
        return;
    }
    const auto coverage = [&](double px, double py) {
        const double rx = px - x0;
        const double ry = py - y0;
        const double along = rx * ux + ry * uy;
        if (along >= 0 && along <= length) {
            const double across = ry * ux - rx * uy;  // along the normal (-uy, ux)
            return edgeCoverage(half - across, -uy, ux) - edgeCoverage(-half - across, -uy, ux);
        }
        const double ex = along < 0 ? rx : px - x1;
        const double ey = along < 0 ? ry : py - y1;
        const double d = std::sqrt(ex * ex + ey * ey);
        return edgeCoverage(half - d, d > 0 ? ex / d : 1.0, d > 0 ? ey / d : 0.0);
    };
    for (i64 y = top; y <= bottom; ++y) {
        const double fy = static_cast<double>(y);
        // The row meets the capsule grown by the reach in one run.
        double lo = 0;
        double hi = 0;
        if (!platform::capsuleRowSpan(x0, y0, x1, y1, reach, fy, lo, hi)) {
            continue;
        }
        i64 left, right;
        if (span(lo, hi, clip.left, clip.right - 1, left, right)) {
            paintRun(canvas, y, left, right, ink,
                     [&](i64 x) { return coverage(static_cast<double>(x), fy); });
        }
    }
}

namespace {

// A lens of either figure: its rim anti-aliased, its inside showing `picture` resampled.
template <typename Figure>
void paintLens(Canvas& canvas, const Figure& figure, const DiscPicture& picture) {
    const double cx = figure.cx;
    const double cy = figure.cy;
    const Rect clip = canvas.clip();
    const QImage& source = *picture.source;
    i64 top, bottom, left, right;
    if (!span(cy - figure.extentY(), cy + figure.extentY(), clip.top, clip.bottom - 1, top,
              bottom) ||
        !span(cx - figure.extentX(), cx + figure.extentX(), clip.left, clip.right - 1, left,
              right)) {
        return;
    }
    // The columns the rows of this part of the disc reach, which near its top and bottom are
    // fewer than the disc is wide.
    i64 reachedLeft = right + 1;
    i64 reachedRight = left - 1;
    for (i64 y = top; y <= bottom; ++y) {
        const double dy = static_cast<double>(y) - cy;
        double xo = 0;
        i64 from, to;
        if (figure.rowReach(dy, xo) && span(cx - xo, cx + xo, left, right, from, to)) {
            reachedLeft = std::min(reachedLeft, from);
            reachedRight = std::max(reachedRight, to);
        }
    }
    if (reachedLeft > reachedRight) {
        return;
    }
    left = reachedLeft;
    right = reachedRight;
    const Taps columns(left, right, picture.u0, picture.du, source.width(), picture.nearest);
    const Taps rows(top, bottom, picture.v0, picture.dv, source.height(), picture.nearest);
    const i64 width = right - left + 1;
    const i64 sourceWidth = source.width();
    const i64 sourceHeight = source.height();

    // The source columns the taps read, premultiplied by their opacity, for one source row.
    const i64 firstColumn = columns.lowest;
    const i64 columnCount = columns.highest - columns.lowest + 1;
    std::vector<float> sourceRow(static_cast<std::size_t>(columnCount) * 4);
    const auto loadSourceRow = [&](i64 sy) {
        const bool beyond = sy < 0 || sy >= sourceHeight;
        if (beyond && !picture.repeatEdges) {
            for (i64 i = 0; i < columnCount; ++i) {
                float* to = &sourceRow[static_cast<std::size_t>(i) * 4];
                to[0] = to[1] = to[2] = 0;
                to[3] = 255;
            }
            return;
        }
        const i64 row = std::clamp<i64>(sy, 0, sourceHeight - 1);
        const auto* from =
            reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(row)));
        for (i64 i = 0; i < columnCount; ++i) {
            i64 sx = firstColumn + i;
            float* to = &sourceRow[static_cast<std::size_t>(i) * 4];
            if (sx < 0 || sx >= sourceWidth) {
                if (!picture.repeatEdges) {
                    to[0] = to[1] = to[2] = 0;
                    to[3] = 255;
                    continue;
                }
                sx = std::clamp<i64>(sx, 0, sourceWidth - 1);
            }
            const Float4 v = sourcePixel(from[sx]);
            std::memcpy(to, &v, sizeof v);
        }
    };

    // Source rows filtered along the row, for the visible columns, kept in a ring: the rows that
    // successive canvas rows read only move down.
    const int slotCount = std::max(rows.widest, 1);
    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4;
    std::vector<float> ring(rowFloats * static_cast<std::size_t>(slotCount));
    std::vector<i64> held(static_cast<std::size_t>(slotCount), std::numeric_limits<i64>::min());
    const auto filteredRow = [&](i64 sy) -> const float* {
        const auto slot = static_cast<std::size_t>(((sy % slotCount) + slotCount) % slotCount);
        float* out = ring.data() + slot * rowFloats;
        if (held[slot] == sy) {
            return out;
        }
        held[slot] = sy;
        loadSourceRow(sy);
        for (i64 i = 0; i < width; ++i) {
            const float* w = columns.weights.data() + columns.offset[static_cast<std::size_t>(i)];
            const float* s =
                sourceRow.data() + (columns.first[static_cast<std::size_t>(i)] - firstColumn) * 4;
            float* o = out + i * 4;
            const int n = columns.count[static_cast<std::size_t>(i)];
            if (n == 4) {
                const Float4 v =
                    w[0] * load(s) + w[1] * load(s + 4) + w[2] * load(s + 8) + w[3] * load(s + 12);
                std::memcpy(o, &v, sizeof v);
                continue;
            }
            float b = 0, g = 0, r = 0, a = 0;
            for (int j = 0; j < n; ++j) {
                b += w[j] * s[0];
                g += w[j] * s[1];
                r += w[j] * s[2];
                a += w[j] * s[3];
                s += 4;
            }
            o[0] = b;
            o[1] = g;
            o[2] = r;
            o[3] = a;
        }
        return out;
    };

    std::vector<const float*> tapRows(static_cast<std::size_t>(slotCount));
    for (i64 y = top; y <= bottom; ++y) {
        const double dy = static_cast<double>(y) - cy;
        double xo = 0;
        if (!figure.rowReach(dy, xo)) {
            continue;
        }
        i64 from, to;
        if (!span(cx - xo, cx + xo, left, right, from, to)) {
            continue;
        }
        const std::size_t r = static_cast<std::size_t>(y - top);
        const float* w = rows.weights.data() + rows.offset[r];
        const int n = rows.count[r];
        for (int j = 0; j < n; ++j) {
            tapRows[static_cast<std::size_t>(j)] = filteredRow(rows.first[r] + j);
        }
        // The filtered pixel of column x: the rows' values weighted, in the same order for
        // every pixel, whichever loop asks.
        const auto pixelOf = [&](i64 x) {
            const std::size_t o = static_cast<std::size_t>(x - left) * 4;
            Float4 sum = w[0] * load(tapRows[0] + o);
            for (int j = 1; j < n; ++j) {
                sum += w[j] * load(tapRows[static_cast<std::size_t>(j)] + o);
            }
            return sum;
        };
        const auto pixelOf4 = [&](i64 x) {
            const std::size_t o = static_cast<std::size_t>(x - left) * 4;
            Float4 sum = w[0] * load(tapRows[0] + o);
            sum += w[1] * load(tapRows[1] + o);
            sum += w[2] * load(tapRows[2] + o);
            sum += w[3] * load(tapRows[3] + o);
            return sum;
        };
        QRgb* line = canvas.scanLine(y) - canvas.originX();
        i64 innerLeft, innerRight;
        figure.innerRun(dy, from, to, innerLeft, innerRight);
        const auto rim = [&](i64 first, i64 last) {
            for (i64 x = first; x <= last; ++x) {
                const double c = figure.coverage(static_cast<double>(x) - cx, dy);
                if (c > 0) {
                    const Float4 p = pixelOf(x);
                    line[x] = c >= 1 && p[3] > kOpaque ? opaquePixel(p) : blend(line[x], p, c);
                }
            }
        };
        // Weights sum to 1 up to float rounding: an opaque sum is made exactly opaque, so that
        // nothing of what lay under it shows.
        const auto whole = [&](auto&& pixel) {
            for (i64 x = innerLeft; x <= innerRight; ++x) {
                const Float4 p = pixel(x);
                line[x] = p[3] > kOpaque ? opaquePixel(p) : blend(line[x], p, 1.0);
            }
        };
        rim(from, std::min(innerLeft - 1, to));
        if (n == 4) {
            whole(pixelOf4);
        } else {
            whole(pixelOf);
        }
        rim(std::max(innerRight + 1, innerLeft), to);
    }
}

}  // namespace

void disc(Canvas& canvas, double cx, double cy, double m, const DiscPicture& picture) {
    m = clampCoord(m);
    if (!(m > 0) || picture.source->width() <= 0 || picture.source->height() <= 0) {
        return;
    }
    paintLens(canvas, CircleFigure{clampCoord(cx), clampCoord(cy), m}, picture);
}

void boxLens(Canvas& canvas, const RoundedBox& box, const DiscPicture& picture) {
    RoundedBox held = box;
    held.cx = clampCoord(box.cx);
    held.cy = clampCoord(box.cy);
    held.halfWidth = clampCoord(box.halfWidth);
    held.halfHeight = clampCoord(box.halfHeight);
    held.corner =
        std::clamp(box.corner, 0.0, std::max(0.0, std::min(held.halfWidth, held.halfHeight)));
    if (!(held.halfWidth > 0) || !(held.halfHeight > 0) || picture.source->width() <= 0 ||
        picture.source->height() <= 0) {
        return;
    }
    paintLens(canvas, BoxFigure(held), picture);
}

}  // namespace lupora::render::smooth
