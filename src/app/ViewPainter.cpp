#include "app/ViewPainter.h"

#include "app/MainWindowControls.h"
#include "app/PictureOptions.h"
#include "app/StepCaption.h"
#include "app/ViewInput.h"
#include "app/ViewZoom.h"
#include "messages/Messages.h"
#include "platform/Dialogs.h"
#include "platform/Rounding.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace lupora::app {
namespace {

// The pen of a callout that a question is about: the opposite colour, 4 pixels wider, under the
// callout's own lines.
document::Outline haloOf(const document::Outline& outline) {
    const QRgb ink = platform::resolveColour(outline.colour);
    return {outline.penWidth + 4,
            platform::rgbToColour(255 - qRed(ink), 255 - qGreen(ink), 255 - qBlue(ink))};
}

// A handle: a square 7 device pixels across centred on (x, y), in `ink` with a rim of `rim`,
// within the canvas's clip.
void drawHandle(platform::Canvas& canvas, std::int64_t x, std::int64_t y, QRgb ink, QRgb rim) {
    constexpr int kHalf = 3;
    const platform::Rect& clip = canvas.clip();
    for (std::int64_t row = std::max(y - kHalf, clip.top); row <= y + kHalf && row < clip.bottom;
         ++row) {
        QRgb* line = canvas.scanLine(row);
        for (std::int64_t column = std::max(x - kHalf, clip.left);
             column <= x + kHalf && column < clip.right; ++column) {
            const bool edge =
                row == y - kHalf || row == y + kHalf || column == x - kHalf || column == x + kHalf;
            line[column - canvas.originX()] = edge ? rim : ink;
        }
    }
}

// The handles of a selected circle: at the ends of its two axes, on its outline, in its shape.
void drawHandles(platform::Canvas& canvas, const document::Callout& callout,
                 const document::Circle& circle, double ratio, const document::Outline& outline) {
    const QRgb ink = platform::resolveColour(outline.colour);
    const QRgb rim = qRgb(255 - qRed(ink), 255 - qGreen(ink), 255 - qBlue(ink));
    const document::HalfSize half = callout.halfSize(circle);
    const double cx = ratio * circle.centre.x;
    const double cy = ratio * circle.centre.y;
    const double points[][2] = {{cx - ratio * half.width, cy},
                                {cx + ratio * half.width, cy},
                                {cx, cy - ratio * half.height},
                                {cx, cy + ratio * half.height}};
    for (const auto& [x, y] : points) {
        drawHandle(canvas, platform::rnd(x), platform::rnd(y), ink | 0xff000000u,
                   rim | 0xff000000u);
    }
}

}  // namespace

ViewPainter::ViewPainter(const document::Document& doc, MainWindowControls& ui,
                         platform::Dialogs& dialogs, const ViewZoom& zoom, const ViewInput& input,
                         const PictureOptions& options, QObject* context)
    : doc_(doc),
      ui_(ui),
      dialogs_(dialogs),
      zoom_(zoom),
      input_(input),
      options_(options),
      context_(context) {}

ViewPainter::~ViewPainter() = default;

void ViewPainter::prepare() {
    Scene scene;
    scene.ratio = zoom_.ratio();
    scene.outline = doc_.work.outline;
    // With "Épaisseur à l'échelle du zoom" the view's pen is the chosen width at the zoom, as
    // it will be in the saved picture (at least one pixel).
    if (options_.penFollowsZoom) {
        scene.outline.penWidth =
            std::max(1, static_cast<int>(platform::rnd(scene.outline.penWidth * scene.ratio)));
    }
    scene.rendering = options_.render;
    scene.rendering.pensAtRatio = options_.penFollowsZoom;
    scene.preview = input_.preview();
    scene.halo = input_.offeredForDeletion();
    if (const auto selection = input_.selection()) {
        scene.selected = selection->callout;
        scene.detailHandles = selection->part != editing::Part::Lens;
        scene.lensHandles = selection->part != editing::Part::Detail;
    }
    scene_ = std::move(scene);
    if (const auto caption = stepCaption(doc_.entry.step)) {
        ui_.showStep(*caption);
    }
}

// The picture, where there is one, covers its whole extent at the zoom with opaque pixels:
// the discs over it draw what they hide of it.
QRect ViewPainter::opaqueArea() const {
    const QImage& background = doc_.work.background;
    if (background.isNull() || background.format() != QImage::Format_RGB32) {
        return {};
    }
    const double ratio = zoom_.ratio();
    const auto extent = [ratio](std::int32_t length) {
        return static_cast<int>(std::clamp<std::int64_t>(platform::rnd(ratio * length), 0,
                                                         std::numeric_limits<int>::max()));
    };
    return {0, 0, extent(background.width()), extent(background.height())};
}

void ViewPainter::compose(platform::Canvas& canvas) const {
    const Scene& scene = scene_;
    render::drawScene(doc_, canvas, scene.ratio, scene.outline, scene.rendering);
    // What the view shows beyond the scene: the view's canvas keeps its pen and brush for the
    // next paint, so they are left as the scene left them.
    const platform::PenState pen = canvas.pen;
    const platform::BrushState brush = canvas.brush;
    if (scene.preview) {
        render::drawCallout(*scene.preview, doc_.work.background, canvas, scene.ratio,
                            scene.outline, scene.rendering);
    }
    if (scene.halo) {
        // Over a halo of the opposite colour: it shows which callout a question is about, and
        // the saved picture never has it.
        const document::Callout& callout = doc_.work.callouts[*scene.halo];
        const document::Outline own =
            render::calloutOutline(callout, scene.outline, scene.ratio, scene.rendering);
        render::drawCalloutLines(callout, canvas, scene.ratio, haloOf(own), scene.rendering);
        render::drawCalloutLines(callout, canvas, scene.ratio, own, scene.rendering);
    }
    if (scene.selected) {
        const document::Callout& callout = doc_.work.callouts[*scene.selected];
        if (scene.detailHandles) {
            drawHandles(canvas, callout, callout.detail, scene.ratio, scene.outline);
        }
        if (scene.lensHandles) {
            drawHandles(canvas, callout, callout.lens, scene.ratio, scene.outline);
        }
    }
    canvas.pen = pen;
    canvas.brush = brush;
}

// A box opened inside a paint would be painted over by the paints it causes, so it waits for
// the paint to end; and a scene that keeps failing is reported once, not at every paint.
void ViewPainter::failed(std::exception_ptr error) {
    if (failureShown_) {
        return;
    }
    failureShown_ = true;
    QTimer::singleShot(0, context_,
                       [this, text = messages::errorText(error)] { dialogs_.showError(text); });
}

}  // namespace lupora::app
