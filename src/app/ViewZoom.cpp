#include "app/ViewZoom.h"

#include "app/MainWindowControls.h"
#include "app/PictureView.h"
#include "app/ViewGeometry.h"
#include "app/ZoomField.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace lupora::app {
namespace {

// The zooms above 100 that a notch goes through.
constexpr int kHighSteps[] = {100, 200, 400, 800, 1600};

int viewSide(int zoom, std::int32_t pictureExtent) {
    return static_cast<int>(std::min<std::int64_t>(viewExtent(zoom, pictureExtent), INT_MAX));
}

}  // namespace

int steppedZoom(int zoom, bool up) {
    constexpr int kSliderLeast = 15;
    if (up) {
        if (zoom < 100) {
            return std::min(zoom + 5, 100);
        }
        const int* next = std::upper_bound(std::begin(kHighSteps), std::end(kHighSteps), zoom);
        return next == std::end(kHighSteps) ? ZoomField::kMostZoom : *next;
    }
    if (zoom > 100) {
        const int* next = std::lower_bound(std::begin(kHighSteps), std::end(kHighSteps), zoom);
        return *(next - 1);
    }
    return std::min(zoom, std::max(zoom - 5, kSliderLeast));
}

ViewZoom::ViewZoom(const document::Document& doc, MainWindowControls& ui)
    : doc_(doc), ui_(ui), zoom_(ui.zoomSlider->value()) {
    ui_.zoomField->showZoom(zoom_);
}

void ViewZoom::setZoom(int zoom) {
    zoom_ = zoom;
    {
        // Beyond its range the slider shows its nearest end, which is no move of it.
        const QSignalBlocker quiet(ui_.zoomSlider);
        ui_.zoomSlider->setValue(
            std::clamp(zoom, ui_.zoomSlider->minimum(), ui_.zoomSlider->maximum()));
    }
    ui_.zoomField->showZoom(zoom);
    if (onChanged) {
        onChanged();
    }
}

void ViewZoom::sliderMoved(int value) {
    if (value != zoom_) {
        setZoom(value);
    }
}

void ViewZoom::zoomBy(int steps, QPoint anchor) {
    int zoom = zoom_;
    for (int i = 0; i < std::abs(steps); ++i) {
        zoom = steppedZoom(zoom, steps > 0);
    }
    zoomTo(zoom, anchor);
}

void ViewZoom::zoomTo(int zoom, QPoint anchor) {
    zoom = std::clamp(zoom, ZoomField::kLeastZoom, ZoomField::kMostZoom);
    const int before = zoom_;
    if (zoom == before) {
        return;
    }
    QScrollBar& across = *ui_.scrollArea->horizontalScrollBar();
    QScrollBar& down = *ui_.scrollArea->verticalScrollBar();
    // The point of the view under the anchor, which the new zoom moves by its ratio; the view
    // is then scrolled to bring it back under the anchor.
    const QPointF under = QPointF(anchor - ui_.view->pos());
    const double scale = static_cast<double>(zoom) / before;
    setZoom(zoom);  // sizes the view and repaints it
    across.setValue(static_cast<int>(std::lround(under.x() * scale - anchor.x())));
    down.setValue(static_cast<int>(std::lround(under.y() * scale - anchor.y())));
}

void ViewZoom::fitWindow() {
    const QImage& picture = doc_.work.background;
    if (picture.width() <= 0 || picture.height() <= 0) {
        return;
    }
    // The area without its scroll bars, in device pixels: the view's extent at the zoom is
    // rounded, so the largest whole zoom with zoom x extent / 100 within it fits.
    const QSize room = ui_.scrollArea->maximumViewportSize();
    const qreal dpr = ui_.view->devicePixelRatio();
    const auto fitting = [dpr](int logical, int extent) {
        const auto device = static_cast<std::int64_t>(std::floor(logical * dpr + 1e-6));
        return device * 100 / extent;
    };
    const std::int64_t zoom =
        std::min(fitting(room.width(), picture.width()), fitting(room.height(), picture.height()));
    setZoom(static_cast<int>(
        std::clamp<std::int64_t>(zoom, ZoomField::kLeastZoom, ZoomField::kMostZoom)));
    ui_.scrollArea->horizontalScrollBar()->setValue(0);
    ui_.scrollArea->verticalScrollBar()->setValue(0);
}

bool ViewZoom::wheel(const QWheelEvent& event) {
    if (!event.modifiers().testFlag(Qt::ControlModifier)) {
        return false;
    }
    // A notch of a wheel is 120; touchpads send less, which adds up.
    wheelAngle_ += event.angleDelta().y();
    const int steps = wheelAngle_ / 120;
    wheelAngle_ -= steps * 120;
    if (steps != 0) {
        zoomBy(steps, event.position().toPoint());
    }
    return true;
}

void ViewZoom::fitView() {
    ui_.view->setDeviceHeight(viewSide(zoom(), doc_.work.background.height()));
    ui_.view->setDeviceWidth(viewSide(zoom(), doc_.work.background.width()));
}

}  // namespace lupora::app
