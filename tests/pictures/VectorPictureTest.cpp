#include "pictures/VectorPicture.h"

#include "DocumentRenderers.h"
#include "JpegFixtures.h"
#include "pictures/FinalPicture.h"
#include "pictures/JpegPassThrough.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureError.h"
#include "render/Labels.h"
#include "support/Pixels.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lupora::pictures {
namespace {

using document::Shape;
using namespace lupora::testing;

document::Callout calloutOf(document::Circle small, document::Circle big,
                            Shape shape = Shape::Circle, double aspect = 1,
                            document::Sampling sampling = document::Sampling::Design) {
    document::Callout callout;
    callout.detail = small;
    callout.lens = big;
    callout.shape = shape;
    callout.aspect = aspect;
    callout.sampling = sampling;
    return callout;
}

// One work of each kind a document is made of, on a photo 200 x 150 read from a JPEG file.
struct DocumentCase {
    const char* name;
    int pen;
    platform::Colour colour;
    render::Connector connector;
    std::vector<document::Callout> callouts;
    std::uint16_t orientation = 1;  // of the JPEG file
    bool ownPicture = false;        // the first callout shows a picture of its own
};

void PrintTo(const DocumentCase& row, std::ostream* os) {
    *os << row.name;
}

const DocumentCase kCases[] = {
    {"CirclesThinPen",
     1,
     platform::clRed,
     render::Connector::Line,
     {calloutOf({10, {40, 40}}, {30, {120, 60}}), calloutOf({6, {160, 120}}, {24, {60, 110}})}},
    {"CirclesWidePenTangents",
     6,
     platform::Colour{0x00FF0000},
     render::Connector::Tangents,
     {calloutOf({12, {45, 45}}, {36, {135, 80}})}},
    {"EveryShape",
     3,
     platform::Colour{0x0000FF00},
     render::Connector::Line,
     {calloutOf({8, {30, 30}}, {22, {80, 35}}, Shape::Square),
      calloutOf({8, {150, 30}}, {25, {160, 95}}, Shape::Rounded),
      calloutOf({9, {30, 120}}, {20, {95, 115}}, Shape::Rectangle, 2),
      calloutOf({5, {120, 140}}, {14, {20, 70}}, Shape::Rectangle, 0.5)}},
    {"NearestAndSmoothLenses",
     2,
     platform::clWhite,
     render::Connector::Line,
     {calloutOf({6, {40, 40}}, {30, {120, 60}}, Shape::Circle, 1, document::Sampling::Nearest),
      calloutOf({6, {170, 130}}, {24, {50, 110}}, Shape::Rounded, 1, document::Sampling::Nearest)}},
    {"LensPastTheEdges",
     4,
     platform::clRed,
     render::Connector::Line,
     {calloutOf({10, {60, 50}}, {40, {190, 20}}),
      calloutOf({7, {150, 100}}, {30, {0, 140}}, Shape::Square)}},
    {"TurnedPhoto",
     3,
     platform::clRed,
     render::Connector::Tangents,
     {calloutOf({10, {40, 50}}, {30, {100, 150}}),
      calloutOf({6, {100, 40}}, {20, {30, 120}}, Shape::Rounded)},
     6},
    {"OwnPicture",
     2,
     platform::clRed,
     render::Connector::Line,
     {calloutOf({10, {40, 40}}, {30, {120, 60}}),
      calloutOf({6, {160, 120}}, {24, {60, 110}}, Shape::Rectangle, 1.5)},
     1,
     true},
};

class VectorPicture : public ::testing::TestWithParam<DocumentCase> {
  protected:
    // The case's work, over the photo opened from its JPEG file as the window opens it.
    document::Work work() {
        const DocumentCase& row = GetParam();
        const QString photo = dir_.filePath(QStringLiteral("photo.jpg"));
        const QImage stored = row.orientation >= 5 ? smoothWaves(150, 200) : smoothWaves(200, 150);
        writeJpeg(photo, stored);
        if (row.orientation != 1) {
            setOrientationTag(photo, row.orientation);
        }
        document::Document doc;
        openPicture(doc, photo);
        doc.work.callouts = row.callouts;
        if (row.ownPicture) {
            // With a block of the transparent colour, through which the photo shows.
            QImage own = smoothWaves(40, 40).transformed(QTransform().rotate(90));
            for (int y = 12; y < 24; ++y) {
                for (int x = 8; x < 20; ++x) {
                    own.setPixel(x, y, qRgb(255, 255, 0));
                }
            }
            doc.work.callouts[0].picture = own;
        }
        doc.work.outline = {row.pen, row.colour};
        return doc.work;
    }

    SaveOptions options() const {
        SaveOptions options;
        options.render = {true, GetParam().connector};
        return options;
    }

    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    QTemporaryDir dir_;
};

// Rendered back at the photo's size by other programs, each document shows the smooth final
// picture but along the edges.
TEST_P(VectorPicture, SvgAndPdfRenderAsTheSmoothFinalPicture) {
    if (program(QStringLiteral("rsvg-convert")).isEmpty() ||
        program(QStringLiteral("pdftocairo")).isEmpty() ||
        program(QStringLiteral("pdfimages")).isEmpty()) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or poppler-utils is missing";
    }
    const document::Work work = this->work();
    ASSERT_EQ(work.background.size(), QSize(200, 150));
    const QImage expected = composeFinalPicture(work, options().render);
    using Renderer = QImage (*)(const QString&, int, int, QString&);
    for (const auto& [name, renderer] :
         {std::pair<const char*, Renderer>{"out.svg", renderSvg}, {"out.pdf", renderPdf}}) {
        writeFinalPicture(work, path(name), options());
        QString failure;
        const QImage rendered = renderer(path(name), 200, 150, failure);
        ASSERT_EQ(failure, QString()) << name;
        EXPECT_EQ(differsBeyondEdges(rendered, expected, work, options().render), QString())
            << name;
    }
    // The PDF's pictures: the photo and each lens, with a mask where a lens lets the photo show
    // through; everything else in it, drawn above, is paths.
    QStringList kinds{QStringLiteral("image")};
    for (const document::Callout& callout : work.callouts) {
        kinds << QStringLiteral("image");
        if (callout.hasOwnPicture()) {
            kinds << QStringLiteral("smask");
        }
    }
    EXPECT_EQ(pdfPictureKinds(path("out.pdf")), kinds);
}

// The pictures an SVG embeds, in order: the photo, then each lens with where it lies.
struct Embedded {
    QString kind;  // "jpeg" or "png"
    QByteArray bytes;
    int x = 0, y = 0;
    bool lens = false;
};

std::vector<Embedded> embeddedPictures(const QByteArray& svg) {
    static const QRegularExpression image(
        QStringLiteral("<image( class=\"lens\" x=\"(\\d+)\" "
                       "y=\"(\\d+)\")?[^>]*data:image/(jpeg|png);base64,([^\"]*)\""));
    std::vector<Embedded> found;
    auto it = image.globalMatch(QString::fromUtf8(svg));
    while (it.hasNext()) {
        const auto match = it.next();
        found.push_back({match.captured(4), QByteArray::fromBase64(match.captured(5).toLatin1()),
                         match.captured(2).toInt(), match.captured(3).toInt(),
                         match.hasCaptured(1) && !match.captured(1).isEmpty()});
    }
    return found;
}

TEST_P(VectorPicture, LensPixelsAreTheFinalPicturesOwnAndTheLinesArePaths) {
    const document::Work work = this->work();
    const QByteArray svg = finalPictureSvg(work, options());
    const std::vector<Embedded> pictures = embeddedPictures(svg);
    ASSERT_EQ(pictures.size(), work.callouts.size() + 1);
    // The photo once, as the JPEG file's own compressed pixels.
    EXPECT_EQ(pictures[0].kind, QStringLiteral("jpeg"));
    EXPECT_FALSE(pictures[0].lens);
    const QByteArray file = readAll(path("photo.jpg"));
    const QByteArray scans = file.mid(file.lastIndexOf("\xFF\xDA"));
    EXPECT_TRUE(pictures[0].bytes.endsWith(scans));
    // Every opaque pixel wholly inside a lens is the very pixel of the final picture.
    const QImage expected = composeFinalPicture(work, options().render);
    const QImage lines = linesOf(work, work.outline.penWidth + 2, options().render);
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        const document::Callout& callout = work.callouts[i];
        const Embedded& lens = pictures[i + 1];
        ASSERT_TRUE(lens.lens);
        EXPECT_EQ(lens.kind, QStringLiteral("png"));
        const QImage pixels = QImage::fromData(lens.bytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(pixels.isNull());
        // Only a lens showing the transparent colour lets anything through.
        EXPECT_EQ(QImage::fromData(lens.bytes).hasAlphaChannel(), callout.hasOwnPicture()) << i;
        int compared = 0;
        // Off the rim's anti-aliasing, and off every line the final picture draws over lenses.
        document::Circle inner = callout.lens;
        inner.radius -= 1;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const document::Point at{lens.x + x, lens.y + y};
                if (at.x < 0 || at.y < 0 || at.x >= expected.width() || at.y >= expected.height() ||
                    !callout.contains(inner, at) || (lines.pixel(at.x, at.y) & 0xFFFFFF) != 0 ||
                    qAlpha(pixels.pixel(x, y)) != 255) {
                    continue;
                }
                ++compared;
                ASSERT_EQ(pixels.pixel(x, y), expected.pixel(at.x, at.y))
                    << "lens " << i << " at (" << at.x << ", " << at.y << ")";
            }
        }
        EXPECT_GT(compared, 100) << "lens " << i;
    }
    // An outline for each shape and a connector at least, each a path.
    EXPECT_GE(svg.count("<path d=\"") - svg.count("<clipPath"),
              static_cast<qsizetype>(3 * work.callouts.size()));
    EXPECT_EQ(svg.count("<image"), static_cast<qsizetype>(work.callouts.size() + 1));
}

INSTANTIATE_TEST_SUITE_P(Works, VectorPicture, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels are text in the documents, in the labels' typeface (the PDF carries it), over plates
// where the final picture has them: rendered back, each document shows the smooth final
// picture's labels (their letters anti-aliased their own way) and the rest as it does without.
TEST(VectorPictureLabels, AreTextWhereTheFinalPictureHasThem) {
    if (program(QStringLiteral("rsvg-convert")).isEmpty() ||
        program(QStringLiteral("pdftocairo")).isEmpty() ||
        program(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or poppler-utils is missing";
    }
    QTemporaryDir dir;
    document::Work work;
    work.background = smoothWaves(200, 150);
    work.outline = {2, platform::clRed};
    work.callouts = {calloutOf({10, {40, 40}}, {30, {120, 60}}),
                     calloutOf({6, {160, 120}}, {24, {60, 110}}, Shape::Square)};
    work.callouts[0].label = {document::LabelKind::Number, {}, document::LabelPlace::Auto, true};
    work.callouts[1].label = {document::LabelKind::Text, QString::fromUtf8("Voir <ici> & là"),
                              document::LabelPlace::Auto, false};
    SaveOptions options;
    options.render.smooth = true;
    const QByteArray svg = finalPictureSvg(work, options);
    EXPECT_EQ(svg.count(">1</text>"), 2) << "at the lens and at the detail";
    EXPECT_TRUE(svg.contains(">Voir &lt;ici&gt; &amp; là</text>"));
    EXPECT_TRUE(svg.contains("font-family=\"'DejaVu Sans', sans-serif\" font-weight=\"bold\""));

    const QImage expected = composeFinalPicture(work, options.render);
    const std::vector<render::PlacedLabel> placed =
        render::placeLabels(work, 1.0, work.outline, options.render);
    ASSERT_EQ(placed.size(), 3u);
    using Renderer = QImage (*)(const QString&, int, int, QString&);
    for (const auto& [name, renderer] :
         {std::pair<const char*, Renderer>{"out.svg", renderSvg}, {"out.pdf", renderPdf}}) {
        const QString file = dir.filePath(QLatin1String(name));
        writeFinalPicture(work, file, options);
        QString failure;
        QImage rendered = renderer(file, 200, 150, failure);
        ASSERT_EQ(failure, QString()) << name;
        rendered = rendered.convertToFormat(QImage::Format_RGB32);
        for (const render::PlacedLabel& label : placed) {
            double difference = 0;
            for (auto y = label.plate.top; y < label.plate.bottom; ++y) {
                for (auto x = label.plate.left; x < label.plate.right; ++x) {
                    const QRgb a = rendered.pixel(static_cast<int>(x), static_cast<int>(y));
                    const QRgb b = expected.pixel(static_cast<int>(x), static_cast<int>(y));
                    difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                  std::abs(qBlue(a) - qBlue(b));
                    rendered.setPixel(static_cast<int>(x), static_cast<int>(y), b);
                }
            }
            const double mean =
                difference /
                (3.0 * static_cast<double>(label.plate.width() * label.plate.height()));
            EXPECT_LT(mean, 12) << name << ": the label " << label.text.toStdString();
        }
        EXPECT_EQ(differsBeyondEdges(rendered, expected, work, options.render), QString()) << name;
    }
    const QString text = runProgram(
        program(QStringLiteral("pdftotext")),
        {dir.filePath(QStringLiteral("out.pdf")), dir.filePath(QStringLiteral("out.txt"))});
    ASSERT_EQ(text, QString());
    QFile read(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(read.readAll());
    EXPECT_TRUE(said.contains(QString::fromUtf8("Voir <ici> & là"))) << said.toStdString();
    EXPECT_EQ(said.count(u'1'), 2) << said.toStdString();
}

// A nearest lens shows photo pixels, each one of the detail's: with every photo pixel of its
// own colour, the colour tells where it came from.
TEST(VectorPictureLens, NearestPixelsAreThePhotosOwn) {
    document::Work work;
    work.background = positionCoded(200, 150);
    work.callouts.push_back(
        calloutOf({5, {40, 40}}, {30, {120, 60}}, Shape::Circle, 1, document::Sampling::Nearest));
    const std::vector<Embedded> pictures = embeddedPictures(finalPictureSvg(work));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].kind, QStringLiteral("png"));
    EXPECT_EQ(
        firstDifference(QImage::fromData(pictures[0].bytes).convertToFormat(QImage::Format_RGB32),
                        work.background),
        QString());
    const QImage lens = QImage::fromData(pictures[1].bytes).convertToFormat(QImage::Format_RGB32);
    document::Circle inner = work.callouts[0].lens;
    inner.radius -= 2;
    for (int y = 0; y < lens.height(); ++y) {
        for (int x = 0; x < lens.width(); ++x) {
            if (!work.callouts[0].contains(inner, {pictures[1].x + x, pictures[1].y + y})) {
                continue;
            }
            const QRgb pixel = lens.pixel(x, y);
            const int sx = qRed(pixel);
            const int sy = qGreen(pixel);
            ASSERT_EQ(work.background.pixel(sx, sy), pixel);
            EXPECT_TRUE(sx >= 35 && sx <= 45 && sy >= 35 && sy <= 45)
                << "(" << sx << ", " << sy << ") for lens pixel (" << x << ", " << y << ")";
        }
    }
}

// A callout's own colour and pen and the work's spotlight: the documents rendered back show the
// smooth final picture but along the edges, the photo far from the callouts at half its
// brightness.
TEST(VectorPictureStyles, OwnColourPenAndSpotlightRenderAsTheFinalPicture) {
    if (program(QStringLiteral("rsvg-convert")).isEmpty() ||
        program(QStringLiteral("pdftocairo")).isEmpty()) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or poppler-utils is missing";
    }
    QTemporaryDir dir;
    document::Work work;
    work.background = smoothWaves(200, 150);
    work.outline = {2, platform::clRed};
    work.callouts = {calloutOf({10, {40, 40}}, {30, {120, 60}}),
                     calloutOf({6, {160, 120}}, {24, {60, 110}}, Shape::Rounded)};
    work.callouts[1].style.colour = platform::rgbToColour(0, 90, 255);
    work.callouts[1].style.penWidth = 5;
    work.spotlight.dimming = 50;
    SaveOptions options;
    options.render.smooth = true;
    const QImage expected = composeFinalPicture(work, options.render);
    using Renderer = QImage (*)(const QString&, int, int, QString&);
    for (const auto& [name, renderer] :
         {std::pair<const char*, Renderer>{"styled.svg", renderSvg}, {"styled.pdf", renderPdf}}) {
        const QString file = dir.filePath(QLatin1String(name));
        writeFinalPicture(work, file, options);
        QString failure;
        const QImage rendered = renderer(file, 200, 150, failure);
        ASSERT_EQ(failure, QString()) << name;
        EXPECT_EQ(differsBeyondEdges(rendered, expected, work, options.render), QString()) << name;
        const QRgb far = rendered.pixel(195, 5);
        EXPECT_NEAR(qRed(far), qRed(work.background.pixel(195, 5)) / 2.0, 2) << name;
    }
}

// Dashes and the halo are the documents' own: a pattern of dash and gap lengths on each line of
// a dashed callout, the halo a wider stroke of its colour under each.
TEST(VectorPictureStyles, DashesAndHaloAreStrokesOfTheirOwn) {
    document::Work work;
    work.background = positionCoded(200, 150);
    work.outline = {1, platform::clRed};
    work.callouts = {calloutOf({10, {40, 75}}, {30, {150, 75}})};
    work.callouts[0].style.dash = document::Dash::Dashed;
    work.callouts[0].style.halo = platform::clWhite;
    const QString svg = QString::fromUtf8(finalPictureSvg(work));
    // The connector from x = 50 to x = 120: dashes of 6 and gaps of 4, under it the halo's.
    EXPECT_EQ(svg.count(QStringLiteral("stroke-dasharray=\"6 4\"")), 2) << svg.toStdString();
    EXPECT_EQ(svg.count(QStringLiteral("stroke=\"#ffffff\" stroke-width=\"5\"")), 3);
    EXPECT_EQ(svg.count(QStringLiteral("stroke-dasharray")), 6) << "two outlines, a connector";
    work.callouts[0].style = {};
    EXPECT_FALSE(finalPictureSvg(work).contains("dasharray"));
}

void setResolution(const QString& path, int dotsPerUnit, int unit) {
    const auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.XResolution"] = Exiv2::URational(dotsPerUnit, 1);
    image->exifData()["Exif.Image.YResolution"] = Exiv2::URational(dotsPerUnit, 1);
    image->exifData()["Exif.Image.ResolutionUnit"] = static_cast<std::uint16_t>(unit);
    image->writeMetadata();
}

// A document opened on a JPEG of `pixels` written at `photo`.
document::Document openedJpeg(const QString& photo, const QImage& pixels) {
    writeJpeg(photo, pixels);
    document::Document doc;
    openPicture(doc, photo);
    return doc;
}

TEST(VectorPictureSize, FollowsThePhotosResolutionWhenItHasOne) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    document::Document doc = openedJpeg(photo, smoothWaves(300, 150));
    // No resolution: a CSS pixel and a point per photo pixel.
    EXPECT_TRUE(finalPictureSvg(doc.work).contains(
        " width=\"300\" height=\"150\" viewBox=\"0 0 300 150\""));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    writeFinalPicture(doc.work, pdf);
    EXPECT_TRUE(readAll(pdf).contains("/MediaBox [0 0 300 150]"));
    // 300 pixels per inch, and 100 per centimetre.
    setResolution(photo, 300, 2);
    openPicture(doc, photo);
    EXPECT_TRUE(finalPictureSvg(doc.work).contains(
        " width=\"1in\" height=\"0.5in\" viewBox=\"0 0 300 150\""));
    writeFinalPicture(doc.work, pdf);
    EXPECT_TRUE(readAll(pdf).contains("/MediaBox [0 0 72 36]"));
    setResolution(photo, 100, 3);
    openPicture(doc, photo);
    EXPECT_TRUE(finalPictureSvg(doc.work).contains(" width=\"1.1811in\" height=\"0.5906in\""));
}

// The photo's file changed or gone since it was opened: its own bytes are no longer what the
// work shows, and the photo goes in as the work's pixels.
TEST(VectorPicturePhoto, AChangedOrMissingFileGivesThePixelsInstead) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    document::Document doc = openedJpeg(photo, smoothWaves(120, 80));
    doc.work.callouts.push_back(calloutOf({5, {20, 20}}, {15, {80, 40}}));
    ASSERT_EQ(embeddedPictures(finalPictureSvg(doc.work))[0].kind, QStringLiteral("jpeg"));
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"rewritten", [&] { writeJpeg(photo, smoothWaves(120, 80).mirrored()); }},
        {"removed", [&] { QFile::remove(photo); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        const std::vector<Embedded> pictures = embeddedPictures(finalPictureSvg(doc.work));
        ASSERT_FALSE(pictures.empty()) << name;
        EXPECT_EQ(pictures[0].kind, QStringLiteral("png")) << name;
        EXPECT_EQ(firstDifference(
                      QImage::fromData(pictures[0].bytes).convertToFormat(QImage::Format_RGB32),
                      doc.work.background),
                  QString())
            << name;
    }
}

TEST(VectorPictureFile, AFolderThatCannotBeWrittenIsToldAndNothingIsWritten) {
    QTemporaryDir dir;
    document::Work work;
    work.background = smoothWaves(40, 30);
    const QString target = dir.filePath(QStringLiteral("missing/out.svg"));
    for (const char* name : {"missing/out.svg", "missing/out.pdf"}) {
        const QString target = dir.filePath(QLatin1String(name));
        EXPECT_THROW(writeFinalPicture(work, target), PictureError) << name;
        EXPECT_FALSE(QFile::exists(target)) << name;
    }
    EXPECT_THROW(finalPictureSvg(document::Work{}), PictureError);
}

// What a JPEG carried as it is keeps and leaves out, and the files it refuses.
TEST(JpegPassThrough, KeepsWhatReadersNeedAndRefusesWhatTheyDifferOn) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    writeCameraPhoto(photo);
    const QByteArray file = readAll(photo);
    const std::optional<JpegPassThrough> carried = jpegPassThrough(file);
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->width, 48);
    EXPECT_EQ(carried->height, 32);
    EXPECT_EQ(carried->components, 3);
    EXPECT_FALSE(carried->bytes.contains("Exif"));
    EXPECT_FALSE(carried->bytes.contains("http://ns.adobe.com/xap"));
    EXPECT_TRUE(carried->bytes.contains("ICC_PROFILE"));
    // The thumbnail inside the EXIF block has its own scan, before the picture's.
    EXPECT_TRUE(carried->bytes.endsWith(file.mid(file.lastIndexOf("\xFF\xDA"))));
    EXPECT_FALSE(QImage::fromData(carried->bytes).isNull());
    // Faults in a plain JPEG, whose first frame and scan are the picture's.
    const QString plainPath = dir.filePath(QStringLiteral("plain.jpg"));
    writeJpeg(plainPath, noise(16, 16));
    const QByteArray plain = readAll(plainPath);
    ASSERT_TRUE(jpegPassThrough(plain));
    const QByteArray start = plain.left(plain.indexOf("\xFF\xDA"));
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
             {"empty", {}},
             {"no JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8) + plain},
             {"cut before its scan", start},
             {"a segment longer than the file", start.left(start.size() - 3)},
             {"no frame", plain.left(2) + plain.mid(plain.indexOf("\xFF\xDA"))},
             {"12-bit", QByteArray(plain).replace(QByteArray("\xFF\xC0\x00\x11\x08", 5),
                                                  QByteArray("\xFF\xC0\x00\x11\x0C", 5))},
             {"arithmetic coding", QByteArray(plain).replace("\xFF\xC0", "\xFF\xC9")},
         }) {
        EXPECT_FALSE(jpegPassThrough(bytes)) << name;
    }
}

}  // namespace
}  // namespace lupora::pictures
