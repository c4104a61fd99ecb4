#include "app/PictureView.h"

#include "platform/Rounding.h"
#include "platform/Workers.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lupora::app {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    // Every pixel of a paint's region is drawn here, background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(kDesignedSize, kDesignedSize);
}

int PictureView::deviceWidth() const {
    return deviceSize().width();
}
int PictureView::deviceHeight() const {
    return deviceSize().height();
}

void PictureView::setDeviceWidth(int width) {
    width_ = std::max(width, 0);
    fitLogicalSize();
}

void PictureView::setDeviceHeight(int height) {
    height_ = std::max(height, 0);
    fitLogicalSize();
}

void PictureView::paintNow() {
    repaint();
}

platform::Canvas& PictureView::canvas() {
    if (canvas_ == nullptr) {
        throw std::logic_error("La vue ne se dessine que pendant sa peinture");
    }
    return *canvas_;
}

DeviceGrid PictureView::grid() const {
    DeviceGrid grid;
    grid.ratio = devicePixelRatio();
    grid.origin = QPointF(mapTo(window(), QPoint(0, 0))) * grid.ratio;
    return grid;
}

QSize PictureView::deviceSize() const {
    const auto designed = [this] {
        return static_cast<int>(platform::rnd(kDesignedSize * devicePixelRatio()));
    };
    return {width_ ? *width_ : designed(), height_ ? *height_ : designed()};
}

void PictureView::fitLogicalSize() {
    const DeviceGrid g = grid();
    const auto logical = [&g](const std::optional<int>& device) {
        return device ? std::min(g.logicalExtent(*device), QWIDGETSIZE_MAX) : kDesignedSize;
    };
    resize(logical(width_), logical(height_));
}

bool PictureView::event(QEvent* event) {
    // Another screen can mean another ratio: the device size stays, the logical one follows.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) {
        fitLogicalSize();
    }
    return QWidget::event(event);
}

void PictureView::paintEvent(QPaintEvent* event) {
    const DeviceGrid g = grid();
    const QRect region = g.deviceRect(event->rect());
    if (region.isEmpty()) {
        return;
    }
    QPainter painter(this);
    QImage target = windowPixels(painter, *event, region);
    const bool direct = !target.isNull();
    paintedInPlace_ = direct;
    if (!direct) {
        if (buffer_.width() < region.width() || buffer_.height() < region.height()) {
            buffer_ = QImage(std::max(buffer_.width(), region.width()),
                             std::max(buffer_.height(), region.height()), QImage::Format_RGB32);
            if (buffer_.isNull()) {
                return;
            }
        }
        target = QImage(buffer_.bits(), region.width(), region.height(), buffer_.bytesPerLine(),
                        QImage::Format_RGB32);
    }
    const QRect drawable = region.intersected(QRect(QPoint(0, 0), deviceSize()));
    // What the scene leaves undrawn shows the view's surroundings, as for a control that has
    // no background of its own; what it covers in full needs none.
    const QRect covered = onCompose && onOpaqueArea
                              ? onOpaqueArea().intersected(drawable).translated(-region.topLeft())
                              : QRect();
    const QRgb background = palette().color(backgroundRole()).rgb();
    for (int y = 0; y < region.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (y < covered.top() || y > covered.bottom()) {
            std::fill(row, row + region.width(), background);
            continue;
        }
        std::fill(row, row + covered.left(), background);
        std::fill(row + covered.right() + 1, row + region.width(), background);
    }
    const std::exception_ptr failure = compose(target, region, drawable, covered, background);

    if (!direct) {
        painter.scale(1.0 / g.ratio, 1.0 / g.ratio);
        painter.translate(-g.offset());
        painter.drawImage(region.topLeft(), buffer_, QRect(QPoint(0, 0), region.size()));
    }
    painter.end();
    if (failure && onPaintFailure) {
        onPaintFailure(failure);
    } else if (!failure && onPainted) {
        onPainted();
    }
}

// The window's own pixels under `region`, as a picture sharing their memory, so that the scene
// is drawn where the window shows it with no copy in between. That takes a window kept as a
// 32-bit picture, device pixels that are whole logical ones scaled by a whole ratio, and a
// paint of one rectangle (else something covers part of the view); otherwise a null picture,
// and the paint goes through the view's own buffer.
QImage PictureView::windowPixels(QPainter& painter, const QPaintEvent& event,
                                 const QRect& region) const {
    const QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        event.region().rectCount() != 1) {
        return {};
    }
    const auto* window = static_cast<const QImage*>(device);
    if (window->format() != QImage::Format_RGB32 &&
        window->format() != QImage::Format_ARGB32_Premultiplied) {
        return {};
    }
    const QTransform place = painter.deviceTransform();
    const qreal ratio = devicePixelRatio();
    const auto whole = [](qreal v) { return v == std::floor(v); };
    if (place.type() > QTransform::TxScale || place.m11() != ratio || place.m22() != ratio ||
        !whole(ratio) || !whole(place.dx()) || !whole(place.dy())) {
        return {};
    }
    const QRect there =
        region.translated(static_cast<int>(place.dx()), static_cast<int>(place.dy()));
    if (!window->rect().contains(there)) {
        return {};
    }
    // The painter has the window's picture to itself for this paint; reading its bits without
    // asking for a copy of its own keeps the one both draw on.
    auto* first = const_cast<uchar*>(window->constBits()) +
                  qsizetype{there.top()} * window->bytesPerLine() + qsizetype{there.left()} * 4;
    return QImage(first, there.width(), there.height(), window->bytesPerLine(),
                  QImage::Format_RGB32);
}

std::exception_ptr PictureView::compose(QImage& target, const QRect& region, const QRect& drawable,
                                        const QRect& covered, QRgb background) {
    platform::Canvas canvas(target, region.left(), region.top());
    canvas.setClip(drawable.isEmpty()
                       ? platform::Rect{}
                       : platform::Rect{drawable.left(), drawable.top(), drawable.right() + 1,
                                        drawable.bottom() + 1});
    canvas.pen = pen_;
    canvas.brush = brush_;
    canvas_ = &canvas;
    std::exception_ptr failure;
    try {
        if (onPaint) {
            onPaint();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    canvas_ = nullptr;
    pen_ = canvas.pen;
    brush_ = canvas.brush;
    if (failure) {
        // The scene will not be drawn: what it would have covered shows the surroundings too.
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
            std::fill(row + covered.left(), row + covered.right() + 1, background);
        }
    } else if (onCompose && !drawable.isEmpty()) {
        failure = composeInBands(target, region, drawable);
    }
    return failure;
}

// The drawable part cut across into bands of whole rows, one per core; each band is drawn on
// a picture of its own over the buffer's rows, so that no two threads touch one QImage.
std::exception_ptr PictureView::composeInBands(QImage& target, const QRect& region,
                                               const QRect& drawable) {
    // Below this many pixels a band is not worth a thread.
    constexpr qint64 kLeastBandPixels = 64 * 1024;
    const qint64 pixels = qint64{drawable.width()} * drawable.height();
    const int cores = static_cast<int>(platform::workerThreads()) + 1;
    const int bands = static_cast<int>(
        std::clamp<qint64>(pixels / kLeastBandPixels, 1, std::min(cores, drawable.height())));

    struct Band {
        int top = 0;
        int bottom = 0;
        QImage rows;
        std::exception_ptr failure;
        platform::PenState pen;
        platform::BrushState brush;
    };
    std::vector<Band> work(static_cast<std::size_t>(bands));
    const auto draw = [&](int index) {
        Band& band = work[static_cast<std::size_t>(index)];
        platform::Canvas canvas(band.rows, region.left(), band.top);
        canvas.setClip({drawable.left(), band.top, drawable.right() + 1, band.bottom});
        canvas.pen = pen_;
        canvas.brush = brush_;
        try {
            onCompose(canvas);
        } catch (...) {
            band.failure = std::current_exception();
        }
        band.pen = canvas.pen;
        band.brush = canvas.brush;
    };
    uchar* const bits = target.bits();
    for (int index = 0; index < bands; ++index) {
        Band& band = work[static_cast<std::size_t>(index)];
        band.top = drawable.top() + drawable.height() * index / bands;
        band.bottom = drawable.top() + drawable.height() * (index + 1) / bands;
        band.rows =
            QImage(bits + qsizetype{band.top - region.top()} * target.bytesPerLine(),
                   region.width(), band.bottom - band.top, target.bytesPerLine(), target.format());
    }
    // On the program's workers: threads started for each paint each kept a heap of their own.
    std::atomic<int> next{0};
    platform::onCores(
        [&] {
            for (int index = next++; index < bands; index = next++) {
                draw(index);
            }
        },
        static_cast<unsigned>(bands - 1));
    // Every band ends with the same pen and brush: the scene leaves them whatever it clips.
    pen_ = work.front().pen;
    brush_ = work.front().brush;
    for (const Band& band : work) {
        if (band.failure) {
            return band.failure;
        }
    }
    return nullptr;
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    const QPoint pixel = grid().devicePixelAt(event->scenePosition());
    // The logical area can reach a fraction of a pixel beyond the device size: not the view.
    if (!QRect(QPoint(0, 0), deviceSize()).contains(pixel) || !onPress) {
        return;
    }
    dragging_ = event->button() == Qt::LeftButton;
    onPress(event->button(), event->modifiers(), pixel.x(), pixel.y());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    dragging_ = false;
    if (onRelease) {
        const QPoint pixel = grid().devicePixelAt(event->scenePosition());
        onRelease(pixel.x(), pixel.y());
    }
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = grid().devicePixelAt(event->scenePosition());
    if (dragging_ && event->buttons().testFlag(Qt::LeftButton)) {
        if (onDrag) {
            onDrag(pixel.x(), pixel.y());
        }
        return;
    }
    if (!QRect(QPoint(0, 0), deviceSize()).contains(pixel)) {
        if (onPointerLeave) {
            onPointerLeave();
        }
        return;
    }
    if (onPointerMove) {
        onPointerMove(event->modifiers(), pixel.x(), pixel.y());
    }
}

void PictureView::leaveEvent(QEvent* event) {
    if (onPointerLeave) {
        onPointerLeave();
    }
    QWidget::leaveEvent(event);
}

}  // namespace lupora::app
