// The final picture's formats, quality, rendering and metadata as lupora-render writes them: the
// core's own pictures, decoded by each format's reader.
#include "CliFixtures.h"

#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/Snippet.h"

#include "support/Pixels.h"
#include "support/Works.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lupora::testing {
namespace {

// Small photos are rendered by the command, and the results are held against what the core
// functions produce in the test process from an equivalent document. The work is therefore
// described twice, once as command arguments and once as Document fields, and the two descriptions
// must be changed together. Lossless pictures are compared by pixel, lossy ones by an average gap,
// and documents, snippets and streamed JPEGs by their bytes. The metadata test instead plants EXIF
// tags in the photo and reads them back from the saved file.
const QString kPair = QStringLiteral("4/10/10|12/40/25");

// The final picture the core composes for the photo with the pair, red 1-pixel pen.
QImage coreComposition(const QString& photo, const render::RenderOptions& options = {}) {
    // The callout repeats kPair's numbers: "4/10/10|12/40/25" is a detail of radius 4 at (10, 10)
    // and a lens of radius 12 at (40, 25). The callers pass no pen or colour, so the red 1-pixel
    // outline must equal the command's defaults.
    document::Document doc;
    pictures::openPicture(doc, photo);
    document::Callout pair;
    pair.detail = {4, {10, 10}};
    pair.lens = {12, {40, 25}};
    doc.work.callouts.push_back(pair);
    return pictures::composeFinalPicture(withOutline(doc, {1, platform::clRed}), options);
}

// Averages the absolute difference per colour channel, from 0 for equal pictures to 255. The
// second picture is read at the first one's coordinates, so both must have the same size and must
// not be empty. For 60 x 40 the divisor is 7200, so a result below 12 means a total below 86400.
double meanGap(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}

// The format name in readAs is the one Qt's reader reports. It is the same for both WebP rows, so
// only the lossless flag, through the pixel comparison, tells those two apart.
struct FormatRow {
    const char* name;
    QStringList arguments;  // after the photo and the pair
    const char* file;
    const char* readAs;
    bool lossless;
};

// Found by GoogleTest through argument-dependent lookup, so that a failure shows the row's name.
void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.name;
}

class Formats : public ::testing::TestWithParam<FormatRow> {};

// The file is identified from its content and then decoded. The pixels are compared exactly with
// the core's composition for lossless formats and within a tolerance for the others.
TEST_P(Formats, AreWrittenAsTheirOwnReaderDecodesThem) {
    const FormatRow& row = GetParam();
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40);
    const RenderRun run =
        folder.run(QStringList{"--photo", "photo.jpg", "--pair", kPair} + row.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QImageReader reader(folder.path(row.file));
    // Makes the reader ignore the file suffix. The row that saves PNG under the bare name "o" has
    // none, and a wrongly encoded file must not pass by its name.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray(row.readAs));
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
    // Stops here if decoding failed, since a null image has no such size. The comparison below
    // also relies on equal sizes.
    ASSERT_EQ(decoded.size(), QSize(60, 40));
    const QImage expected = coreComposition(folder.path("photo.jpg"));
    if (row.lossless) {
        EXPECT_EQ(firstDifference(decoded, expected), QString());
    } else {
        EXPECT_LT(meanGap(decoded, expected), 12.0);
    }
}

// The quality 40 row has to stay within the same gap of 12 as the default quality. That lower
// quality really shrinks the file is tested separately below.
INSTANTIATE_TEST_SUITE_P(
    ByNameOrType, Formats,
    ::testing::Values(
        FormatRow{"jpeg", {"--save", "o.jpg"}, "o.jpg", "jpeg", false},
        FormatRow{"png", {"--save", "o.png"}, "o.png", "png", true},
        FormatRow{"webp", {"--save", "o.webp"}, "o.webp", "webp", false},
        FormatRow{"webp_lossless",
                  {"--save", "o.webp", "--format", "webp-lossless"},
                  "o.webp",
                  "webp",
                  true},
        FormatRow{"tiff", {"--save", "o.tiff"}, "o.tiff", "tiff", true},
        FormatRow{"bmp", {"--save", "o.bmp"}, "o.bmp", "bmp", true},
        FormatRow{"png_whatever_the_name", {"--save", "o", "--format", "png"}, "o", "png", true},
        FormatRow{
            "jpeg_at_quality_40", {"--save", "o.jpg", "--quality", "40"}, "o.jpg", "jpeg", false}),
    [](const ::testing::TestParamInfo<FormatRow>& info) { return testName(info.param.name); });

// A document by its name or by --format: the very file the core writes for the work, smooth
// whatever --smooth says.
TEST(Documents, AreTheCoresSvgAndPdf) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40);
    // One work serves all the rows, since they differ in format and file name but not in the
    // picture. Its numbers repeat kPair and the default pen.
    document::Document doc;
    pictures::openPicture(doc, folder.path("photo.jpg"));
    document::Callout pair;
    pair.detail = {4, {10, 10}};
    pair.lens = {12, {40, 25}};
    doc.work.callouts.push_back(pair);
    const document::Work work = withOutline(doc, {1, platform::clRed});
    // The rows cover a suffix in capitals, a name without a suffix, and --format winning over a
    // suffix that says otherwise, as with "o.png" written as PDF.
    for (const auto& [arguments, file, format] :
         std::vector<std::tuple<QStringList, const char*, pictures::SaveFormat>>{
             {{"--save", "o.svg"}, "o.svg", pictures::SaveFormat::Svg},
             {{"--save", "o.PDF"}, "o.PDF", pictures::SaveFormat::Pdf},
             {{"--save", "o", "--format", "svg"}, "o", pictures::SaveFormat::Svg},
             {{"--save", "o.png", "--format", "pdf", "--smooth"},
              "o.png",
              pictures::SaveFormat::Pdf}}) {
        const RenderRun run =
            folder.run(QStringList{"--photo", "photo.jpg", "--pair", kPair} + arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        pictures::SaveOptions options;
        // Nothing but the format is set, even for the row that passes --smooth. Equal bytes
        // therefore show that the flag leaves the document unchanged.
        options.format = format;
        // The name has no suffix, so the format can come only from the options. The file is
        // written anew for each row.
        const QString reference = folder.path("reference");
        pictures::writeFinalPicture(work, reference, options);
        QFile saved(folder.path(file)), expected(reference);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll() == expected.readAll()) << file;
    }
}

// The core's snippet, of the kind the name or --snippet-format asks for, the photo named
// relative to the snippet's folder.
TEST(Snippets, AreTheCoresAndNameThePhotoFromTheirFolder) {
    const RenderFolder folder;
    // The photo and the first snippet sit in sibling folders, so the path between them has to
    // climb out of one and into the other.
    QDir().mkpath(folder.path("photos"));
    QDir().mkpath(folder.path("tex"));
    writePhoto(folder.path("photos/photo.jpg"), 60, 40);
    document::Document doc;
    pictures::openPicture(doc, folder.path("photos/photo.jpg"));
    document::Callout pair;
    pair.detail = {4, {10, 10}};
    pair.lens = {12, {40, 25}};
    doc.work.callouts.push_back(pair);
    const document::Work work = withOutline(doc, {1, platform::clRed});
    // The kind follows from the suffix in two rows, one of them in capitals. "o.txt" gets its kind
    // from --snippet-format.
    for (const auto& [arguments, file, kind] :
         std::vector<std::tuple<QStringList, const char*, pictures::SnippetKind>>{
             {{"--snippet", "tex/o.tex"}, "tex/o.tex", pictures::SnippetKind::Tikz},
             {{"--snippet", "o.TYP"}, "o.TYP", pictures::SnippetKind::Typst},
             {{"--snippet", "o.txt", "--snippet-format", "tikz", "--connector", "tangents"},
              "o.txt",
              pictures::SnippetKind::Tikz}}) {
        const RenderRun run =
            folder.run(QStringList{"--photo", "photos/photo.jpg", "--pair", kPair} + arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The folder passed is the snippet's own, because the photo's path is written relative to
        // it: "../photos/photo.jpg" from tex, but "photos/photo.jpg" from the top folder.
        const pictures::SnippetPhoto photo =
            pictures::snippetPhoto(work, kind, QFileInfo(folder.path(file)).absolutePath());
        EXPECT_EQ(fileBytes(folder.path(file)),
                  pictures::snippetText(work, kind, photo,
                                        arguments.contains("tangents") ? render::Connector::Tangents
                                                                       : render::Connector::Line))
            << file;
    }
    // These literal paths are checked as well because the comparison above takes its expected path
    // from the core, so a mistake in snippetPhoto would appear on both sides and go unnoticed.
    EXPECT_TRUE(fileBytes(folder.path("tex/o.tex")).contains("{../photos/photo.jpg}"));
    EXPECT_TRUE(fileBytes(folder.path("o.TYP")).contains("image(\"photos/photo.jpg\""));
}

// Three files are made from the same work. Equal bytes for no option and --quality 90 prove the
// default, and --quality=40 also exercises the form with an equals sign.
TEST(Quality, NinetyIsTheDefaultAndLowerMakesASmallerJpeg) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40);
    for (const QStringList& extra :
         {QStringList{"--save", "default.jpg"}, QStringList{"--save", "q90.jpg", "--quality", "90"},
          QStringList{"--save", "q40.jpg", "--quality=40"}}) {
        ASSERT_EQ(folder.run(QStringList{"--photo", "photo.jpg", "--pair", kPair} + extra).exitCode,
                  0);
    }
    EXPECT_EQ(fileBytes(folder.path("default.jpg")), fileBytes(folder.path("q90.jpg")));
    EXPECT_LT(QFileInfo(folder.path("q40.jpg")).size(), QFileInfo(folder.path("q90.jpg")).size());
}

// The options are the core's counterpart of the arguments, smooth first and then the connector.
// They are filled in by hand, so the two must be kept in step.
struct RenderingRow {
    const char* name;
    QStringList arguments;
    render::RenderOptions options;
};

void PrintTo(const RenderingRow& row, std::ostream* os) {
    *os << row.name;
}

class Rendering : public ::testing::TestWithParam<RenderingRow> {};

// Saved as PNG, so no compression loss hides or causes a difference and the pixels can be compared
// exactly.
TEST_P(Rendering, IsTheCoresComposition) {
    const RenderingRow& row = GetParam();
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40);
    const RenderRun run = folder.run(
        QStringList{"--photo", "photo.jpg", "--pair", kPair, "--save", "o.png"} + row.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage saved = QImage(folder.path("o.png")).convertToFormat(QImage::Format_RGB32);
    const QImage expected = coreComposition(folder.path("photo.jpg"), row.options);
    EXPECT_EQ(firstDifference(saved, expected), QString());
    // Equality with the core alone would also hold if the core ignored the option. Rows that ask
    // for something other than the default must therefore differ from the default picture;
    // "default" and "line_said" are left out because they ask for the same thing.
    if (row.options.smooth || row.options.connector != render::Connector::Line) {
        EXPECT_NE(firstDifference(saved, coreComposition(folder.path("photo.jpg"))), QString())
            << "differs from the default rendering";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, Rendering,
    ::testing::Values(
        RenderingRow{"default", {}, {}},
        RenderingRow{"smooth", {"--smooth"}, {true, render::Connector::Line}},
        RenderingRow{"tangents", {"--connector", "tangents"}, {false, render::Connector::Tangents}},
        RenderingRow{"line_said", {"--connector=line"}, {false, render::Connector::Line}},
        RenderingRow{"smooth_tangents",
                     {"--connector", "tangents", "--smooth"},
                     {true, render::Connector::Tangents}}),
    [](const ::testing::TestParamInfo<RenderingRow>& info) { return testName(info.param.name); });

// The two flags state what must be found in the saved file, not what was asked for. BMP expects
// neither tag although no stripping option is given.
struct MetadataRow {
    const char* name;
    QStringList arguments;
    const char* file;
    bool camera;    // Exif.Image.Make kept
    bool position;  // the GPS directory kept
};

void PrintTo(const MetadataRow& row, std::ostream* os) {
    *os << row.name;
}

class Metadata : public ::testing::TestWithParam<MetadataRow> {};

// A photo with orientation 6 gets a camera make and a latitude through Exiv2, is saved without any
// pairs, and the saved file is searched for both tags.
TEST_P(Metadata, IsKeptOrStrippedAsAsked) {
    const MetadataRow& row = GetParam();
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40, 6);
    {
        // The inner block destroys the Exiv2 image before the command opens the same file.
        auto image =
            Exiv2::ImageFactory::open(QFile::encodeName(folder.path("photo.jpg")).toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = "Lumix";
        // EXIF stores a latitude as three fractions for degrees, minutes and seconds, here 48
        // degrees 51 minutes 24 seconds.
        image->exifData()["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 24/1";
        image->writeMetadata();
    }
    const RenderRun run =
        folder.run(QStringList{"--photo", "photo.jpg", "--save", row.file} + row.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(folder.path(row.file)).toStdString());
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    // A missing key makes findKey return end(), so each comparison yields whether the tag is
    // present and is matched with the row's flag.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")) != exif.end(), row.camera);
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) != exif.end(), row.position);
    if (row.camera) {
        // The saved pixels are already turned, so the tag must say 1. Were the photo's 6 carried
        // over, viewers would turn the picture a second time.
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"))->toLong(), 1);
    }
    // QImage loads the stored pixels without applying the orientation tag, so 40 x 60 shows that
    // the 60 x 40 photo itself was turned.
    EXPECT_EQ(QImage(folder.path(row.file)).size(), QSize(40, 60)) << "saved upright";
}

// One row passes both stripping options to show that removing all metadata wins over removing just
// the position.
INSTANTIATE_TEST_SUITE_P(
    Choices, Metadata,
    ::testing::Values(MetadataRow{"kept", {}, "o.jpg", true, true},
                      MetadataRow{"without_position", {"--strip-gps"}, "o.jpg", true, false},
                      MetadataRow{"none", {"--strip-metadata"}, "o.jpg", false, false},
                      MetadataRow{"none_over_without_position",
                                  {"--strip-gps", "--strip-metadata"},
                                  "o.jpg",
                                  false,
                                  false},
                      MetadataRow{"kept_in_png", {}, "o.png", true, true},
                      MetadataRow{"none_in_bmp", {}, "o.bmp", false, false}),
    [](const ::testing::TestParamInfo<MetadataRow>& info) { return testName(info.param.name); });

// A JPEG of a photo is composed band by band while the photo is still being decoded: the file is
// the very one the core writes for the whole work, lenses at the top showing details at the
// bottom and the other way round, in every shape and rendering, turned or damaged photos too.
struct StreamedRow {
    const char* name;
    int orientation;  // writePhoto's
    // A damaged photo is written by another helper that takes no orientation, so the field above
    // has no effect in such a row.
    bool damaged;
    QStringList arguments;  // after the photo, the pairs and the pen
};

void PrintTo(const StreamedRow& row, std::ostream* os) {
    *os << row.name;
}

class StreamedJpeg : public ::testing::TestWithParam<StreamedRow> {};

// The command's file is made first. The same photo, callouts and options are then rebuilt as a
// Document, written with writeFinalPicture and compared byte by byte, so any setting that differs
// between the two sides fails the test.
TEST_P(StreamedJpeg, IsTheCoresFileByteForByte) {
    const StreamedRow& row = GetParam();
    const RenderFolder folder;
    const QString photo = folder.path("photo.jpg");
    if (row.damaged) {
        writeDamagedPhoto(photo, 240, 360, Damage::CutShort);
    } else {
        writePhoto(photo, 240, 360, row.orientation);
    }
    // Upright, the photo is 240 x 360 but for a quarter turn (360 x 240).
    const std::vector<std::pair<document::Circle, document::Circle>> pairs{
        {{6, {200, 220}}, {30, {40, 32}}},   // lens at the top, detail far below
        {{5, {30, 10}}, {28, {180, 205}}},   // lens below, detail at the top
        {{4, {120, 120}}, {20, {120, 95}}},  // lens around its own detail
        {{9, {60, 200}}, {40, {230, 0}}},    // lens past the top and right edges
    };
    QStringList arguments{"--photo", "photo.jpg", "--pen", "3", "--save", "o.jpg"};
    // The arguments are built from the same table that later fills the document, so the two cannot
    // drift apart. The first entry becomes "6/200/220|30/40/32".
    for (const auto& [detail, lens] : pairs) {
        arguments << "--pair"
                  << QStringLiteral("%1/%2/%3|%4/%5/%6")
                         .arg(detail.radius)
                         .arg(detail.centre.x)
                         .arg(detail.centre.y)
                         .arg(lens.radius)
                         .arg(lens.centre.x)
                         .arg(lens.centre.y);
    }
    const RenderRun run = folder.run(arguments + row.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A photo cut short still gives exit code 0 and a picture, but something must be reported on
    // the error stream. An intact photo must leave that stream empty.
    EXPECT_EQ(run.err.isEmpty(), !row.damaged) << run.err.toStdString();

    document::Document doc;
    pictures::openPicture(doc, photo);
    for (const auto& [detail, lens] : pairs) {
        doc.work.callouts.push_back({detail, lens, {}});
    }
    pictures::SaveOptions options;
    // The quality is left at the core's default, which must match the command's own, as no
    // --quality is passed.
    options.format = pictures::SaveFormat::Jpeg;
    // Neighbouring arguments are tried as option and value, one step at a time because --smooth
    // has no value. When the loop stands on a value such as "0=rect:0.5", neither option name
    // matches and nothing is changed. With --smooth alone the body never runs.
    for (int i = 0; i + 1 < row.arguments.size(); ++i) {
        const QString& option = row.arguments[i];
        const QString& value = row.arguments[i + 1];
        // The first character of the value is the callout's index, so "1=square" changes the
        // second one. That limits rows to the single digits 0 to 3, for the four pairs above.
        document::Callout& callout = doc.work.callouts[value.left(1).toUInt()];
        if (option == QLatin1String("--shape")) {
            callout.shape = value.endsWith(QLatin1String("square")) ? document::Shape::Square
                                                                    : document::Shape::Rectangle;
            // The aspect of a rectangle is fixed here and not read from the text, so a row must
            // say "rect:0.5" or this line must change with it.
            callout.aspect = value.endsWith(QLatin1String("square")) ? 1 : 0.5;
        } else if (option == QLatin1String("--sampling")) {
            // The word after the equals sign is not looked at, so "smooth" is the one sampling a
            // row may ask for.
            callout.sampling = document::Sampling::Smooth;
        }
    }
    options.render.smooth = row.arguments.contains(QLatin1String("--smooth"));
    doc.work.outline.penWidth = 3;
    const QString reference = folder.path("reference.jpg");
    pictures::writeFinalPicture(doc.work, reference, options);
    const QByteArray expected = fileBytes(reference);
    // Two empty byte arrays would compare equal, so the reference must hold something before the
    // comparison means anything.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(fileBytes(folder.path("o.jpg")) == expected);
}

// The pairs suit both upright sizes. The lowest detail ends at 220 + 6 = 226 and the lowest lens
// at 205 + 28 = 233, inside the 240 rows of the quarter-turned photo. The lens at (230, 0) with
// radius 40 reaches 270, past the right edge at width 240 but not at 360, where it crosses just
// the top.
INSTANTIATE_TEST_SUITE_P(ByPhotoAndRendering, StreamedJpeg,
                         ::testing::Values(StreamedRow{"exact", 0, false, {}},
                                           StreamedRow{"smooth", 0, false, {"--smooth"}},
                                           StreamedRow{"square_and_tall_rectangle_smooth_lens",
                                                       0,
                                                       false,
                                                       {"--shape", "0=rect:0.5", "--shape",
                                                        "1=square", "--sampling", "2=smooth"}},
                                           StreamedRow{"quarter_turned_photo", 6, false, {}},
                                           StreamedRow{"mirrored_photo", 2, false, {}},
                                           StreamedRow{"photo_cut_short", 0, true, {}}),
                         [](const ::testing::TestParamInfo<StreamedRow>& info) {
                             return testName(info.param.name);
                         });

}  // namespace
}  // namespace lupora::testing
