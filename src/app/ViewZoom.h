#pragma once

#include "document/Document.h"

#include <QPoint>

#include <functional>

class QWheelEvent;

namespace lupora::app {

struct MainWindowControls;

// The zoom of the view, in percent, and its scrolling. The slider sets it from 15 to 100 and
// shows the nearest end beyond; the field beside it takes any zoom from 5 to 1600; Ctrl+wheel
// and the zoom keys step it, each keeping the picture pixel under an anchor where it was.
class ViewZoom {
  public:
    ViewZoom(const document::Document& doc, MainWindowControls& ui);

    int zoom() const { return zoom_; }
    // View pixels per picture pixel.
    double ratio() const { return zoom_ / 100.0; }

    // The zoom `steps` notches up (or down, for negative steps), keeping the view pixel at
    // `anchor` (logical, in the scrolled area's viewport) over the same picture pixel (see
    // steppedZoom); zoomTo goes to a zoom, within the field's range.
    void zoomBy(int steps, QPoint anchor);
    void zoomTo(int zoom, QPoint anchor);
    // "Ajuster à la fenêtre": the largest whole zoom in range at which the whole picture fits
    // in the scrolled area without scroll bars, scrolled to its corner.
    void fitWindow();
    // The slider moved, by the user or the program: the zoom is its value. The view keeps its
    // scrolling, as the slider has always left it.
    void sliderMoved(int value);

    // Ctrl+wheel over the view: true when the event was a zoom, taken here.
    bool wheel(const QWheelEvent& event);

    // Sizes the view to the work's picture at the zoom.
    void fitView();

    // After every change of the zoom, once the slider and the field show it: the window sizes
    // the view and repaints it.
    std::function<void()> onChanged;

  private:
    void setZoom(int zoom);

    const document::Document& doc_;
    MainWindowControls& ui_;
    int zoom_;
    int wheelAngle_ = 0;  // what Ctrl+wheel turned short of a notch
};

// One notch of the zoom keys or the wheel from `zoom`, up or down: by 5 from 15 to 100 (never
// below 15 by a step, nor above 100 from below it), and beyond 100 through 200, 400, 800 and
// 1600. A zoom below 15 typed in the field goes up by 5 and no lower; one between the steps
// above 100 goes to the next step either way.
int steppedZoom(int zoom, bool up);

}  // namespace lupora::app
