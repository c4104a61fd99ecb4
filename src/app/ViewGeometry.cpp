#include "app/ViewGeometry.h"

#include "platform/Rounding.h"

#include <cmath>

namespace lupora::app {
namespace {

// Rounding error of the ratio products must not push a value that is a whole number of device
// pixels to the neighbour below (or above, for extents).
constexpr double kSlack = 1e-6;

int floorInt(double v) {
    return static_cast<int>(std::floor(v + kSlack));
}
int ceilInt(double v) {
    return static_cast<int>(std::ceil(v - kSlack));
}

}  // namespace

std::int64_t viewExtent(int zoom, std::int32_t pictureExtent) {
    const std::int64_t product = static_cast<std::int64_t>(zoom) * pictureExtent;
    return platform::rnd(static_cast<double>(product) / 100.0);
}

int DeviceGrid::logicalExtent(int device) const {
    return ceilInt(device / ratio);
}

QPoint DeviceGrid::firstPixel() const {
    return {floorInt(origin.x() + 0.5), floorInt(origin.y() + 0.5)};
}

QPointF DeviceGrid::offset() const {
    return origin - QPointF(firstPixel());
}

QRect DeviceGrid::deviceRect(const QRect& logical) const {
    const QPointF o = offset();
    const int left = floorInt(logical.left() * ratio + o.x());
    const int top = floorInt(logical.top() * ratio + o.y());
    const int right = ceilInt((logical.right() + 1) * ratio + o.x());
    const int bottom = ceilInt((logical.bottom() + 1) * ratio + o.y());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint DeviceGrid::devicePixelAt(const QPointF& windowPosition) const {
    return QPoint(floorInt(windowPosition.x() * ratio), floorInt(windowPosition.y() * ratio)) -
           firstPixel();
}

}  // namespace lupora::app
