#pragma once

#include <QPointF>
#include <QRect>

#include <cstdint>

namespace lupora::app {

// The view's extent along one axis for a zoom percentage: zoom x extent taken as an integer,
// divided by 100 in floating point and rounded halves to even (a 101-pixel height at zoom 50
// gives 50, 103 gives 52).
std::int64_t viewExtent(int zoom, std::int32_t pictureExtent);

// The view works in device pixels while widgets are placed in logical ones. At a fractional
// ratio the view's logical corner can fall between device pixels; the window system then gives
// the view the device pixels from the rounded corner on, so that is where the view's device
// pixel (0, 0) lies, and everything else counts from there.
struct DeviceGrid {
    qreal ratio = 1.0;  // device pixels per logical pixel
    QPointF origin;     // the view's logical corner in the window, times ratio

    // The window's device pixel that is the view's device pixel (0, 0).
    QPoint firstPixel() const;

    // How far the view's logical corner lies from its device pixel (0, 0), in device pixels
    // (between -0.5 and 0.5); a painter in device units steps back by as much.
    QPointF offset() const;

    // Logical extent that covers `device` pixels.
    int logicalExtent(int device) const;

    // The device pixels of the view that a rectangle of logical view coordinates touches.
    QRect deviceRect(const QRect& logical) const;

    // The device pixel of the view under a point given in logical window coordinates.
    QPoint devicePixelAt(const QPointF& windowPosition) const;
};

}  // namespace lupora::app
