#pragma once

#include "document/Document.h"
#include "pictures/JpegPassThrough.h"
#include "render/Composition.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What the documents of the final picture (SVG, PDF, the LaTeX and Typst snippets) draw, in the
// photo's coordinates: one unit is one photo pixel, pixel (x, y) the unit square from (x, y) to
// (x + 1, y + 1), y downwards.
namespace lupora::pictures::scene {

// Picture points lie at pixel centres, half a unit into their pixel's square.
constexpr double kCentre = 0.5;

// A path: 'M' move, 'L' line, 'C' cubic curve (two control points, then the end), 'Z' close.
struct PathPart {
    char op;
    std::array<double, 6> p{};
};
using Path = std::vector<PathPart>;

// What the document draws, in the final picture's order.
struct Figure {
    enum class Kind { Stroke, Fill, Lens } kind = Kind::Stroke;
    Path path;         // the stroke's line, the filled region (even-odd) or the lens's clip
    double width = 0;  // of a stroke
    bool roundEnds = false;
    QRgb ink = 0;
    // A stroke's dash pattern, the lengths of dash and gap in turn from the path's start; none
    // for a solid line.
    std::vector<double> dashes{};
    // A fill's opacity: below 1 for the spotlight's darkening and the shadows.
    double opacity = 1;
    std::size_t lens = 0;                        // the lens's picture, in Scene::lenses
    const document::Callout* callout = nullptr;  // the lens's callout
};

struct LensPicture {
    QImage picture;  // Format_ARGB32_Premultiplied
    std::int64_t left = 0;
    std::int64_t top = 0;
    bool opaque = true;
};

// The photo's resolution in pixels per inch, 0 for each when unknown.
struct Resolution {
    double x = 0;
    double y = 0;
};

// The photo as a document embeds it: a JPEG's own stream placed by its orientation, or the
// background's pixels.
struct Photo {
    std::optional<JpegPassThrough> jpeg;
    std::uint8_t orientation = 1;
    const QImage* pixels = nullptr;
};

// A callout's label, drawn over every figure: a plate filled with `paper` and bordered in `ink`
// (its path the middle of the border), and the text in `ink` from its first letter's origin on
// the baseline, in the labels' typeface (render::labelFontFacts) at `fontSize` units.
struct Label {
    Path plate;
    double border = 1;
    QRgb ink = 0;
    QRgb paper = 0;
    QString text;
    double fontSize = 0;
    double x = 0;
    double baseline = 0;
};

struct Scene {
    int width = 0;
    int height = 0;
    Resolution resolution;
    Photo photo;
    std::vector<Figure> figures;
    std::vector<LensPicture> lenses;
    std::vector<Label> labels;
};

// The work's scene with `connector`: first the spotlight's darkening (the photo less the details
// and lenses, filled in black at the spotlight's opacity), then each callout in its own colour and
// pen, its halo under its lines, its dashes, and its shadow as three offset shapes of falling
// opacity; with `lensPixels`, each lens's picture of its pixels
// (render::lensPixels) and the photo's JPEG stream when it can be carried, otherwise lens
// figures with their callout only. Throws a PictureError for a work without a picture.
Scene sceneOf(const document::Work& work, render::Connector connector, bool lensPixels);

// The stored pixels of orientation `o`, W x H, in the upright picture: the matrix (a b c d e f)
// taking a stored point (x, y) to (a x + c y + e, b x + d y + f).
std::array<double, 6> orientationMatrix(std::uint8_t o, double w, double h);

// The file the background was read from, while it is still as it was then (the same size and
// time of last change); empty otherwise, and for a background that came from anywhere else.
QString unchangedSourceFile(const document::Work& work);

// The photo's resolution by its EXIF block (XResolution, YResolution and ResolutionUnit).
Resolution photoResolution(const document::PhotoMetadata* metadata);

// A number as the documents write it: no exponent, at most four decimals, no trailing zeros.
QByteArray number(double v);

}  // namespace lupora::pictures::scene
