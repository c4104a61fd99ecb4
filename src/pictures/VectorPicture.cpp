/*
 * Writes a work as one self-contained SVG or PDF document. sceneOf first reduces the work to a
 * scene in photo pixels, y downwards: a photo, figures, lens pictures and labels. writeSvg and
 * writePdf then each paint that same scene in the same order, the photo at the bottom, the figures
 * in their list order and the labels on top, so a change to one usually needs its counterpart in
 * the other. SVG text goes out as it is made, while PDF goes through PdfFile, which numbers the
 * objects and counts bytes for the closing table. All output ends in put, whose exception stops
 * the writing and leaves what was already written in the device.
 */
#include "pictures/VectorPicture.h"

#include "pictures/DocumentScene.h"
#include "pictures/PictureError.h"
#include "render/Labels.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <new>
#include <vector>

namespace lupora::pictures {
namespace {

using namespace scene;

// A short write and the -1 of a failed one both differ from the size, so either throws and callers
// need no check of their own.
void put(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) {
        throw PictureError(QCoreApplication::translate(
            "Pictures", "Erreur d'écriture du document : disque plein ou support inaccessible ?"));
    }
}

// Encodes in memory, because the resolution chunk has to be cut out before the bytes go into a
// document.
QByteArray pngOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest level (Qt's quality 80): the lenses are enlarged photo pixels, which the
    // slower levels shrink little more.
    writer.setQuality(80);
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
    // A PNG's signature takes 8 bytes and a chunk's length 4, so no chunk type stands before byte
    // 12. The same four letters could turn up by chance in compressed pixels, hence the test that
    // they come before IDAT. A missing chunk gives -1 and fails the first test. Each chunk has its
    // own CRC, so removing these 21 bytes leaves the others valid.
    if (at >= 12 && at + 4 + 9 + 4 <= bytes.size() && bytes.indexOf("IDAT", 8) > at) {
        bytes.remove(at - 4, 4 + 4 + 9 + 4);
    }
    return bytes;
}

// Base64 in pieces, so that a large picture never needs its whole text at once.
void putBase64(QIODevice& out, const QByteArray& bytes) {
    // The piece must stay a multiple of 3: base64 turns 3 bytes into 4 characters, so 196608 bytes
    // give 262144 characters with no padding. Padding can then appear in the last piece alone, and
    // the joined text equals the encoding of the whole.
    constexpr qsizetype kPiece = 3 * 65536;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        put(out,
            QByteArray::fromRawData(bytes.constData() + at, std::min(kPiece, bytes.size() - at))
                .toBase64());
    }
}

// Gives the path's parts as absolute commands parted by spaces, in the form "M1 2 L3 4 Z".
QByteArray svgPath(const Path& path) {
    QByteArray d;
    for (const PathPart& part : path) {
        if (!d.isEmpty()) {
            d += ' ';
        }
        d += part.op;
        // A curve has two control points and an end point, so six numbers; closing has none; a
        // move or a line has one point. pdfPath counts in the same way.
        const int count = part.op == 'C' ? 6 : (part.op == 'Z' ? 0 : 2);
        for (int i = 0; i < count; ++i) {
            d += (i == 0 ? "" : " ") + number(part.p[static_cast<std::size_t>(i)]);
        }
    }
    return d;
}

// The mask drops the alpha, which SVG takes from a separate attribute, and the padding keeps six
// digits: 0xFF00000A becomes "#00000a".
QByteArray svgColour(QRgb ink) {
    return QByteArray("#") + QByteArray::number(ink & 0xFFFFFFu, 16).rightJustified(6, '0');
}

// A picture opaque where every pixel is, with straight alpha otherwise.
QImage straightAlpha(const LensPicture& lens) {
    // Both formats store a pixel as one QRgb, which rgbRow and alphaRow rely on. The alpha must
    // not be premultiplied, since PNG and the PDF's soft mask both expect plain colours and would
    // otherwise show darkened edges.
    return lens.picture.convertToFormat(lens.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

// A stroke's dashes as SVG's attribute (after the stroke width's closing quote) and as PDF's
// operator; nothing for a solid line.
QByteArray svgDashes(const Figure& figure) {
    if (figure.dashes.empty()) {
        return {};
    }
    QByteArray list;
    for (const double length : figure.dashes) {
        list += (list.isEmpty() ? "" : " ") + number(length);
    }
    // The text opens by closing the stroke width's quote and leaves its own open, because the
    // attribute that follows in writeSvg starts with a closing quote. Dashes of 4 and 2 add a
    // stroke-dasharray of "4 2"; an empty result leaves the chain of quotes intact.
    return "\" stroke-dasharray=\"" + list;
}

// Lengths 4 and 2 give "[4 2] 0 d", the 0 starting the pattern at its beginning. A solid line
// needs no operator because each stroke is drawn between q and Q, so an earlier stroke's dashes
// are already undone.
QByteArray pdfDashes(const Figure& figure) {
    if (figure.dashes.empty()) {
        return {};
    }
    QByteArray list;
    for (const double length : figure.dashes) {
        list += (list.isEmpty() ? "" : " ") + number(length);
    }
    return "[" + list + "] 0 d\n";
}

// The name of the graphics state of a fill's opacity.
QByteArray opacityName(double opacity) {
    // An opacity of 0.35 gives "A3500". The page's resources and its drawing operators both take
    // the name from here and so agree. Opacities that round to the same four decimals share one
    // state, the first one's.
    return "A" + QByteArray::number(static_cast<int>(std::lround(opacity * 10000)));
}

// Each optional attribute below starts with the quote that closes the one before it, so pieces can
// be left out but not reordered freely.
void writeSvg(const Scene& scene, QIODevice& out) {
    const QByteArray w = number(scene.width);
    const QByteArray h = number(scene.height);
    QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
    // The size in inches sets how large the picture prints, while the viewBox keeps every
    // coordinate in photo pixels: 3000 pixels at 300 an inch make "10in". Without a resolution on
    // both axes the size is given in pixels.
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
        // The id is the lens's index plus one, the same number the lens's image refers to further
        // down; changing one without the other loses the clip.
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
        // The JPEG's bytes are embedded as they are, with no second loss of quality. Its width and
        // height are those of the stored picture, before its orientation is applied.
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        const auto m = orientationMatrix(scene.photo.orientation, jpeg.width, jpeg.height);
        photo += " width=\"" + number(jpeg.width) + "\" height=\"" + number(jpeg.height) + "\"";
        // Orientation 1 is upright and needs no transform. For others the matrix turns the stored
        // picture into the frame that the figures' coordinates use.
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
        // Without a JPEG the scene must hold pixels, as the pointer is not tested. The conversion
        // gives a PNG without an alpha channel and is skipped when the format already fits.
        const QImage& pixels = *scene.photo.pixels;
        putBase64(out, pngOf(pixels.format() == QImage::Format_RGB32
                                 ? pixels
                                 : pixels.convertToFormat(QImage::Format_RGB32)));
    }
    put(out, "\"/>\n");
    // SVG paints in document order, so a later figure covers an earlier one.
    for (const Figure& figure : scene.figures) {
        switch (figure.kind) {
            case Figure::Kind::Stroke:
                // The miter limit is written because SVG's default is 4; the value 10 matches the
                // PDF's "10 M", so sharp corners look alike in both.
                put(out, "<path d=\"" + svgPath(figure.path) + "\" fill=\"none\" stroke=\"" +
                             svgColour(figure.ink) + "\" stroke-width=\"" + number(figure.width) +
                             svgDashes(figure) +
                             (figure.roundEnds ? "\" stroke-linecap=\"round\"/>\n"
                                               : "\" stroke-miterlimit=\"10\"/>\n"));
                break;
            case Figure::Kind::Fill:
                // Full opacity is SVG's default and is left out. The even-odd rule leaves inner
                // outlines as holes whatever their direction, as "f*" does in the PDF.
                put(out, "<path d=\"" + svgPath(figure.path) + "\" fill=\"" +
                             svgColour(figure.ink) +
                             (figure.opacity < 1 ? "\" fill-opacity=\"" + number(figure.opacity)
                                                 : QByteArray()) +
                             "\" fill-rule=\"evenodd\"/>\n");
                break;
            case Figure::Kind::Lens: {
                const LensPicture& lens = scene.lenses[figure.lens];
                // The picture takes one unit per pixel, with its corner at the lens's left and
                // top. The clip is in the photo's coordinates, not relative to this corner, so the
                // path serves unchanged.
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
    for (const Label& label : scene.labels) {
        QByteArray text = label.text.toUtf8();
        // The ampersand has to be replaced first; done later, it would turn the "&lt;" just made
        // into "&amp;lt;". Quotes may stay, because the text is an element's content and not an
        // attribute.
        text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
        // The plate comes before the text, which would otherwise be hidden. The typeface is named
        // but not embedded, so a reader without it falls back to a sans-serif one. Preserved space
        // keeps runs of blanks in the label.
        put(out, "<g class=\"label\"><path d=\"" + svgPath(label.plate) + "\" fill=\"" +
                     svgColour(label.paper) + "\" stroke=\"" + svgColour(label.ink) +
                     "\" stroke-width=\"" + number(label.border) + "\"/><text x=\"" +
                     number(label.x) + "\" y=\"" + number(label.baseline) + "\" font-family=\"'" +
                     render::labelFontFamily().toUtf8() +
                     "', sans-serif\" font-weight=\"bold\" font-size=\"" + number(label.fontSize) +
                     "\" fill=\"" + svgColour(label.ink) + "\" xml:space=\"preserve\">" + text +
                     "</text></g>\n");
    }
    put(out, "</svg>\n");
}

// A PDF written object by object, the offsets kept for its cross-reference table.
class PdfFile {
  public:
    // Offsets are counted from the first byte written here, so the device has to stand at the
    // start of the file. This header is 15 bytes long, which makes 15 the offset of the first
    // object written.
    explicit PdfFile(QIODevice& out) : out_(out) {
        // The second line's bytes above 127 tell transfer programs the file is binary.
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    // Hands out the next object number, from 1 up, so that objects can refer to one another before
    // they are written. Every number reserved must be written before finish, or its -1 would end
    // up in the table.
    int reserve() {
        offsets_.push_back(-1);
        return static_cast<int>(offsets_.size());
    }

    // The offset has to be taken before the header is written, as the table must point at the
    // object's number. Objects may be written in any order.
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
        // The length counts the data alone; the line break before "endstream" is not part of it.
        begin(object);
        write("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }

    // A stream deflated as `rows` gives its rows, its length an object of its own after it.
    template <typename Rows>
    void deflated(int number, const QByteArray& dictionary, int rowCount, Rows&& rows) {
        // The compressed size is known only at the end, and the output is never rewound to fill it
        // in. The dictionary therefore refers to a reserved object, written once the stream is
        // closed because objects cannot nest.
        const int length = reserve();
        begin(number);
        write("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(length) +
              " 0 R >>\nstream\n");
        z_stream z{};
        // The fastest level, as for the SVG's pictures.
        if (deflateInit(&z, 1) != Z_OK) {
            throw std::bad_alloc();
        }
        const qint64 start = written_;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        QByteArray row;
        // Passes on compressed bytes 64 KiB at a time. A full buffer means zlib may hold more, so
        // the loop goes on until some room is left, by which time the row's input is used up and
        // the row may be refilled. The final flush also waits for the end of the stream.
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
        // Both the row callback and the writing can throw, and zlib's state has no destructor to
        // free it, so it is released here before the exception goes on.
        try {
            for (int y = 0; y < rowCount; ++y) {
                // The row buffer is reused from call to call; the callback must set its whole
                // content and size each time.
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
        // Measured before the closing line break, so it counts the compressed bytes alone.
        const qint64 size = written_ - start;
        write("\nendstream\nendobj\n");
        object(length, QByteArray::number(size));
    }

    // Must be the last call, once all reserved objects are written, since the table lists every
    // offset and its own position follows "startxref".
    void finish(int root) {
        const qint64 table = written_;
        QByteArray xref =
            "xref\n0 " + QByteArray::number(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        // Each entry must be exactly 20 bytes, because readers jump to it by its number: ten
        // digits, a space, five digits, a space, "n", a space and a line break. An offset of 15
        // becomes "0000000015 00000 n". The free entry for object 0 above is why the sizes are one
        // more than the count.
        for (const qint64 offset : offsets_) {
            xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        xref += "trailer\n<< /Size " + QByteArray::number(offsets_.size() + 1) + " /Root " +
                QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(table) +
                "\n%%EOF\n";
        write(xref);
    }

  private:
    // Everything in the file has to pass through here; bytes sent straight to the device would
    // shift all later offsets.
    void write(const QByteArray& bytes) {
        put(out_, bytes);
        written_ += bytes.size();
    }

    QIODevice& out_;
    qint64 written_ = 0;
    // Object n is at index n - 1, and holds -1 from reserve until begin.
    std::vector<qint64> offsets_;
};

// PDF puts the numbers before their operator. The coordinates are the same as in the SVG, since
// writePdf's first matrix turns the page to photo pixels with y downwards.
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

// Scales each channel from 0-255 to PDF's 0-1, so 51 becomes 0.2. The operator is left to the
// caller: "rg" sets the fill's colour, "RG" the stroke's. Alpha is ignored.
QByteArray pdfColour(QRgb ink) {
    return number(qRed(ink) / 255.0) + ' ' + number(qGreen(ink) / 255.0) + ' ' +
           number(qBlue(ink) / 255.0);
}

// "cm" is applied on top of the matrix in force, so of two written in a row the second acts on the
// coordinates first.
QByteArray matrixOps(const std::array<double, 6>& m) {
    QByteArray ops;
    for (const double v : m) {
        ops += number(v) + ' ';
    }
    return ops + "cm\n";
}

// The RGB bytes of row y of a 32-bit picture, or its alpha bytes.
void rgbRow(const QImage& picture, int y, QByteArray& row) {
    // Three bytes a pixel with no padding at the end, as PDF expects of 8-bit samples, whatever
    // the picture's own line length.
    row.resize(static_cast<qsizetype>(picture.width()) * 3);
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    char* to = row.data();
    for (int x = 0; x < picture.width(); ++x) {
        *to++ = static_cast<char>(qRed(from[x]));
        *to++ = static_cast<char>(qGreen(from[x]));
        *to++ = static_cast<char>(qBlue(from[x]));
    }
}

// One byte a pixel, 255 for opaque, which is how a soft mask in DeviceGray reads it.
void alphaRow(const QImage& picture, int y, QByteArray& row) {
    row.resize(picture.width());
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
        row[x] = static_cast<char>(qAlpha(from[x]));
    }
}

// The filter and the length are missing on purpose: the stream's writer or the caller adds them.
QByteArray imageDictionary(int width, int height, const char* space) {
    return "/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
           QByteArray::number(height) + " /ColorSpace /" + space + " /BitsPerComponent 8";
}

// The labels' typeface as a PDF font whose codes are the glyphs' indices (Identity-H): the font
// file carried whole, the widths of the glyphs used, and what character each stands for, so that
// a reader can search and copy the labels' text.
template <typename Thousandths>
void writeLabelFont(PdfFile& pdf, int font, const render::LabelFontFacts& facts,
                    const std::map<unsigned, std::pair<int, char32_t>>& used,
                    Thousandths&& thousandths) {
    // The four parts are reserved first because the dictionaries name parts that are written after
    // them.
    const int descendant = pdf.reserve();
    const int descriptor = pdf.reserve();
    const int file = pdf.reserve();
    const int unicode = pdf.reserve();
    const QByteArray name = '/' + (facts.postscriptName.isEmpty() ? QByteArray("DejaVuSans-Bold")
                                                                  : facts.postscriptName);
    pdf.object(font, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                         " /Encoding /Identity-H /DescendantFonts [" +
                         QByteArray::number(descendant) + " 0 R] /ToUnicode " +
                         QByteArray::number(unicode) + " 0 R >>");
    QByteArray widths;
    // The map holds each glyph once, so each gets a single width, in the form "36 [774]" for an
    // advance of 1585 units in a font of 2048 to the em.
    for (const auto& [glyph, measure] : used) {
        widths += QByteArray::number(glyph) + " [" +
                  QByteArray::number(thousandths(measure.first)) + "] ";
    }
    pdf.object(descendant,
               "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                   " /FontDescriptor " +
                   QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [" +
                   widths.trimmed() + "] >>");
    QByteArray box;
    for (const int side : facts.box) {
        box += (box.isEmpty() ? "" : " ") + QByteArray::number(thousandths(side));
    }
    pdf.object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [" +
                               box + "] /ItalicAngle 0 /Ascent " +
                               QByteArray::number(thousandths(facts.ascent)) + " /Descent " +
                               QByteArray::number(thousandths(facts.descent)) + " /CapHeight " +
                               QByteArray::number(thousandths(facts.capHeight)) +
                               " /StemV 120 /FontFile2 " + QByteArray::number(file) + " 0 R >>");
    // Length1 is the font's size before compression. The whole file is handed over as one row.
    pdf.deflated(file, "/Length1 " + QByteArray::number(facts.file.size()), 1,
                 [&](int, QByteArray& row) { row = facts.file; });
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most a hundred a block.
    std::vector<std::pair<unsigned, char32_t>> pairs;
    // Copied to a vector so that the blocks below can be cut by index; 250 glyphs make blocks of
    // 100, 100 and 50.
    for (const auto& [glyph, measure] : used) {
        pairs.emplace_back(glyph, measure.second);
    }
    for (std::size_t first = 0; first < pairs.size(); first += 100) {
        const std::size_t count = std::min<std::size_t>(100, pairs.size() - first);
        map += QByteArray::number(count) + " beginbfchar\n";
        for (std::size_t i = first; i < first + count; ++i) {
            const char32_t character = pairs[i].second;
            // The map wants UTF-16, so a character above U+FFFF becomes two units: U+1F600 is
            // written as "d83dde00".
            const QString utf16 = QString::fromUcs4(&character, 1);
            QByteArray units;
            for (const QChar unit : utf16) {
                units += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0');
            }
            map += '<' + QByteArray::number(pairs[i].first, 16).rightJustified(4, '0') + "> <" +
                   units + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    pdf.deflated(unicode, {}, 1, [&](int, QByteArray& row) { row = map; });
}

// Reserves the main objects, writes the page's dictionaries, gathers all drawing operators in one
// text, then writes that text, the font and the pictures. The font has to follow the labels' loop,
// which collects the glyphs it must describe.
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
    // At 300 pixels an inch a pixel is 0.24 points, so 3000 pixels make 720 points, or 10 inches.
    // Each axis has its own scale; without a resolution a pixel is one point.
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
    // Reserved only when there are labels, since a number never written would spoil the table.
    // Object numbers start at 1, so 0 can stand for no font.
    const int font = scene.labels.empty() ? 0 : pdf.reserve();
    const QByteArray fonts =
        font == 0 ? QByteArray() : " /Font << /Label " + QByteArray::number(font) + " 0 R >>";
    // The opacities of the fills, each a graphics state of its own.
    QByteArray states;
    for (const Figure& figure : scene.figures) {
        const QByteArray name = opacityName(figure.opacity);
        // The space after the name keeps one name from being found inside a longer one: "/A350 "
        // does not match "/A3500 ". Repeated opacities thus give one entry.
        if (figure.kind == Figure::Kind::Fill && figure.opacity < 1 &&
            !states.contains("/" + name + " ")) {
            states += "/" + name + " << /Type /ExtGState /ca " + number(figure.opacity) + " >> ";
        }
    }
    if (!states.isEmpty()) {
        states = " /ExtGState << " + states + ">>";
    }
    pdf.object(page, "<< /Type /Page /Parent " + QByteArray::number(pages) +
                         " 0 R /MediaBox [0 0 " + number(pageWidth) + ' ' + number(pageHeight) +
                         "] /Resources << /XObject << " + xobjects + " >>" + states + fonts +
                         " >> /Contents " + QByteArray::number(content) + " 0 R >>");

    // The page in photo pixels, y downwards.
    QByteArray ops = "q\n" + matrixOps({sx, 0, 0, -sy, 0, pageHeight});
    if (scene.photo.jpeg) {
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        // PDF draws an image in a unit square with its top row at y = 1. The second matrix
        // stretches it to the stored size and flips it, so the top row lands at y = 0; the
        // orientation then acts on that result.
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
                // The q and Q around each figure keep its colour, width and dashes from reaching
                // the next.
                ops += "q\n" + pdfColour(figure.ink) + " RG " + number(figure.width) + " w " +
                       (figure.roundEnds ? "1 J 1 j\n" : "0 J 0 j 10 M\n") + pdfDashes(figure) +
                       pdfPath(figure.path) + "S\nQ\n";
                break;
            case Figure::Kind::Fill:
                ops += "q\n" +
                       (figure.opacity < 1 ? "/" + opacityName(figure.opacity) + " gs\n"
                                           : QByteArray()) +
                       pdfColour(figure.ink) + " rg\n" + pdfPath(figure.path) + "f*\nQ\n";
                break;
            case Figure::Kind::Lens: {
                const LensPicture& lens = scene.lenses[figure.lens];
                const double w = lens.picture.width();
                const double h = lens.picture.height();
                // The clip is set before the matrix because its path is in photo pixels; "n" ends
                // the path without painting it, and Q lifts the clip again. With a top of 100 and
                // a height of 50, the image's top row lands at 150 - 50 = 100 and its bottom at
                // 150.
                ops += "q\n" + pdfPath(figure.path) + "W n\n" +
                       matrixOps({w, 0, 0, -h, static_cast<double>(lens.left),
                                  static_cast<double>(lens.top) + h}) +
                       "/Lens" + QByteArray::number(figure.lens + 1) + " Do\nQ\n";
                break;
            }
        }
    }
    const render::LabelFontFacts facts =
        font == 0 ? render::LabelFontFacts{} : render::labelFontFacts();
    // Glyph widths and kernings in thousandths of the font's size, as PDF measures them.
    const auto thousandths = [&facts](int units) {
        // A font that gives no units per em yields 0 instead of a division by zero.
        return facts.unitsPerEm > 0 ? std::lround(1000.0 * units / facts.unitsPerEm) : 0L;
    };
    std::map<unsigned, std::pair<int, char32_t>> used;  // glyph: its advance and its character
    for (const Label& label : scene.labels) {
        // "B" fills the plate with the paper colour and strokes its border with the ink.
        ops += "q\n" + pdfColour(label.paper) + " rg " + pdfColour(label.ink) + " RG " +
               number(label.border) + " w\n" + pdfPath(label.plate) + "B\n";
        // The text matrix turns the letters upright again on the page's downward y.
        QByteArray shown = "[<";
        for (const render::LabelGlyph& glyph : render::labelGlyphs(label.text)) {
            // TJ subtracts its numbers, so the kerning's sign is turned: -76 units of 2048 are -37
            // thousandths and are written as 37, which draws the next glyph closer. The hex string
            // is closed before the number and reopened after it.
            if (glyph.kerning != 0) {
                shown += "> " + QByteArray::number(-thousandths(glyph.kerning)) + " <";
            }
            shown += QByteArray::number(glyph.index, 16).rightJustified(4, '0');
            // emplace keeps the first entry, so a glyph that stands for several characters is
            // copied as the first one met.
            used.emplace(glyph.index, std::pair{glyph.advance, glyph.character});
        }
        // The fill colour is set again, since it still holds the plate's paper and the letters
        // would vanish into it.
        ops += pdfColour(label.ink) + " rg BT /Label " + number(label.fontSize) + " Tf 1 0 0 -1 " +
               number(label.x) + ' ' + number(label.baseline) + " Tm " + shown + ">] TJ ET\nQ\n";
    }
    ops += "Q\n";
    // The operators must be complete by now, as they are compressed in one go.
    pdf.deflated(content, {}, 1, [&](int, QByteArray& row) { row = ops; });
    if (font != 0) {
        writeLabelFont(pdf, font, facts, used, thousandths);
    }

    if (scene.photo.jpeg) {
        const JpegPassThrough& jpeg = *scene.photo.jpeg;
        // DCTDecode is PDF's name for JPEG data, so the photo's bytes go in unchanged. The colour
        // space has to match the JPEG's number of components.
        pdf.stream(photo,
                   imageDictionary(jpeg.width, jpeg.height,
                                   jpeg.components == 1 ? "DeviceGray" : "DeviceRGB") +
                       " /Filter /DCTDecode",
                   jpeg.bytes);
    } else {
        const QImage& pixels = *scene.photo.pixels;
        // Rows are fetched one at a time, so the photo's RGB bytes are never held a second time in
        // full.
        pdf.deflated(photo, imageDictionary(pixels.width(), pixels.height(), "DeviceRGB"),
                     pixels.height(), [&](int y, QByteArray& row) { rgbRow(pixels, y, row); });
    }
    for (std::size_t i = 0; i < scene.lenses.size(); ++i) {
        const LensPicture& lens = scene.lenses[i];
        const QImage straight = straightAlpha(lens);
        QByteArray dictionary = imageDictionary(straight.width(), straight.height(), "DeviceRGB");
        int mask = 0;
        // PDF keeps transparency in a separate grey image of the same size. It is reserved before
        // the colours are written because their dictionary refers to it, and an opaque lens needs
        // none.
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

// Any format other than PDF is written as SVG, so the caller has to pick the format beforehand.
// The device must already be open for writing, and a PictureError from it passes through to the
// caller.
void writeVectorPicture(const document::Work& work, SaveFormat format, const SaveOptions& options,
                        QIODevice& out) {
    const Scene scene = sceneOf(work, options.render.connector, true);
    if (format == SaveFormat::Pdf) {
        writePdf(scene, out);
    } else {
        writeSvg(scene, out);
    }
}

// Gives the same SVG as a saved file would hold, but in memory.
QByteArray finalPictureSvg(const document::Work& work, const SaveOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeVectorPicture(work, SaveFormat::Svg, options, buffer);
    return bytes;
}

}  // namespace lupora::pictures
