#pragma once

#include "document/Document.h"

#include <QPoint>

class QWheelEvent;

namespace lupora::app {

struct MainWindowControls;

// The zoom of the view and its scrolling: the slider's value in percent, the notches of
// Ctrl+wheel and the zoom keys, each keeping the picture pixel under an anchor where it was.
class ViewZoom {
  public:
    ViewZoom(const document::Document& doc, MainWindowControls& ui);

    int zoom() const;
    // View pixels per picture pixel.
    double ratio() const { return zoom() / 100.0; }

    // The zoom by `steps` notches of 5, keeping the view pixel at `anchor` (logical, in the
    // scrolled area's viewport) over the same picture pixel; zoomTo goes to a zoom, within the
    // slider's range. The slider follows, which sizes the view.
    void zoomBy(int steps, QPoint anchor);
    void zoomTo(int zoom, QPoint anchor);

    // Ctrl+wheel over the view: true when the event was a zoom, taken here.
    bool wheel(const QWheelEvent& event);

    // Sizes the view to the work's picture at the zoom.
    void fitView();

  private:
    const document::Document& doc_;
    MainWindowControls& ui_;
    int wheelAngle_ = 0;  // what Ctrl+wheel turned short of a notch
};

}  // namespace lupora::app
