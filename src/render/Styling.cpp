/*
 * Turns callout geometry and spotlight settings into pixel work on the canvas. For dashes, a
 * pattern in pen units is stretched to the outline's perimeter, and DashGaps then puts back the
 * pixels whose position along that outline lands in a gap; the perimeter and the position must
 * describe the same box for the pattern to close. The shadow and the blur go row by row within the
 * canvas's clip. The blur skips the runs that calloutRuns yields, and relies on them being sorted
 * by row and column and kept apart.
 */
#include "render/Styling.h"

#include "platform/Rounding.h"
#include "platform/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lupora::render::styling {
namespace {

using i64 = std::int64_t;

// A product that is infinite or NaN becomes 0, so such a box has no extent and the later tests on
// its half sizes drop it.
double scaled(double ratio, double size) {
    const double value = ratio * size;
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

smooth::RoundedBox calloutBox(const document::Callout& callout, const document::Circle& circle,
                              double ratio) {
    // The half sizes depend on which circle is passed, so the detail and the lens of one callout
    // each need their own call.
    const document::HalfSize half = callout.halfSize(circle);
    return {ratio * circle.centre.x, ratio * circle.centre.y, scaled(ratio, half.width),
            scaled(ratio, half.height), scaled(ratio, callout.cornerRadius(circle))};
}

std::optional<DashPattern> dashPattern(document::Dash dash, int penWidth) {
    // For a pen of 4 the unit is 4, so dashes are 12 on and 8 off; a pen of 1 is treated as 2,
    // giving 6 and 4.
    const double unit = std::max(penWidth, 2);
    switch (dash) {
        case document::Dash::Dashed:
            return DashPattern{3 * unit, 2 * unit};
        case document::Dash::Dotted:
            return DashPattern{unit, unit};
        case document::Dash::Solid:
            break;
    }
    return std::nullopt;
}

DashPattern fittedTo(const DashPattern& pattern, double perimeter) {
    // Written as a negation so that a NaN perimeter is caught along with zero and negative ones;
    // the pattern then comes back unstretched.
    if (!(perimeter > 0) || !std::isfinite(perimeter)) {
        return pattern;
    }
    // At least one period is kept, which also avoids dividing by zero below. With a period of 20
    // and a perimeter of 207, 10.35 rounds to 10 periods and the stretch is 1.035, so 12 on and 8
    // off become 12.42 and 8.28.
    const double periods = std::max(1.0, std::round(perimeter / pattern.period()));
    const double stretch = perimeter / (periods * pattern.period());
    return {pattern.on * stretch, pattern.off * stretch};
}

double boxPerimeter(const smooth::RoundedBox& box) {
    // The same clamp as in boxPosition, so that the two agree on the outline's length. A box of 50
    // x 30 with corner 10 gives 160 + 80 + 62.8 = 302.8; a circle has no straight parts left and
    // gives 2 pi c.
    const double c = std::clamp(box.corner, 0.0, std::min(box.halfWidth, box.halfHeight));
    return 4 * (box.halfWidth - c) + 4 * (box.halfHeight - c) + 2 * std::numbers::pi * c;
}

double boxPosition(const smooth::RoundedBox& box, double x, double y) {
    const double a = box.halfWidth;
    const double b = box.halfHeight;
    const double c = std::clamp(box.corner, 0.0, std::min(a, b));
    const double straightX = a - c;  // half the length of the top side's straight part
    const double straightY = b - c;
    const double arc = std::numbers::pi / 2 * c;
    const double dx = x - box.cx;
    const double dy = y - box.cy;
    // Both offsets are positive only beyond the straight parts in both directions, which is where
    // a rounded corner lies.
    const double qx = std::fabs(dx) - straightX;
    const double qy = std::fabs(dy) - straightY;
    // The starts of the pieces clockwise from the top's middle: the top's right half, the top
    // right corner, the right side, the bottom right corner, the bottom, and so on.
    const double topRight = straightX;
    // Each start is the previous one plus the length of that piece. For 50 x 30 with corner 10:
    // the right side starts at 55.7, the bottom at 111.4, the left side at 207.1, and the top's
    // left half runs from 262.8 to the perimeter, 302.8.
    const double right = topRight + arc;
    const double bottomRight = right + 2 * straightY;
    const double bottom = bottomRight + arc;
    const double bottomLeft = bottom + 2 * straightX;
    const double left = bottomLeft + arc;
    const double topLeft = left + 2 * straightY;
    const double topEnd = topLeft + arc;
    if (qx > 0 && qy > 0 && c > 0) {
        // In a corner: the angle around its centre, clockwise from the corner's start.
        const double angle = std::atan2(qy, qx);  // 0 along the side, pi / 2 along the top
        // Positions must grow clockwise, but the angle is measured from the horizontal using
        // absolute offsets. It therefore falls along the top right and bottom left corners, where
        // it is taken from pi / 2, and grows along the other two.
        if (dx >= 0 && dy < 0) {
            return topRight + c * (std::numbers::pi / 2 - angle);
        }
        if (dx >= 0) {
            return bottomRight + c * angle;
        }
        if (dy >= 0) {
            return bottomLeft + c * (std::numbers::pi / 2 - angle);
        }
        return topLeft + c * angle;
    }
    // Compares how far the point lies beyond each pair of sides; inside the box both values are
    // negative and the greater one marks the nearer side. Clamping then holds the position within
    // that side's straight part.
    if (std::fabs(dx) - a > std::fabs(dy) - b) {
        // Nearer a side.
        const double along = std::clamp(dy, -straightY, straightY);
        return dx >= 0 ? right + (along + straightY) : left + (straightY - along);
    }
    const double along = std::clamp(dx, -straightX, straightX);
    if (dy >= 0) {
        return bottom + (straightX - along);
    }
    // The top is split at its middle: the right half starts at 0, while the left half comes last
    // and runs up to the full perimeter.
    return along >= 0 ? along : topEnd + (straightX + along);
}

DashGaps::DashGaps(platform::Canvas& canvas, const platform::Rect& area)
    : canvas_(canvas), area_(area.intersected(canvas.clip())) {
    if (area_.isEmpty()) {
        return;
    }
    // One value per pixel, row after row. restore() walks the area in the same order with a single
    // running index, so the two loops must stay alike. The object has to be built before the
    // figure is drawn, or the gaps would get the figure's own pixels back.
    kept_.resize(static_cast<std::size_t>(area_.width() * area_.height()));
    std::size_t index = 0;
    for (i64 y = area_.top; y < area_.bottom; ++y) {
        const QRgb* line = canvas_.scanLine(y) - canvas_.originX();
        for (i64 x = area_.left; x < area_.right; ++x) {
            kept_[index++] = line[x];
        }
    }
}

// What a row of a shadow needs: the shadow's centre column, the row's offset beyond the straight
// part of the box's sides (qy), the half width of the straight part of the top side, the corner,
// and one over the blur.
struct ShadowRow {
    float cx;
    float qy;
    float straight;
    float corner;
    float inverseBlur;
};

// The pixels [from, to) of a row darkened by the shadow, without a branch per pixel, so that the
// compiler does several at a time.
LUPORA_AVX2_CLONES void shadowRun(QRgb* line, i64 from, i64 to, ShadowRow row) {
    constexpr float kOpacity = 0.45F;
    const float cx = row.cx;
    const float qy = row.qy;
    const float straight = row.straight;
    const float corner = row.corner;
    const float inverseBlur = row.inverseBlur;
    const float oy = std::max(qy, 0.0F);
    // Callers may pass an empty or reversed run, with `to` at or before `from`; it counts as zero
    // pixels.
    const auto count = static_cast<int>(std::max<i64>(to - from, 0));
    QRgb* pixels = line + from;
    const auto start = static_cast<float>(from);
    for (int i = 0; i < count; ++i) {
        // Plain selections, which the compiler turns into vector ones.
        const float qx = std::fabs(start + static_cast<float>(i) - cx) - straight;
        const float ox = qx > 0 ? qx : 0.0F;
        const float inside = qx > qy ? qx : qy;
        // The signed distance to the rounded outline: the length beyond the straight parts
        // outside, the nearer side's negative offset inside, less the corner radius.
        const float d = std::sqrt(ox * ox + oy * oy) + (inside < 0 ? inside : 0.0F) - corner;
        // The ramp is 1 at half a blur inside the outline, 0.5 on it and 0 at half a blur outside.
        // With a blur of 8 and d = 2 it is 0.25, which smooths to 0.156, an alpha of 0.07 and a
        // keep of 238 out of 256.
        const float ramp = 0.5F - d * inverseBlur;
        const float t = ramp < 0 ? 0.0F : (ramp > 1 ? 1.0F : ramp);
        // Smooth at both ends of the ramp.
        const float alpha = kOpacity * t * t * (3 - 2 * t);
        // Through a signed integer, which processors convert to several at a time.
        const auto keep = static_cast<std::int32_t>(256 * (1 - alpha) + 0.5F);
        pixels[i] = platform::darkenedPixel(pixels[i], static_cast<std::uint32_t>(keep));
    }
}

void drawShadow(platform::Canvas& canvas, const smooth::RoundedBox& lens) {
    const double size = std::min(lens.halfWidth, lens.halfHeight);
    if (!(size > 0) || !std::isfinite(size)) {
        return;
    }
    // Small lenses get the minimum figures. A smaller half extent of 100 gives an offset of 4 and
    // a blur of 12.5, hence a reach of 7.25; one of 20 gives 2 and 3.
    const double offset = std::max(2.0, size / 25);
    const double blur = std::max(3.0, size / 8);
    const double cx = lens.cx + offset;
    const double cy = lens.cy + offset;
    const double reach = blur / 2 + 1;
    const platform::Rect area =
        platform::Rect{static_cast<i64>(std::floor(cx - lens.halfWidth - reach)),
                       static_cast<i64>(std::floor(cy - lens.halfHeight - reach)),
                       static_cast<i64>(std::ceil(cx + lens.halfWidth + reach)) + 1,
                       static_cast<i64>(std::ceil(cy + lens.halfHeight + reach)) + 1}
            .intersected(canvas.clip());
    const double corner = std::clamp(lens.corner, 0.0, std::min(lens.halfWidth, lens.halfHeight));
    for (i64 y = area.top; y < area.bottom; ++y) {
        // The row's reach of the shadow: its shape grown by the blur's outer half.
        const double dy = static_cast<double>(y) - cy;
        const double outer =
            smooth::boxRowHalf(lens.halfWidth + reach, lens.halfHeight + reach, corner + reach, dy);
        // Negated so that a NaN width skips the row as a negative one does.
        if (!(outer >= 0)) {
            continue;
        }
        const i64 first = std::max(area.left, static_cast<i64>(std::floor(cx - outer)));
        const i64 last = std::min(area.right - 1, static_cast<i64>(std::ceil(cx + outer)));
        // The run the lens covers wholly, left alone.
        i64 skipLeft = 1;
        // This initial empty run makes a row that the lens misses split at column 1 without gap or
        // overlap: columns -3 to 9 are darkened as [-3, 1) and [1, 10).
        i64 skipRight = 0;
        {
            // Measured from the lens's own centre, not the shifted one of the shadow. The shape is
            // shrunk by 2 pixels so that the darkening carries on beneath the lens's rim.
            const double h =
                smooth::boxRowHalf(lens.halfWidth - 2, lens.halfHeight - 2,
                                   std::max(corner - 2, 0.0), static_cast<double>(y) - lens.cy);
            if (h >= 0) {
                skipLeft = static_cast<i64>(std::ceil(lens.cx - h));
                skipRight = static_cast<i64>(std::floor(lens.cx + h));
            }
        }
        QRgb* line = canvas.scanLine(y) - canvas.originX();
        const ShadowRow row{static_cast<float>(cx),
                            static_cast<float>(std::fabs(dy) - (lens.halfHeight - corner)),
                            static_cast<float>(lens.halfWidth - corner), static_cast<float>(corner),
                            static_cast<float>(1 / blur)};
        // The two runs must not overlap, since a pixel passed twice would be darkened twice.
        shadowRun(line, first, std::min(last + 1, skipLeft), row);
        shadowRun(line, std::max(first, skipRight + 1), last + 1, row);
    }
}

void blurBackground(platform::Canvas& canvas, const QImage& background, const platform::Rect& dest,
                    int radius, std::uint32_t keep, std::span<const platform::RowRun> asIs) {
    QImage holder;
    const QImage& source = platform::as32Bit(background, holder);
    const platform::Rect area = dest.intersected(canvas.clip());
    const int width = source.width();
    const int height = source.height();
    if (radius <= 0 || width <= 0 || height <= 0 || area.isEmpty()) {
        return;
    }
    const int side = 2 * radius + 1;
    // Rows beyond the picture resolve to its first or last row, so the window always holds `side`
    // rows.
    const auto rowAt = [&](i64 sy) {
        return reinterpret_cast<const QRgb*>(
            source.constScanLine(static_cast<int>(std::clamp<i64>(sy, 0, height - 1))));
    };
    // The sums down each source column of the rows [centre - radius, centre + radius], red,
    // green and blue apart.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 3, 0);
    // A sign of -1 takes a row out: the negative value wraps in unsigned arithmetic and the
    // addition still ends at the right sum.
    const auto addRow = [&](i64 sy, int sign) {
        const QRgb* line = rowAt(sy);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            std::uint32_t* sum = sums.data() + 3 * static_cast<std::size_t>(x);
            sum[0] += static_cast<std::uint32_t>(sign * qRed(pixel));
            sum[1] += static_cast<std::uint32_t>(sign * qGreen(pixel));
            sum[2] += static_cast<std::uint32_t>(sign * qBlue(pixel));
        }
    };
    const bool unscaled = dest.width() == width && dest.height() == height;
    std::vector<QRgb> blurred(static_cast<std::size_t>(width));
    // Carried from one canvas row to the next and only moved forward, which is why the runs must
    // come in row order.
    auto plain = asIs.begin();
    i64 centre = 0;
    bool filled = false;
    const auto area2 = static_cast<std::uint32_t>(side * side);
    for (i64 y = area.top; y < area.bottom; ++y) {
        const i64 sy = std::clamp<i64>(
            unscaled ? y - dest.top
                     : platform::nearestSourceIndex(y - dest.top, dest.height(), height),
            0, height - 1);
        // Sliding costs two row passes per step and refilling costs `side` passes, so a long jump,
        // as when the picture is greatly reduced, starts afresh. When enlarging repeats a source
        // row, the column sums are kept as they are.
        if (!filled || sy < centre || sy - centre > side) {
            std::fill(sums.begin(), sums.end(), 0);
            for (i64 row = sy - radius; row <= sy + radius; ++row) {
                addRow(row, 1);
            }
            filled = true;
        } else {
            // With a radius of 2, moving the centre from 10 to 11 drops row 8 and adds row 13.
            for (; centre < sy; ++centre) {
                addRow(centre - radius, -1);
                addRow(centre + radius + 1, 1);
            }
        }
        centre = sy;
        // Along the row: the sums of `side` columns, the edge columns repeated.
        std::uint32_t red = 0, green = 0, blue = 0;
        const auto column = [&](int x) {
            return sums.data() + 3 * static_cast<std::size_t>(std::clamp(x, 0, width - 1));
        };
        // The window for x = 0; with a radius of 2, column 0 is counted three times, for itself
        // and the two columns left of the picture.
        for (int x = -radius; x <= radius; ++x) {
            red += column(x)[0];
            green += column(x)[1];
            blue += column(x)[2];
        }
        for (int x = 0; x < width; ++x) {
            // Adding half the area rounds to nearest: over 25 pixels, a sum of 1262 gives 50 and
            // 1263 gives 51. The window moves on only after the pixel is stored.
            blurred[static_cast<std::size_t>(x)] =
                qRgb(static_cast<int>((red + area2 / 2) / area2),
                     static_cast<int>((green + area2 / 2) / area2),
                     static_cast<int>((blue + area2 / 2) / area2));
            const std::uint32_t* out = column(x - radius);
            const std::uint32_t* in = column(x + radius + 1);
            red += in[0] - out[0];
            green += in[1] - out[1];
            blue += in[2] - out[2];
        }
        QRgb* line = canvas.scanLine(y) - canvas.originX();
        while (plain != asIs.end() && plain->y < y) {
            ++plain;
        }
        auto each = plain;
        for (i64 x = area.left; x < area.right; ++x) {
            while (each != asIs.end() && each->y == y && each->right < x) {
                ++each;
            }
            // The run's right end is inclusive: for a run of 4 to 9, x jumps from 4 to 9 and the
            // loop's increment resumes at 10.
            if (each != asIs.end() && each->y == y && each->left <= x) {
                x = each->right;
                continue;
            }
            const i64 sx = unscaled
                               ? x - dest.left
                               : platform::nearestSourceIndex(x - dest.left, dest.width(), width);
            line[x] = platform::darkenedPixel(
                blurred[static_cast<std::size_t>(std::clamp<i64>(sx, 0, width - 1))], keep);
        }
    }
}

std::uint32_t spotlightKeep(int dimming) {
    if (dimming <= 0) {
        return 256;
    }
    // A dimming of 35 keeps 166 of 256 (166.4 rounded); 100 or more keeps 0, which leaves black.
    return static_cast<std::uint32_t>(std::lround(256.0 * (100 - std::min(dimming, 100)) / 100.0));
}

std::vector<platform::RowRun> calloutRuns(const document::Work& work, double ratio,
                                          const platform::Rect& clip) {
    std::vector<smooth::RoundedBox> boxes;
    boxes.reserve(2 * work.callouts.size());
    for (const document::Callout& callout : work.callouts) {
        for (const document::Circle* circle : {&callout.detail, &callout.lens}) {
            smooth::RoundedBox box = calloutBox(callout, *circle, ratio);
            box.corner = std::clamp(box.corner, 0.0, std::min(box.halfWidth, box.halfHeight));
            // Drops boxes without extent or wholly above or below the clip, so that the row loop
            // tests only those that can matter.
            if (box.halfWidth > 0 && box.halfHeight > 0 && std::isfinite(box.cy) &&
                box.cy + box.halfHeight >= static_cast<double>(clip.top) &&
                box.cy - box.halfHeight < static_cast<double>(clip.bottom)) {
                boxes.push_back(box);
            }
        }
    }
    std::vector<platform::RowRun> runs;
    std::vector<platform::RowRun> row;
    for (i64 y = clip.top; y < clip.bottom && !boxes.empty(); ++y) {
        row.clear();
        for (const smooth::RoundedBox& box : boxes) {
            const double h = smooth::boxRowHalf(box.halfWidth, box.halfHeight, box.corner,
                                                static_cast<double>(y) - box.cy);
            if (!(h >= 0) || !std::isfinite(h)) {
                continue;
            }
            // Takes the pixels whose centres lie within the row: a centre of 10.5 and a half width
            // of 3.2 give 8 to 13. Limits are applied before the conversion to integers, and a
            // centre that is not finite fails lo <= hi.
            const double lo = std::max(std::ceil(box.cx - h), static_cast<double>(clip.left));
            const double hi = std::min(std::floor(box.cx + h), static_cast<double>(clip.right - 1));
            if (lo <= hi) {
                row.push_back({y, static_cast<i64>(lo), static_cast<i64>(hi)});
            }
        }
        std::sort(row.begin(), row.end(), [](const platform::RowRun& a, const platform::RowRun& b) {
            return a.left < b.left;
        });
        // Marks where this row's runs begin, so that merging never reaches back into the row
        // above.
        const std::size_t first = runs.size();
        for (const platform::RowRun& each : row) {
            // Overlapping and touching runs are joined: 3 to 8 and 9 to 12 become 3 to 12. The
            // maximum keeps the longer end when one run lies inside another.
            if (runs.size() > first && each.left <= runs.back().right + 1) {
                runs.back().right = std::max(runs.back().right, each.right);
            } else {
                runs.push_back(each);
            }
        }
    }
    return runs;
}

}  // namespace lupora::render::styling
