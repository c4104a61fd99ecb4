#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "render/Composition.h"

#include <QObject>
#include <QRect>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>

namespace lupora::platform {
class Dialogs;
}

namespace lupora::app {

class ViewInput;
class ViewZoom;
struct MainWindowControls;
struct PictureOptions;

// How the view paints: the scene read on the window's thread when a paint begins, then drawn on
// each band of the view's canvas on every core; the step caption follows the entry at each
// paint; a scene that keeps failing is reported once.
class ViewPainter {
  public:
    ViewPainter(const document::Document& doc, MainWindowControls& ui, platform::Dialogs& dialogs,
                const ViewZoom& zoom, const ViewInput& input, const PictureOptions& options,
                QObject* context);
    ~ViewPainter();

    // Reads what the view shows from the document and the window's choices.
    void prepare();
    // Draws the scene read last on a band's canvas. Bands run on other threads at once: this
    // reads nothing but the scene and the document.
    void compose(platform::Canvas& canvas) const;
    // The part of the view that the scene covers with opaque pixels.
    QRect opaqueArea() const;
    void painted() { failureShown_ = false; }
    void failed(std::exception_ptr error);

  private:
    struct Scene {
        double ratio = 1;
        document::Outline outline;
        render::RenderOptions rendering;
        std::optional<document::Callout> preview;
        std::optional<std::size_t> halo;
        // The selected callout and which of its circles carry handles.
        std::optional<std::size_t> selected;
        bool detailHandles = false;
        bool lensHandles = false;
    };

    const document::Document& doc_;
    MainWindowControls& ui_;
    platform::Dialogs& dialogs_;
    const ViewZoom& zoom_;
    const ViewInput& input_;
    const PictureOptions& options_;
    QObject* context_;
    Scene scene_;
    bool failureShown_ = false;
};

}  // namespace lupora::app
