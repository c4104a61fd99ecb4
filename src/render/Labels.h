#pragma once

#include "document/Document.h"
#include "platform/Canvas.h"
#include "render/Composition.h"

#include <QByteArray>
#include <QString>

#include <array>

#include <cstddef>
#include <vector>

namespace lupora::render {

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
// detail, lens or label placed before it, and a place over no connector is preferred (but for
// the chosen corner beside the outline, taken over a connector too). When none
// is free, the place covering fewest of them is taken. What lies near a place is found through a
// grid over the canvas; in a picture crowded with thousands of labels, those past the search's
// budget take their first place. The bands of one paint or save share one placement.
std::vector<PlacedLabel> placeLabels(const document::Work& work, double ratio,
                                     const document::Outline& outline,
                                     const RenderOptions& options = {});

// Paints the labels (from placeLabels) within the canvas's clip, whatever part of the canvas it
// is: the pixels are those of a whole composition.
void drawLabels(const std::vector<PlacedLabel>& labels, platform::Canvas& canvas_);

// Where the text of a placed label begins: the origin of its first letter on the baseline, in
// canvas pixels (a pixel's square from x to x + 1), as the composition lays its letters.
struct LabelTextOrigin {
    double x = 0;
    double baseline = 0;
};
LabelTextOrigin labelTextOrigin(const PlacedLabel& label);

// The typeface for documents that carry it: its file's bytes, its name, and its measures in
// its own units.
struct LabelFontFacts {
    QByteArray file;
    QByteArray postscriptName;  // "DejaVuSans-Bold"
    int unitsPerEm = 0;
    int ascent = 0;
    int descent = 0;  // below the baseline, negative
    int capHeight = 0;
    std::array<int, 4> box{};  // the bounding box of every letter: left, bottom, right, top
};
LabelFontFacts labelFontFacts();

// The letters of a text as the typeface has them: each glyph's index, its advance and the
// kerning before it in the typeface's units, and the character it stands for.
struct LabelGlyph {
    unsigned index = 0;
    int advance = 0;
    int kerning = 0;
    char32_t character = 0;
};
std::vector<LabelGlyph> labelGlyphs(const QString& text);

// The name of the typeface labels are written in ("DejaVu Sans", bold).
QString labelFontFamily();

}  // namespace lupora::render
