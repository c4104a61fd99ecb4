#include "pictures/DocumentScene.h"

#include "render/Styling.h"

#include "pictures/Orientation.h"
#include "pictures/PictureError.h"
#include "platform/Colour.h"
#include "render/Labels.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lupora::pictures::scene {
namespace {

using i64 = std::int64_t;

// A quarter circle of radius 1 as a cubic curve: its control points lie this far along the
// tangents.
constexpr double kQuarter = 0.5522847498307936;

// A circle, clockwise on the screen from its rightmost point.
void addCircle(Path& path, double cx, double cy, double r) {
    const double k = kQuarter * r;
    path.push_back({'M', {cx + r, cy}});
    path.push_back({'C', {cx + r, cy + k, cx + k, cy + r, cx, cy + r}});
    path.push_back({'C', {cx - k, cy + r, cx - r, cy + k, cx - r, cy}});
    path.push_back({'C', {cx - r, cy - k, cx - k, cy - r, cx, cy - r}});
    path.push_back({'C', {cx + k, cy - r, cx + r, cy - k, cx + r, cy}});
    path.push_back({'Z', {}});
}

// A box of half extents a x b around (cx, cy), its corners rounded to c (0: sharp).
void addBox(Path& path, double cx, double cy, double a, double b, double c) {
    c = std::clamp(c, 0.0, std::min(a, b));
    const double k = kQuarter * c;
    const double l = cx - a, r = cx + a, t = cy - b, bo = cy + b;
    path.push_back({'M', {l + c, t}});
    path.push_back({'L', {r - c, t}});
    if (c > 0) {
        path.push_back({'C', {r - c + k, t, r, t + c - k, r, t + c}});
    }
    path.push_back({'L', {r, bo - c}});
    if (c > 0) {
        path.push_back({'C', {r, bo - c + k, r - c + k, bo, r - c, bo}});
    }
    path.push_back({'L', {l + c, bo}});
    if (c > 0) {
        path.push_back({'C', {l + c - k, bo, l, bo - c + k, l, bo - c}});
    }
    path.push_back({'L', {l, t + c}});
    if (c > 0) {
        path.push_back({'C', {l, t + c - k, l + c - k, t, l + c, t}});
    }
    path.push_back({'Z', {}});
}

// The photo's file, when it is still the JPEG the background was decoded from and can be
// carried as it is.
std::optional<JpegPassThrough> unchangedJpeg(const document::Work& work) {
    const QString path = unchangedSourceFile(work);
    if (path.isEmpty() || work.metadata->jpegOrientation == 0) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const qint64 size = work.metadata->sourceSize;
    const QByteArray bytes = file.read(size + 1);
    if (bytes.size() != size) {
        return std::nullopt;
    }
    std::optional<JpegPassThrough> jpeg = jpegPassThrough(bytes);
    if (!jpeg || uprightSize(QSize(jpeg->width, jpeg->height), work.metadata->jpegOrientation) !=
                     work.background.size()) {
        return std::nullopt;
    }
    return jpeg;
}

// The outline of `circle` in the callout's shape as the smooth rendering draws it: the stroke
// of the pen's width centred on the shape, or, where a stroke would not cover the same region
// (a pen wider than the shape, a rounded corner tighter than half the pen), that region filled.
Figure outlineFigure(const document::Callout& callout, const document::Circle& circle, double pen,
                     QRgb ink) {
    Figure figure;
    figure.ink = ink;
    figure.width = pen;
    const double cx = circle.centre.x + kCentre;
    const double cy = circle.centre.y + kCentre;
    const double half = pen / 2;
    if (callout.shape == document::Shape::Circle) {
        const double r = std::fabs(static_cast<double>(circle.radius));
        if (r >= half) {
            addCircle(figure.path, cx, cy, r);
        } else {
            figure.kind = Figure::Kind::Fill;
            addCircle(figure.path, cx, cy, r + half);
        }
        return figure;
    }
    const document::HalfSize size = callout.halfSize(circle);
    const auto finite = [](double v) { return std::isfinite(v) ? std::fabs(v) : 0.0; };
    const double a = finite(size.width);
    const double b = finite(size.height);
    double c = std::clamp(finite(callout.cornerRadius(circle)), 0.0, std::min(a, b));
    // Corners rounded to less than a pixel are drawn sharp.
    c = c >= 1 ? c : 0.0;
    const bool hollow = a > half && b > half;
    if (hollow && (c == 0 || c >= half)) {
        addBox(figure.path, cx, cy, a, b, c);
        return figure;
    }
    figure.kind = Figure::Kind::Fill;
    addBox(figure.path, cx, cy, a + half, b + half, c > 0 ? c + half : 0.0);
    if (hollow) {
        addBox(figure.path, cx, cy, a - half, b - half, std::max(0.0, c - half));
    }
    return figure;
}

// The lens's clip: its shape as the smooth rendering's rim follows it.
Path lensClip(const document::Callout& callout) {
    Path path;
    const double cx = callout.lens.centre.x + kCentre;
    const double cy = callout.lens.centre.y + kCentre;
    if (callout.shape == document::Shape::Circle) {
        addCircle(path, cx, cy, callout.lens.radius);
        return path;
    }
    const document::HalfSize size = callout.halfSize(callout.lens);
    const double c = callout.cornerRadius(callout.lens);
    addBox(path, cx, cy, size.width, size.height, c >= 1 ? c : 0.0);
    return path;
}

// The shape of `circle` in the callout's shape, grown by `grow` (negative: shrunk).
void addShape(Path& path, const document::Callout& callout, const document::Circle& circle,
              double grow = 0, double dx = 0, double dy = 0) {
    const double cx = circle.centre.x + kCentre + dx;
    const double cy = circle.centre.y + kCentre + dy;
    if (callout.shape == document::Shape::Circle) {
        addCircle(path, cx, cy,
                  std::max(0.0, std::fabs(static_cast<double>(circle.radius)) + grow));
        return;
    }
    const document::HalfSize size = callout.halfSize(circle);
    const double c = callout.cornerRadius(circle);
    addBox(path, cx, cy, std::max(0.0, size.width + grow), std::max(0.0, size.height + grow),
           c >= 1 ? std::max(0.0, c + grow) : 0.0);
}

// The dash pattern of a callout's lines of pen `pen`, fitted around a closed figure of
// `perimeter` (0: a line, not fitted).
std::vector<double> dashesOf(const document::Callout& callout, int pen, double perimeter) {
    std::optional<render::styling::DashPattern> pattern =
        render::styling::dashPattern(callout.style.dash, pen);
    if (!pattern) {
        return {};
    }
    if (perimeter > 0) {
        pattern = render::styling::fittedTo(*pattern, perimeter);
    }
    return {pattern->on, pattern->off};
}

double perimeterOf(const document::Callout& callout, const document::Circle& circle) {
    return render::styling::boxPerimeter(render::styling::calloutBox(callout, circle, 1.0));
}

// Whether a lens's picture lets what lies under it show inside its clip. Its pixels beyond the
// clip's reach are never seen: any partly covered there (the rim of the figure the pixels were
// taken from) are made opaque, so that a lens without pixels of the transparent colour is a
// picture without alpha.
bool seesThrough(const document::Callout& callout, LensPicture& lens) {
    const bool circle = callout.shape == document::Shape::Circle;
    const document::HalfSize half =
        circle ? document::HalfSize{static_cast<double>(callout.lens.radius),
                                    static_cast<double>(callout.lens.radius)}
               : callout.halfSize(callout.lens);
    const double rounded = circle ? 0.0 : callout.cornerRadius(callout.lens);
    const double corner = std::isfinite(rounded) && rounded >= 1 ? rounded : 0.0;
    // A pixel's square reaches less than a unit from its centre.
    const double reachX = half.width + 1;
    const double reachY = half.height + 1;
    bool through = false;
    for (int y = 0; y < lens.picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(lens.picture.scanLine(y));
        const double dy = static_cast<double>(lens.top + y - callout.lens.centre.y);
        for (int x = 0; x < lens.picture.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 255) {
                continue;
            }
            const double dx = static_cast<double>(lens.left + x - callout.lens.centre.x);
            // Within a unit of the shape: of the box, and of its rounded corners' circles.
            const double qx = std::fabs(dx) - (half.width - corner);
            const double qy = std::fabs(dy) - (half.height - corner);
            const bool reached = circle ? dx * dx + dy * dy <= reachX * reachX
                                        : std::fabs(dx) <= reachX && std::fabs(dy) <= reachY &&
                                              (qx <= 0 || qy <= 0 ||
                                               qx * qx + qy * qy <= (corner + 1) * (corner + 1));
            if (reached) {
                through = true;
            } else {
                line[x] = alpha == 0 ? 0xFF000000u : qUnpremultiply(line[x]) | 0xFF000000u;
            }
        }
    }
    return through;
}

}  // namespace

std::array<double, 6> orientationMatrix(std::uint8_t o, double w, double h) {
    switch (o) {
        case 2:
            return {-1, 0, 0, 1, w, 0};
        case 3:
            return {-1, 0, 0, -1, w, h};
        case 4:
            return {1, 0, 0, -1, 0, h};
        case 5:
            return {0, 1, 1, 0, 0, 0};
        case 6:
            return {0, 1, -1, 0, h, 0};
        case 7:
            return {0, -1, -1, 0, h, w};
        case 8:
            return {0, -1, 1, 0, 0, w};
        default:
            return {1, 0, 0, 1, 0, 0};
    }
}

QString unchangedSourceFile(const document::Work& work) {
    const document::PhotoMetadata* source = work.metadata.get();
    if (source == nullptr || source->sourcePath.isEmpty()) {
        return {};
    }
    const QFileInfo info(source->sourcePath);
    if (!info.isFile() || info.size() != source->sourceSize ||
        info.lastModified().toMSecsSinceEpoch() != source->sourceModified) {
        return {};
    }
    return source->sourcePath;
}

Scene sceneOf(const document::Work& work, render::Connector connector, bool lensPixels) {
    if (!work.hasPicture()) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Il n'y a pas d'image à enregistrer."));
    }
    Scene scene;
    scene.width = work.background.width();
    scene.height = work.background.height();
    scene.resolution = photoResolution(work.metadata.get());
    scene.photo.pixels = &work.background;
    if (lensPixels) {
        scene.photo.jpeg = unchangedJpeg(work);
    }
    if (scene.photo.jpeg) {
        scene.photo.orientation = work.metadata->jpegOrientation;
    }
    if (work.spotlight.dimming > 0) {
        Figure dim;
        dim.kind = Figure::Kind::Fill;
        dim.ink = 0xFF000000u;
        dim.opacity = std::min(work.spotlight.dimming, 100) / 100.0;
        addBox(dim.path, scene.width / 2.0, scene.height / 2.0, scene.width / 2.0,
               scene.height / 2.0, 0);
        for (const document::Callout& callout : work.callouts) {
            addShape(dim.path, callout, callout.detail);
            addShape(dim.path, callout, callout.lens);
        }
        scene.figures.push_back(std::move(dim));
    }
    for (const document::Callout& callout : work.callouts) {
        const document::Outline own = render::calloutOutline(callout, work.outline, 1.0);
        const double pen = std::max(own.penWidth, 1);
        const QRgb ink = platform::resolveColour(own.colour) | 0xFF000000u;
        const std::optional<document::Outline> halo = render::haloOutline(callout, own);
        const QRgb haloInk = halo ? platform::resolveColour(halo->colour) | 0xFF000000u : 0;
        // An outline in the callout's dashes, or its halo in the halo's pen.
        const auto outline = [&](const document::Circle& circle, bool under) {
            Figure figure = under ? outlineFigure(callout, circle, halo->penWidth, haloInk)
                                  : outlineFigure(callout, circle, pen, ink);
            figure.dashes = dashesOf(callout, own.penWidth, perimeterOf(callout, circle));
            scene.figures.push_back(std::move(figure));
        };
        std::vector<Figure> connectors;
        for (const auto& line : render::connectorPoints(callout, connector)) {
            Figure figure;
            figure.ink = ink;
            figure.width = pen;
            figure.roundEnds = true;
            figure.dashes = dashesOf(callout, own.penWidth, 0);
            figure.path.push_back({'M', {line[0] + kCentre, line[1] + kCentre}});
            figure.path.push_back({'L', {line[2] + kCentre, line[3] + kCentre}});
            connectors.push_back(std::move(figure));
        }
        // As the pixels have them: the halo of the detail and the connector under both.
        if (halo) {
            outline(callout.detail, true);
            for (Figure under : connectors) {
                under.width = halo->penWidth;
                under.ink = haloInk;
                scene.figures.push_back(std::move(under));
            }
        }
        outline(callout.detail, false);
        for (Figure& figure : connectors) {
            scene.figures.push_back(std::move(figure));
        }
        if (callout.style.shadow) {
            // The pixels' soft shadow, as three layers: a 25th of the lens's size down and
            // right, blurred over an eighth of it.
            const document::HalfSize half = callout.halfSize(callout.lens);
            const double size = std::min(std::fabs(half.width), std::fabs(half.height));
            const double offset = std::max(2.0, size / 25);
            const double blur = std::max(3.0, size / 8);
            for (const double grow : {blur / 3, 0.0, -blur / 3}) {
                Figure shadow;
                shadow.kind = Figure::Kind::Fill;
                shadow.ink = 0xFF000000u;
                shadow.opacity = 0.15;
                addShape(shadow.path, callout, callout.lens, grow, offset, offset);
                scene.figures.push_back(std::move(shadow));
            }
        }
        if (!lensPixels) {
            Figure figure;
            figure.kind = Figure::Kind::Lens;
            figure.path = lensClip(callout);
            figure.callout = &callout;
            scene.figures.push_back(std::move(figure));
        } else if (render::LensPixels pixels = render::lensPixels(callout, work.background);
                   !pixels.picture.isNull()) {
            LensPicture lens{std::move(pixels.picture), pixels.left, pixels.top, true};
            lens.opaque = !seesThrough(callout, lens);
            Figure figure;
            figure.kind = Figure::Kind::Lens;
            figure.path = lensClip(callout);
            figure.lens = scene.lenses.size();
            figure.callout = &callout;
            scene.lenses.push_back(std::move(lens));
            scene.figures.push_back(std::move(figure));
        }
        if (halo) {
            outline(callout.lens, true);
        }
        outline(callout.lens, false);
    }
    // Where the final picture has them: a plate of pixels from (left, top) to (right, bottom).
    for (const render::PlacedLabel& placed :
         render::placeLabels(work, 1.0, work.outline, {false, connector})) {
        Label label;
        const platform::Rect& plate = placed.plate;
        const double halfWidth = static_cast<double>(plate.width()) / 2;
        const double halfHeight = static_cast<double>(plate.height()) / 2;
        const double inset = placed.border / 2.0;
        addBox(label.plate, static_cast<double>(plate.left) + halfWidth,
               static_cast<double>(plate.top) + halfHeight, halfWidth - inset, halfHeight - inset,
               std::min(halfWidth, halfHeight) / 2 - inset);
        label.border = placed.border;
        label.ink = placed.ink;
        label.paper = placed.paper;
        label.text = placed.text;
        label.fontSize = placed.fontPixels;
        const render::LabelTextOrigin origin = render::labelTextOrigin(placed);
        label.x = origin.x;
        label.baseline = origin.baseline;
        scene.labels.push_back(std::move(label));
    }
    return scene;
}

// A number as both formats write it: no exponent, at most four decimals, no trailing zeros.
QByteArray number(double v) {
    if (!std::isfinite(v)) {
        v = 0;
    }
    QByteArray text = QByteArray::number(v, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0')) {
            text.chop(1);
        }
        if (text.endsWith('.')) {
            text.chop(1);
        }
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

Resolution photoResolution(const document::PhotoMetadata* metadata) {
    if (metadata == nullptr || metadata->exif.isEmpty()) {
        return {};
    }
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(metadata->exif.data()),
                                  static_cast<std::uint32_t>(metadata->exif.size()));
        const auto value = [&](const char* key) -> double {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            if (found == exif.end() || found->count() == 0) {
                return 0;
            }
            const Exiv2::Rational r = found->toRational();
            return r.second > 0 && r.first > 0 ? static_cast<double>(r.first) / r.second : 0.0;
        };
        double x = value("Exif.Image.XResolution");
        double y = value("Exif.Image.YResolution");
        const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
        const long unitValue = unit == exif.end() || unit->count() == 0 ? 2 : unit->toLong();
        if (unitValue == 3) {
            x *= 2.54;
            y *= 2.54;
        } else if (unitValue != 2) {
            return {};
        }
        // A resolution far outside what any photo has says nothing of its size.
        if (!(x >= 1 && x <= 100000 && y >= 1 && y <= 100000)) {
            return {};
        }
        return {x, y};
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace lupora::pictures::scene
