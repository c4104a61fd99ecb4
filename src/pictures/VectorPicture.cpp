#include "pictures/VectorPicture.h"

#include "pictures/JpegPassThrough.h"
#include "pictures/Orientation.h"
#include "pictures/PictureError.h"
#include "platform/Colour.h"
#include "render/Composition.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lupora::pictures {
namespace {

using i64 = std::int64_t;

// Picture points lie at pixel centres, half a unit into their pixel's square.
constexpr double kCentre = 0.5;

// A path in document units.
struct PathPart {
    char op;  // 'M' move, 'L' line, 'C' cubic curve, 'Z' close
    std::array<double, 6> p{};
};
using Path = std::vector<PathPart>;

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

// What the document draws, in the final picture's order.
struct Figure {
    enum class Kind { Stroke, Fill, Lens } kind = Kind::Stroke;
    Path path;         // the stroke's line, the filled region (even-odd) or the lens's clip
    double width = 0;  // of a stroke
    bool roundEnds = false;
    QRgb ink = 0;
    std::size_t lens = 0;  // the lens's picture, in Scene::lenses
};

struct LensPicture {
    QImage picture;  // Format_ARGB32_Premultiplied
    i64 left = 0;
    i64 top = 0;
    bool opaque = true;
};

// The photo as the document embeds it: a JPEG's own stream placed by its orientation, or the
// background's pixels.
struct Photo {
    std::optional<JpegPassThrough> jpeg;
    std::uint8_t orientation = 1;
    const QImage* pixels = nullptr;
};

struct Scene {
    int width = 0;
    int height = 0;
    Resolution resolution;
    Photo photo;
    std::vector<Figure> figures;
    std::vector<LensPicture> lenses;
};

// The stored pixels of orientation `o`, W x H, in the upright picture: the matrix (a b c d e f)
// taking a stored point (x, y) to (a x + c y + e, b x + d y + f).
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

// The photo's file, when it is still the JPEG the background was decoded from and can be
// carried as it is.
std::optional<JpegPassThrough> unchangedJpeg(const document::Work& work) {
    const document::PhotoMetadata* source = work.metadata.get();
    if (source == nullptr || source->jpegOrientation == 0 || source->sourcePath.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(source->sourcePath);
    if (!info.isFile() || info.size() != source->sourceSize ||
        info.lastModified().toMSecsSinceEpoch() != source->sourceModified) {
        return std::nullopt;
    }
    QFile file(source->sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(source->sourceSize + 1);
    if (bytes.size() != source->sourceSize) {
        return std::nullopt;
    }
    std::optional<JpegPassThrough> jpeg = jpegPassThrough(bytes);
    if (!jpeg || uprightSize(QSize(jpeg->width, jpeg->height), source->jpegOrientation) !=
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

Scene sceneOf(const document::Work& work, const SaveOptions& options) {
    if (!work.hasPicture()) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Il n'y a pas d'image à enregistrer."));
    }
    Scene scene;
    scene.width = work.background.width();
    scene.height = work.background.height();
    scene.resolution = photoResolution(work.metadata.get());
    scene.photo.pixels = &work.background;
    scene.photo.jpeg = unchangedJpeg(work);
    if (scene.photo.jpeg) {
        scene.photo.orientation = work.metadata->jpegOrientation;
    }
    const double pen = std::max(work.outline.penWidth, 1);
    const QRgb ink = platform::resolveColour(work.outline.colour) | 0xFF000000u;
    for (const document::Callout& callout : work.callouts) {
        scene.figures.push_back(outlineFigure(callout, callout.detail, pen, ink));
        for (const auto& line : render::connectorPoints(callout, options.render.connector)) {
            Figure figure;
            figure.ink = ink;
            figure.width = pen;
            figure.roundEnds = true;
            figure.path.push_back({'M', {line[0] + kCentre, line[1] + kCentre}});
            figure.path.push_back({'L', {line[2] + kCentre, line[3] + kCentre}});
            scene.figures.push_back(std::move(figure));
        }
        render::LensPixels pixels = render::lensPixels(callout, work.background);
        if (!pixels.picture.isNull()) {
            LensPicture lens{std::move(pixels.picture), pixels.left, pixels.top, true};
            for (int y = 0; y < lens.picture.height() && lens.opaque; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(lens.picture.constScanLine(y));
                for (int x = 0; x < lens.picture.width(); ++x) {
                    if (qAlpha(line[x]) != 255) {
                        lens.opaque = false;
                        break;
                    }
                }
            }
            Figure figure;
            figure.kind = Figure::Kind::Lens;
            figure.path = lensClip(callout);
            figure.lens = scene.lenses.size();
            scene.lenses.push_back(std::move(lens));
            scene.figures.push_back(std::move(figure));
        }
        scene.figures.push_back(outlineFigure(callout, callout.lens, pen, ink));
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

void put(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) {
        throw PictureError(QCoreApplication::translate(
            "Pictures", "Erreur d'écriture du document : disque plein ou support inaccessible ?"));
    }
}

QByteArray pngOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Impossible d'écrire l'image au format %1.")
                .arg(QStringLiteral("PNG")));
    }
    // Qt writes the screen's resolution, which says nothing here (the document gives every
    // picture its size) and would make the same work's document differ from one program to
    // the next: the chunk is left out. It is 9 bytes of data between its length, its type and
    // its CRC.
    const qsizetype at = bytes.indexOf("pHYs", 8);
    if (at >= 12 && at + 4 + 9 + 4 <= bytes.size() && bytes.indexOf("IDAT", 8) > at) {
        bytes.remove(at - 4, 4 + 4 + 9 + 4);
    }
    return bytes;
}

// Base64 in pieces, so that a large picture never needs its whole text at once.
void putBase64(QIODevice& out, const QByteArray& bytes) {
    constexpr qsizetype kPiece = 3 * 65536;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        put(out,
            QByteArray::fromRawData(bytes.constData() + at, std::min(kPiece, bytes.size() - at))
                .toBase64());
    }
}

QByteArray svgPath(const Path& path) {
    QByteArray d;
    for (const PathPart& part : path) {
        if (!d.isEmpty()) {
            d += ' ';
        }
        d += part.op;
        const int count = part.op == 'C' ? 6 : (part.op == 'Z' ? 0 : 2);
        for (int i = 0; i < count; ++i) {
            d += (i == 0 ? "" : " ") + number(part.p[static_cast<std::size_t>(i)]);
        }
    }
    return d;
}

QByteArray svgColour(QRgb ink) {
    return QByteArray("#") + QByteArray::number(ink & 0xFFFFFFu, 16).rightJustified(6, '0');
}

// A picture opaque where every pixel is, with straight alpha otherwise.
QImage straightAlpha(const LensPicture& lens) {
    return lens.picture.convertToFormat(lens.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

void writeSvg(const Scene& scene, QIODevice& out) {
    const QByteArray w = number(scene.width);
    const QByteArray h = number(scene.height);
    QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
    if (scene.resolution.x > 0 && scene.resolution.y > 0) {
        head += " width=\"" + number(scene.width / scene.resolution.x) + "in\" height=\"" +
                number(scene.height / scene.resolution.y) + "in\"";
    } else {
        head += " width=\"" + w + "\" height=\"" + h + "\"";
    }
    head += " viewBox=\"0 0 " + w + ' ' + h + "\">\n<title>Lupora</title>\n";
    put(out, head);
    // The lenses' clips first, by the number of their lens.
    if (!scene.lenses.empty()) {
        put(out, "<defs>\n");
        for (const Figure& figure : scene.figures) {
            if (figure.kind == Figure::Kind::Lens) {
                put(out, "<clipPath id=\"lens" + QByteArray::number(figure.lens + 1) +
                             "\"><path d=\"" + svgPath(figure.path) + "\"/></clipPath>\n");
            }
        }
        put(out, "</defs>\n");
    }
    QByteArray photo = "<image id=\"photo\" preserveAspectRatio=\"none\"";
    if (scene.photo.jpeg) {
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        const auto m = orientationMatrix(scene.photo.orientation, jpeg.width, jpeg.height);
        photo += " width=\"" + number(jpeg.width) + "\" height=\"" + number(jpeg.height) + "\"";
        if (scene.photo.orientation != 1) {
            photo += " transform=\"matrix(";
            for (std::size_t i = 0; i < m.size(); ++i) {
                photo += (i == 0 ? "" : " ") + number(m[i]);
            }
            photo += ")\"";
        }
        photo += " xlink:href=\"data:image/jpeg;base64,";
        put(out, photo);
        putBase64(out, jpeg.bytes);
    } else {
        photo += " width=\"" + w + "\" height=\"" + h + "\" xlink:href=\"data:image/png;base64,";
        put(out, photo);
        const QImage& pixels = *scene.photo.pixels;
        putBase64(out, pngOf(pixels.format() == QImage::Format_RGB32
                                 ? pixels
                                 : pixels.convertToFormat(QImage::Format_RGB32)));
    }
    put(out, "\"/>\n");
    for (const Figure& figure : scene.figures) {
        switch (figure.kind) {
            case Figure::Kind::Stroke:
                put(out, "<path d=\"" + svgPath(figure.path) + "\" fill=\"none\" stroke=\"" +
                             svgColour(figure.ink) + "\" stroke-width=\"" + number(figure.width) +
                             (figure.roundEnds ? "\" stroke-linecap=\"round\"/>\n"
                                               : "\" stroke-miterlimit=\"10\"/>\n"));
                break;
            case Figure::Kind::Fill:
                put(out, "<path d=\"" + svgPath(figure.path) + "\" fill=\"" +
                             svgColour(figure.ink) + "\" fill-rule=\"evenodd\"/>\n");
                break;
            case Figure::Kind::Lens: {
                const LensPicture& lens = scene.lenses[figure.lens];
                put(out, "<image class=\"lens\" x=\"" + number(static_cast<double>(lens.left)) +
                             "\" y=\"" + number(static_cast<double>(lens.top)) + "\" width=\"" +
                             number(lens.picture.width()) + "\" height=\"" +
                             number(lens.picture.height()) +
                             "\" preserveAspectRatio=\"none\" clip-path=\"url(#lens" +
                             QByteArray::number(figure.lens + 1) +
                             ")\" xlink:href=\"data:image/png;base64,");
                putBase64(out, pngOf(straightAlpha(lens)));
                put(out, "\"/>\n");
                break;
            }
        }
    }
    put(out, "</svg>\n");
}

// A PDF written object by object, the offsets kept for its cross-reference table.
class PdfFile {
  public:
    explicit PdfFile(QIODevice& out) : out_(out) {
        // The second line's bytes above 127 tell transfer programs the file is binary.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    int reserve() {
        offsets_.push_back(-1);
        return static_cast<int>(offsets_.size());
    }

    void begin(int object) {
        offsets_[static_cast<std::size_t>(object - 1)] = written_;
        write(QByteArray::number(object) + " 0 obj\n");
    }

    void object(int object, const QByteArray& body) {
        begin(object);
        write(body + "\nendobj\n");
    }

    // A stream of bytes at hand.
    void stream(int object, QByteArray dictionary, const QByteArray& data) {
        begin(object);
        write("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }

    // A stream deflated as `rows` gives its rows, its length an object of its own after it.
    template <typename Rows>
    void deflated(int number, const QByteArray& dictionary, int rowCount, Rows&& rows) {
        const int length = reserve();
        begin(number);
        write("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(length) +
              " 0 R >>\nstream\n");
        z_stream z{};
        if (deflateInit(&z, 6) != Z_OK) {
            throw std::bad_alloc();
        }
        const qint64 start = written_;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        QByteArray row;
        const auto drain = [&](int flush) {
            int status = Z_OK;
            do {
                z.next_out = reinterpret_cast<Bytef*>(buffer.data());
                z.avail_out = static_cast<uInt>(buffer.size());
                status = deflate(&z, flush);
                write(QByteArray::fromRawData(buffer.constData(),
                                              buffer.size() - static_cast<qsizetype>(z.avail_out)));
            } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        };
        try {
            for (int y = 0; y < rowCount; ++y) {
                rows(y, row);
                z.next_in = reinterpret_cast<Bytef*>(row.data());
                z.avail_in = static_cast<uInt>(row.size());
                drain(Z_NO_FLUSH);
            }
            drain(Z_FINISH);
        } catch (...) {
            deflateEnd(&z);
            throw;
        }
        deflateEnd(&z);
        const qint64 size = written_ - start;
        write("\nendstream\nendobj\n");
        object(length, QByteArray::number(size));
    }

    void finish(int root) {
        const qint64 table = written_;
        QByteArray xref =
            "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (const qint64 offset : offsets_) {
            xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        xref += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) + " /Root " +
                QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(table) +
                "\n%%EOF\n";
        write(xref);
    }

  private:
    void write(const QByteArray& bytes) {
        put(out_, bytes);
        written_ += bytes.size();
    }

    QIODevice& out_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
};

QByteArray pdfPath(const Path& path) {
    QByteArray ops;
    for (const PathPart& part : path) {
        const int count = part.op == 'C' ? 6 : (part.op == 'Z' ? 0 : 2);
        for (int i = 0; i < count; ++i) {
            ops += number(part.p[static_cast<std::size_t>(i)]) + ' ';
        }
        ops += part.op == 'M' ? "m\n" : part.op == 'L' ? "l\n" : part.op == 'C' ? "c\n" : "h\n";
    }
    return ops;
}

QByteArray pdfColour(QRgb ink) {
    return number(qRed(ink) / 255.0) + ' ' + number(qGreen(ink) / 255.0) + ' ' +
           number(qBlue(ink) / 255.0);
}

QByteArray matrixOps(const std::array<double, 6>& m) {
    QByteArray ops;
    for (const double v : m) {
        ops += number(v) + ' ';
    }
    return ops + "cm\n";
}

// The RGB bytes of row y of a 32-bit picture, or its alpha bytes.
void rgbRow(const QImage& picture, int y, QByteArray& row) {
    row.resize(static_cast<qsizetype>(picture.width()) * 3);
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    char* to = row.data();
    for (int x = 0; x < picture.width(); ++x) {
        *to++ = static_cast<char>(qRed(from[x]));
        *to++ = static_cast<char>(qGreen(from[x]));
        *to++ = static_cast<char>(qBlue(from[x]));
    }
}

void alphaRow(const QImage& picture, int y, QByteArray& row) {
    row.resize(picture.width());
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
        row[x] = static_cast<char>(qAlpha(from[x]));
    }
}

QByteArray imageDictionary(int width, int height, const char* space) {
    return "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
           QByteArray::number(height) + " /ColorSpace /" + space + " /BitsPerComponent 8";
}

void writePdf(const Scene& scene, QIODevice& out) {
    PdfFile pdf(out);
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int page = pdf.reserve();
    const int content = pdf.reserve();
    const int photo = pdf.reserve();
    std::vector<int> lensObjects;
    for (std::size_t i = 0; i < scene.lenses.size(); ++i) {
        lensObjects.push_back(pdf.reserve());
    }
    // Points per photo pixel.
    const double sx = scene.resolution.x > 0 ? 72 / scene.resolution.x : 1.0;
    const double sy = scene.resolution.y > 0 ? 72 / scene.resolution.y : 1.0;
    const double pageWidth = scene.width * sx;
    const double pageHeight = scene.height * sy;

    pdf.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.object(pages, "<< /Type /Pages /Kids [" + QByteArray::number(page) + " 0 R] /Count 1 >>");
    QByteArray xobjects = "/Photo " + QByteArray::number(photo) + " 0 R";
    for (std::size_t i = 0; i < lensObjects.size(); ++i) {
        xobjects += " /Lens" + QByteArray::number(i + 1) + ' ' +
                    QByteArray::number(lensObjects[i]) + " 0 R";
    }
    pdf.object(page, "<< /Type /Page /Parent " + QByteArray::number(pages) +
                         " 0 R /MediaBox [0 0 " + number(pageWidth) + ' ' + number(pageHeight) +
                         "] /Resources << /XObject << " + xobjects + " >> >> /Contents " +
                         QByteArray::number(content) + " 0 R >>");

    // The page in photo pixels, y downwards.
    QByteArray ops = "q\n" + matrixOps({sx, 0, 0, -sy, 0, pageHeight});
    if (scene.photo.jpeg) {
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        ops += "q\n" +
               matrixOps(orientationMatrix(scene.photo.orientation, jpeg.width, jpeg.height)) +
               matrixOps({static_cast<double>(jpeg.width), 0, 0, -static_cast<double>(jpeg.height),
                          0, static_cast<double>(jpeg.height)}) +
               "/Photo Do\nQ\n";
    } else {
        ops +=
            "q\n" +
            matrixOps({static_cast<double>(scene.width), 0, 0, -static_cast<double>(scene.height),
                       0, static_cast<double>(scene.height)}) +
            "/Photo Do\nQ\n";
    }
    for (const Figure& figure : scene.figures) {
        switch (figure.kind) {
            case Figure::Kind::Stroke:
                ops += "q\n" + pdfColour(figure.ink) + " RG " + number(figure.width) + " w " +
                       (figure.roundEnds ? "1 J 1 j\n" : "0 J 0 j 10 M\n") + pdfPath(figure.path) +
                       "S\nQ\n";
                break;
            case Figure::Kind::Fill:
                ops += "q\n" + pdfColour(figure.ink) + " rg\n" + pdfPath(figure.path) + "f*\nQ\n";
                break;
            case Figure::Kind::Lens: {
                const LensPicture& lens = scene.lenses[figure.lens];
                const double w = lens.picture.width();
                const double h = lens.picture.height();
                ops += "q\n" + pdfPath(figure.path) + "W n\n" +
                       matrixOps({w, 0, 0, -h, static_cast<double>(lens.left),
                                  static_cast<double>(lens.top) + h}) +
                       "/Lens" + QByteArray::number(figure.lens + 1) + " Do\nQ\n";
                break;
            }
        }
    }
    ops += "Q\n";
    pdf.deflated(content, {}, 1, [&](int, QByteArray& row) { row = ops; });

    if (scene.photo.jpeg) {
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        pdf.stream(photo,
                   imageDictionary(jpeg.width, jpeg.height,
                                   jpeg.components == 1 ? "DeviceGray" : "DeviceRGB") +
                       " /Filter /DCTDecode",
                   jpeg.bytes);
    } else {
        const QImage& pixels = *scene.photo.pixels;
        pdf.deflated(photo, imageDictionary(pixels.width(), pixels.height(), "DeviceRGB"),
                     pixels.height(), [&](int y, QByteArray& row) { rgbRow(pixels, y, row); });
    }
    for (std::size_t i = 0; i < scene.lenses.size(); ++i) {
        const LensPicture& lens = scene.lenses[i];
        const QImage straight = straightAlpha(lens);
        QByteArray dictionary = imageDictionary(straight.width(), straight.height(), "DeviceRGB");
        int mask = 0;
        if (!lens.opaque) {
            mask = pdf.reserve();
            dictionary += " /SMask " + QByteArray::number(mask) + " 0 R";
        }
        pdf.deflated(lensObjects[i], dictionary, straight.height(),
                     [&](int y, QByteArray& row) { rgbRow(straight, y, row); });
        if (mask != 0) {
            pdf.deflated(mask, imageDictionary(straight.width(), straight.height(), "DeviceGray"),
                         straight.height(),
                         [&](int y, QByteArray& row) { alphaRow(straight, y, row); });
        }
    }
    pdf.finish(catalog);
}

}  // namespace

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

void writeVectorPicture(const document::Work& work, SaveFormat format, const SaveOptions& options,
                        QIODevice& out) {
    const Scene scene = sceneOf(work, options);
    if (format == SaveFormat::Pdf) {
        writePdf(scene, out);
    } else {
        writeSvg(scene, out);
    }
}

QByteArray finalPictureSvg(const document::Work& work, const SaveOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeVectorPicture(work, SaveFormat::Svg, options, buffer);
    return bytes;
}

}  // namespace lupora::pictures
