#include "app/ViewZoom.h"

#include "app/MainWindowControls.h"
#include "app/PictureView.h"
#include "app/ViewGeometry.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace lupora::app {
namespace {

int viewSide(int zoom, std::int32_t pictureExtent) {
    return static_cast<int>(std::min<std::int64_t>(viewExtent(zoom, pictureExtent), INT_MAX));
}

}  // namespace

ViewZoom::ViewZoom(const document::Document& doc, MainWindowControls& ui) : doc_(doc), ui_(ui) {}

int ViewZoom::zoom() const {
    return ui_.zoomSlider->value();
}

void ViewZoom::zoomBy(int steps, QPoint anchor) {
    zoomTo(zoom() + 5 * steps, anchor);
}

void ViewZoom::zoomTo(int zoom, QPoint anchor) {
    zoom = std::clamp(zoom, ui_.zoomSlider->minimum(), ui_.zoomSlider->maximum());
    const int before = this->zoom();
    if (zoom == before) {
        return;
    }
    QScrollBar& across = *ui_.scrollArea->horizontalScrollBar();
    QScrollBar& down = *ui_.scrollArea->verticalScrollBar();
    // The point of the view under the anchor, which the new zoom moves by its ratio; the view
    // is then scrolled to bring it back under the anchor.
    const QPointF under = QPointF(anchor - ui_.view->pos());
    const double scale = static_cast<double>(zoom) / before;
    ui_.zoomSlider->setValue(zoom);  // sizes the view and repaints it
    across.setValue(static_cast<int>(std::lround(under.x() * scale - anchor.x())));
    down.setValue(static_cast<int>(std::lround(under.y() * scale - anchor.y())));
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
