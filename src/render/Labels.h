#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "render/Composition.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace lupora::render {

// The colour and pen a callout's outlines, connector and label are drawn with, `work` being
// the work's outline as the rendering has it (the pen at the zoom, in the view). Every callout
// takes the work's; whatever draws a callout asks here.
document::Outline calloutOutline(const document::Callout& callout, const document::Outline& work);

// The size of a label's letters in picture pixels: relative to its lens, 3/10 of the lens's
// radius, at least 10 pixels.
double labelFontSize(const document::Callout& callout);

// A label as the composition draws it, in canvas pixels at the ratio it was placed for: the
// plate (a rounded box of a colour set against the ink), the text in the callout's colour on it.
struct PlacedLabel {
    std::size_t callout = 0;  // index in the work's callouts
    bool atDetail = false;    // beside the detail rather than the lens
    QString text;
    int fontPixels = 0;  // the letters' size on the canvas
    platform::Rect plate;
    QRgb ink = 0;    // the text and the plate's border
    QRgb paper = 0;  // the plate: white under a dark ink, black under a light one
    int border = 1;  // the border's width
};

// Where the work's labels lie at `ratio`: for each callout with a label, beside its lens (and
// its detail when asked), outside the outline, in the work's callout order. Each label takes
// the first free place of its candidates (the chosen corner first, then the corners and sides
// in order of how far they face away from the connector; beside the outline, then pushed
// further out), each clamped inside the picture; a place is free when the plate covers no
// detail, lens or label placed before it, and a place over no connector is preferred. When none
// is free, the place covering fewest of them is taken.
std::vector<PlacedLabel> placeLabels(const document::Work& work, double ratio,
                                     const document::Outline& outline,
                                     const RenderOptions& options = {});

// Paints the labels (from placeLabels) within the canvas's clip, whatever part of the canvas it
// is: the pixels are those of a whole composition.
void drawLabels(const std::vector<PlacedLabel>& labels, platform::Canvas& canvas_);

// The text's outline of one label as the vector documents draw it: the width of its line and
// the distances above and below its baseline, in canvas pixels for a font of `fontPixels`.
struct LabelTextMetrics {
    int width = 0;
    int ascent = 0;
    int descent = 0;
};
LabelTextMetrics labelTextMetrics(const QString& text, int fontPixels);

// The name of the typeface labels are written in ("DejaVu Sans", bold).
QString labelFontFamily();

}  // namespace lupora::render
