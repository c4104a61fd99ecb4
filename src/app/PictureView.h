#pragma once

#include "app/ViewGeometry.h"
#include "platform/Canvas.h"

#include <QImage>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QPainter;

namespace lupora::app {

// The view: a control with no content of its own, sized and drawn in device pixels whatever the
// screen's scale, so that at zoom 100 one picture pixel is one screen pixel. Its canvas keeps
// its pen and brush from one paint to the next, and a paint covers only the region the window
// asks for.
class PictureView final : public QWidget {
  public:
    explicit PictureView(QWidget* parent = nullptr);

    // Size in device pixels. Until it is first set the view keeps its designed 105 x 105
    // layout pixels, scaled with the screen like the rest of the window.
    int deviceWidth() const;
    int deviceHeight() const;
    void setDeviceWidth(int width);
    void setDeviceHeight(int height);

    // Paints the view now; the paint has happened when this returns.
    void paintNow();

    // The canvas of the paint in progress, in view device pixels; only valid inside onPaint.
    platform::Canvas& canvas();

    // Called at every paint on the window's thread, with canvas() set to the whole region to
    // paint: draws on it, or gets ready what onCompose will draw. What it throws ends the paint
    // (what was drawn until then is shown) and goes to onPaintFailure once the paint is complete.
    std::function<void()> onPaint;
    // Then, when set, the scene: called for bands of the region at once on every core, each
    // with a canvas of its own clipped to its band, so it may read but not change anything
    // shared. A band's failure ends the paint as onPaint's does.
    std::function<void(platform::Canvas&)> onCompose;
    std::function<void(std::exception_ptr)> onPaintFailure;
    // When set, the part of the view, in device pixels, that onCompose covers in full with
    // opaque pixels: the view's surroundings are laid only around it, not under it.
    std::function<QRect()> onOpaqueArea;
    // After a paint that nothing failed.
    std::function<void()> onPainted;

    // A press in the view: the button, the modifier keys and the device pixel pressed,
    // counted from the view's top-left corner.
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> onPress;

    // The pointer moving over the view, with the modifier keys held then, at a device pixel of
    // it, and leaving it.
    std::function<void(Qt::KeyboardModifiers, int x, int y)> onPointerMove;
    std::function<void()> onPointerLeave;

    // After a left press in the view, until its release: the pointer's moves and the release,
    // at device pixels counted from the view's corner, which may lie outside the view.
    std::function<void(int x, int y)> onDrag;
    std::function<void(int x, int y)> onRelease;

    // How the view's device pixels lie in its window right now.
    DeviceGrid grid() const;

    // Whether the last paint drew straight into the window's own pixels, with no copy: the
    // case at whole screen ratios wherever the window keeps its pixels as a picture.
    bool paintedInPlace() const { return paintedInPlace_; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    static constexpr int kDesignedSize = 105;

    QSize deviceSize() const;
    void fitLogicalSize();
    QImage windowPixels(QPainter& painter, const QPaintEvent& event, const QRect& region) const;
    std::exception_ptr compose(QImage& target, const QRect& region, const QRect& drawable,
                               const QRect& covered, QRgb background);
    std::exception_ptr composeInBands(QImage& target, const QRect& region, const QRect& drawable);

    std::optional<int> width_;
    std::optional<int> height_;
    platform::PenState pen_;
    platform::BrushState brush_;
    platform::Canvas* canvas_ = nullptr;
    bool dragging_ = false;  // a left press was taken and not yet released
    bool paintedInPlace_ = false;
    // Where a paint goes when the window's own pixels cannot take it (windowPixels); reused
    // from paint to paint, only its top-left region part is used.
    QImage buffer_;
};

}  // namespace lupora::app
