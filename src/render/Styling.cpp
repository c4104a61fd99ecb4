#include "render/Styling.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lupora::render::styling {
namespace {

using i64 = std::int64_t;

double scaled(double ratio, double size) {
    const double value = ratio * size;
    return std::isfinite(value) ? value : 0.0;
}

// The signed distance from (dx, dy), relative to a box's centre, to the box's outline: negative
// inside.
double boxDistance(double a, double b, double c, double dx, double dy) {
    c = std::clamp(c, 0.0, std::min(a, b));
    const double qx = std::fabs(dx) - (a - c);
    const double qy = std::fabs(dy) - (b - c);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - c;
}

// Each channel of an opaque pixel times k / 256, rounded; k within 0..256.
inline QRgb darkened(QRgb pixel, std::uint32_t k) {
    const std::uint32_t redBlue = (((pixel & 0x00FF00FFu) * k + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t green = (((pixel >> 8) & 0x000000FFu) * k + 0x80u) & 0x0000FF00u;
    return 0xFF000000u | redBlue | green;
}

}  // namespace

smooth::RoundedBox calloutBox(const document::Callout& callout, const document::Circle& circle,
                              double ratio) {
    const document::HalfSize half = callout.halfSize(circle);
    return {ratio * circle.centre.x, ratio * circle.centre.y, scaled(ratio, half.width),
            scaled(ratio, half.height), scaled(ratio, callout.cornerRadius(circle))};
}

std::optional<DashPattern> dashPattern(document::Dash dash, int penWidth) {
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
    if (!(perimeter > 0) || !std::isfinite(perimeter)) {
        return pattern;
    }
    const double periods = std::max(1.0, std::round(perimeter / pattern.period()));
    const double stretch = perimeter / (periods * pattern.period());
    return {pattern.on * stretch, pattern.off * stretch};
}

double boxPerimeter(const smooth::RoundedBox& box) {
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
    const double qx = std::fabs(dx) - straightX;
    const double qy = std::fabs(dy) - straightY;
    // The starts of the pieces clockwise from the top's middle: the top's right half, the top
    // right corner, the right side, the bottom right corner, the bottom, and so on.
    const double topRight = straightX;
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
    if (std::fabs(dx) - a > std::fabs(dy) - b) {
        // Nearer a side.
        const double along = std::clamp(dy, -straightY, straightY);
        return dx >= 0 ? right + (along + straightY) : left + (straightY - along);
    }
    const double along = std::clamp(dx, -straightX, straightX);
    if (dy >= 0) {
        return bottom + (straightX - along);
    }
    return along >= 0 ? along : topEnd + (straightX + along);
}

DashGaps::DashGaps(platform::Canvas& canvas, const platform::Rect& area)
    : canvas_(canvas), area_(area.intersected(canvas.clip())) {
    if (area_.isEmpty()) {
        return;
    }
    kept_.resize(static_cast<std::size_t>(area_.width() * area_.height()));
    std::size_t index = 0;
    for (i64 y = area_.top; y < area_.bottom; ++y) {
        const QRgb* line = canvas_.scanLine(y) - canvas_.originX();
        for (i64 x = area_.left; x < area_.right; ++x) {
            kept_[index++] = line[x];
        }
    }
}

void drawShadow(platform::Canvas& canvas, const smooth::RoundedBox& lens, bool skipInside) {
    const double size = std::min(lens.halfWidth, lens.halfHeight);
    if (!(size > 0) || !std::isfinite(size)) {
        return;
    }
    constexpr double kOpacity = 0.45;
    const double offset = std::max(2.0, size / 10);
    const double blur = std::max(3.0, size * 0.3);
    const double cx = lens.cx + offset;
    const double cy = lens.cy + offset;
    const double reach = blur / 2 + 1;
    const platform::Rect area =
        platform::Rect{static_cast<i64>(std::floor(cx - lens.halfWidth - reach)),
                       static_cast<i64>(std::floor(cy - lens.halfHeight - reach)),
                       static_cast<i64>(std::ceil(cx + lens.halfWidth + reach)) + 1,
                       static_cast<i64>(std::ceil(cy + lens.halfHeight + reach)) + 1}
            .intersected(canvas.clip());
    for (i64 y = area.top; y < area.bottom; ++y) {
        QRgb* line = canvas.scanLine(y) - canvas.originX();
        // The run the lens covers wholly, left alone.
        i64 skipLeft = 1;
        i64 skipRight = 0;
        if (skipInside) {
            const double h = smooth::boxRowHalf(lens.halfWidth - 2, lens.halfHeight - 2,
                                                std::max(lens.corner - 2, 0.0),
                                                static_cast<double>(y) - lens.cy);
            if (h >= 0) {
                skipLeft = static_cast<i64>(std::ceil(lens.cx - h));
                skipRight = static_cast<i64>(std::floor(lens.cx + h));
            }
        }
        for (i64 x = area.left; x < area.right; ++x) {
            if (x >= skipLeft && x <= skipRight) {
                x = skipRight;
                continue;
            }
            const double d = boxDistance(lens.halfWidth, lens.halfHeight, lens.corner,
                                         static_cast<double>(x) - cx, static_cast<double>(y) - cy);
            const double t = std::clamp(0.5 - d / blur, 0.0, 1.0);
            if (t <= 0) {
                continue;
            }
            // Smooth at both ends of the ramp.
            const double alpha = kOpacity * t * t * (3 - 2 * t);
            line[x] = darkened(line[x], static_cast<std::uint32_t>(std::lround(256 * (1 - alpha))));
        }
    }
}

void dimOutsideCallouts(platform::Canvas& canvas, const document::Work& work, double ratio,
                        int dimming) {
    if (dimming <= 0) {
        return;
    }
    const auto k =
        static_cast<std::uint32_t>(std::lround(256.0 * (100 - std::min(dimming, 100)) / 100.0));
    std::vector<smooth::RoundedBox> boxes;
    boxes.reserve(2 * work.callouts.size());
    for (const document::Callout& callout : work.callouts) {
        boxes.push_back(calloutBox(callout, callout.detail, ratio));
        boxes.push_back(calloutBox(callout, callout.lens, ratio));
    }
    const platform::Rect& clip = canvas.clip();
    std::vector<std::pair<i64, i64>> kept;
    for (i64 y = clip.top; y < clip.bottom; ++y) {
        kept.clear();
        for (const smooth::RoundedBox& box : boxes) {
            const double h = smooth::boxRowHalf(
                box.halfWidth, box.halfHeight,
                std::clamp(box.corner, 0.0, std::min(box.halfWidth, box.halfHeight)),
                static_cast<double>(y) - box.cy);
            if (h >= 0 && std::isfinite(h)) {
                const double lo = std::max(std::ceil(box.cx - h), static_cast<double>(clip.left));
                const double hi =
                    std::min(std::floor(box.cx + h), static_cast<double>(clip.right - 1));
                if (lo <= hi) {
                    kept.emplace_back(static_cast<i64>(lo), static_cast<i64>(hi));
                }
            }
        }
        std::sort(kept.begin(), kept.end());
        QRgb* line = canvas.scanLine(y) - canvas.originX();
        i64 x = clip.left;
        const auto dimTo = [&](i64 end) {
            for (; x < end; ++x) {
                line[x] = darkened(line[x], k);
            }
        };
        for (const auto& [lo, hi] : kept) {
            dimTo(lo);
            x = std::max(x, hi + 1);
        }
        dimTo(clip.right);
    }
}

}  // namespace lupora::render::styling
