// Opening every kind of picture file the program reads: the pixels of each format, the file's
// own orientation applied once, transparency on white, and the French messages for files that
// cannot be read.

#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/Orientation.h"
#include "pictures/PictureCommands.h"
#include "pictures/SourceMetadata.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"
#include "platform/PictureSize.h"
#include "render/Composition.h"

#include "FormatFixtures.h"
#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <QFile>
#include <QImageWriter>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// Reads a file the way the program does and checks in passing that the result is RGB32, whatever
// the format of the file. A wrong format is reported, but the picture is still returned.
QImage opened(const QString& file) {
    QImage upright;
    readUpright(file, upright);
    EXPECT_EQ(upright.format(), QImage::Format_RGB32);
    return upright;
}

// The format is passed explicitly, so the file name needs no extension. A quality of -1 leaves the
// choice to the format's writer. The ASSERT ends only this helper, not the test that called it.
void saveWithQt(const QImage& picture, const QString& path, const char* format, int quality = -1) {
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
}

// Each format's fixture is written under a name of another kind, so that only the content can
// tell what it is. An empty string when it was made, otherwise why it could not be.
using Maker = std::function<QString(const QImage& picture, const QString& path)>;

// Writes as saveWithQt does but hands the error back as text, because a Maker reports its problem
// to the test, and ASSERT cannot be used in a function that returns a value.
QString qtMaker(const QImage& picture, const QString& path, const char* format, int quality) {
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    return writer.write(picture) ? QString() : writer.errorString();
}

// A missing encoder is reported with the prefix "skip: ". The tests look for exactly this prefix
// and cut its 6 characters off to get the reason, so the text must keep that start.
QString heifEncMaker(const QImage& picture, const QString& path, const QStringList& options) {
    if (heifEncoder().isEmpty()) {
        return QStringLiteral("skip: heif-enc (Debian package libheif-examples) is not installed");
    }
    return runHeifEnc(picture, path, options);
}

// The tolerance also decides the picture. With 0 the test writes a position-coded one and compares
// every pixel; otherwise it writes coloured blocks and compares only their centres, away from the
// edges that lossy compression blurs.
struct FormatRow {
    const char* name;
    Maker make;
    int tolerance;  // 0: every pixel exact; otherwise per channel at each block's centre
};

void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.name;
}

const FormatRow kFormats[] = {
    {"jpeg",
     [](const QImage& p, const QString& path) {
         // writeJpeg gives no reason back, so the row returns the empty string that stands for
         // success.
         writeJpeg(path, p);
         return QString();
     },
     8},
    {"png", [](const QImage& p, const QString& path) { return qtMaker(p, path, "png", -1); }, 0},
    {"tiff", [](const QImage& p, const QString& path) { return qtMaker(p, path, "tiff", -1); }, 0},
    // Qt's WebP writer is lossless at quality 100.
    {"webp_lossless",
     [](const QImage& p, const QString& path) { return qtMaker(p, path, "webp", 100); }, 0},
    {"webp_lossy",
     [](const QImage& p, const QString& path) { return qtMaker(p, path, "webp", 80); }, 12},
    {"bmp", [](const QImage& p, const QString& path) { return qtMaker(p, path, "bmp", -1); }, 0},
    {"heic",
     [](const QImage& p, const QString& path) {
         return heifEncMaker(p, path, {QStringLiteral("-q"), QStringLiteral("90")});
     },
     12},
    // A HEIF whose main brand is the general 'mif1' rather than 'heic'.
    {"heif_mif1_brand",
     [](const QImage& p, const QString& path) {
         const QString made = heifEncMaker(p, path, {QStringLiteral("-q"), QStringLiteral("90")});
         // When the encoder is missing there is no file to patch, and the skip reason must pass
         // through unchanged.
         if (made.isEmpty()) {
             QByteArray bytes = readAll(path);
             // An ISO media file starts with a 4-byte box size and the 4 letters ftyp, so the main
             // brand is at bytes 8 to 11. Four bytes replace four, so no offset stored further on
             // in the file moves.
             bytes.replace(8, 4, "mif1");
             writeAll(path, bytes);
         }
         return made;
     },
     12},
    // heif-enc's AV1 encoder aborts on palette and grey PNGs; Qt writes ours in RGB.
    {"avif",
     [](const QImage& p, const QString& path) {
         // The option -A makes heif-enc write AV1 instead of HEVC.
         return heifEncMaker(p, path,
                             {QStringLiteral("-A"), QStringLiteral("-q"), QStringLiteral("90")});
     },
     12},
};

class EachFormat : public ::testing::TestWithParam<FormatRow> {
  protected:
    QTemporaryDir dir_;
};

TEST_P(EachFormat, OpensWithItsPixelsWhateverTheName) {
    const FormatRow& row = GetParam();
    const QImage picture = row.tolerance == 0 ? positionCoded(48, 32) : sixBlocks();
    const QString made = dir_.filePath(QStringLiteral("made"));
    const QString problem = row.make(picture, made);
    // Has to come before the check for an empty problem, otherwise a machine without heif-enc
    // would fail the test rather than skip it.
    if (problem.startsWith(QLatin1String("skip: "))) {
        GTEST_SKIP() << problem.mid(6).toStdString();
    }
    // Any other text is a real failure to make the fixture, and there would be nothing to open.
    ASSERT_EQ(problem, QString());
    // Named as another kind of file: only the content tells what it is.
    const QString misnamed = dir_.filePath(QString::fromLatin1(row.name) == QLatin1String("jpeg")
                                               ? QStringLiteral("photo.png")
                                               : QStringLiteral("photo.jpg"));
    // The JPEG row ends up as photo.png and the other rows as photo.jpg, so in no row does the
    // extension fit the content.
    ASSERT_TRUE(QFile::rename(made, misnamed));

    const QImage image = opened(misnamed);
    if (row.tolerance == 0) {
        EXPECT_EQ(firstDifference(image, picture), QString());
    } else {
        EXPECT_EQ(blockCentresDiffer(image, picture, row.tolerance), QString());
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // ASSERT stops at the first bad pixel. With EXPECT a 48 x 32 picture could print 1536
            // failures.
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << "opaque at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat, ::testing::ValuesIn(kFormats), RowName());

class OtherFormat : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(OtherFormat, TransparencyIsLaidOnWhite) {
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(200, 10, 20, 255));  // opaque
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));        // transparent black
    picture.setPixel(2, 0, qRgba(0, 0, 255, 128));    // half blue
    picture.setPixel(3, 0, qRgba(255, 0, 0, 64));     // a quarter red
    saveWithQt(picture, path(QStringLiteral("alpha.png")), "png");
    const QImage image = opened(path(QStringLiteral("alpha.png")));
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 10, 20));
    // The colour hidden under full transparency must not come through: dropping the alpha channel
    // alone would give black here.
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    // Alpha 128 leaves 255 - 128 = 127 parts of white. Red and green are therefore 0 + 127 = 127,
    // and blue is 128 + 127 = 255.
    EXPECT_EQ(image.pixel(2, 0), qRgb(127, 127, 255));
    // Alpha 64 leaves 191 parts of white: red is 64 + 191 = 255, green and blue are 0 + 191 = 191.
    EXPECT_EQ(image.pixel(3, 0), qRgb(255, 191, 191));
}

TEST_F(OtherFormat, GreyAndPalettePngOpenInColour) {
    const QImage colour = positionCoded(20, 10);
    saveWithQt(colour.convertToFormat(QImage::Format_Grayscale8), path(QStringLiteral("g.png")),
               "png");
    saveWithQt(colour.convertToFormat(QImage::Format_Indexed8), path(QStringLiteral("p.png")),
               "png");
    // Going to grey loses the colours, so the expected picture takes the same conversion and comes
    // back to RGB32. Comparing with the original would fail even on a perfect read.
    EXPECT_EQ(firstDifference(opened(path(QStringLiteral("g.png"))),
                              colour.convertToFormat(QImage::Format_Grayscale8)
                                  .convertToFormat(QImage::Format_RGB32)),
              QString());
    // Likewise for the palette: 20 x 10 distinct positions may share entries, and the expected
    // picture carries the same rounding as the file.
    EXPECT_EQ(
        firstDifference(
            opened(path(QStringLiteral("p.png"))),
            colour.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32)),
        QString());
}

// The EXIF orientation of the formats Qt reads, applied once: Qt must not turn the picture by
// its own reading of the tag on top of ours.
struct TaggedRow {
    const char* name;
    const char* format;
    // WebP rows use 100, which is lossless, because the comparison is exact to the pixel.
    int quality;
    std::uint16_t orientation;
};

void PrintTo(const TaggedRow& row, std::ostream* os) {
    *os << row.name;
}

class TaggedOtherFormat : public OtherFormat, public ::testing::WithParamInterface<TaggedRow> {};

// The expected picture comes from toUpright applied once to the pixels that were written. A second
// turn would show: orientation 6 twice is a half turn, which is 40 x 25 again instead of 25 x 40,
// and 3 or 5 twice gives back the stored picture.
TEST_P(TaggedOtherFormat, IsTurnedOnceByItsExifOrientation) {
    const TaggedRow& row = GetParam();
    // The sides differ, so a missing quarter turn already shows in the size.
    const QImage picture = positionCoded(40, 25);
    const QString file = path(QStringLiteral("photo"));
    saveWithQt(picture, file, row.format, row.quality);
    // The tag is added after the pixels are saved, since writing the picture again would replace
    // the file.
    setOrientationTag(file, row.orientation);
    EXPECT_EQ(firstDifference(opened(file), toUpright(picture, row.orientation)), QString());
}

INSTANTIATE_TEST_SUITE_P(Tags, TaggedOtherFormat,
                         ::testing::Values(TaggedRow{"tiff_6", "tiff", -1, 6},
                                           TaggedRow{"tiff_5", "tiff", -1, 5},
                                           TaggedRow{"png_6", "png", -1, 6},
                                           TaggedRow{"webp_6", "webp", 100, 6},
                                           TaggedRow{"webp_3", "webp", 100, 3}),
                         RowName());

// A HEIC turned and mirrored by its own properties, made with libheif's encoder.
struct HeifTurn {
    const char* name;
    // Numbered 1 to 8 like the EXIF orientations, so that toUpright can give the expected picture,
    // although here the turn is carried by the HEIF properties.
    int orientation;
};

void PrintTo(const HeifTurn& row, std::ostream* os) {
    *os << row.name;
}

class TurnedHeic : public OtherFormat, public ::testing::WithParamInterface<HeifTurn> {};

TEST_P(TurnedHeic, IsUprightOnce) {
    const int orientation = GetParam().orientation;
    // The .jpg name is wrong for a HEIC, so this too relies on the content being recognised.
    writeHeic(path(QStringLiteral("turned.jpg")), sixBlocks(), orientation);
    // HEVC is lossy, so the block centres are compared with the same tolerance of 12 as in the
    // format table.
    EXPECT_EQ(
        blockCentresDiffer(opened(path(QStringLiteral("turned.jpg"))),
                           toUpright(sixBlocks(), static_cast<std::uint8_t>(orientation)), 12),
        QString());
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnedHeic,
    ::testing::Values(HeifTurn{"as_stored", 1}, HeifTurn{"mirror_left_right", 2},
                      HeifTurn{"turn_180", 3}, HeifTurn{"mirror_top_bottom", 4},
                      HeifTurn{"transpose", 5}, HeifTurn{"turn_90_clockwise", 6},
                      HeifTurn{"turn_270_then_mirror", 7},
                      HeifTurn{"turn_90_counter_clockwise", 8}),
    RowName());

// Reads one EXIF value back from the file on disk. An absent key gives "(none)", so a failed
// comparison tells a lost tag from an empty one.
std::string exifText(const QString& file, const char* key) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(file).toStdString());
    // Opening only identifies the file; the EXIF data stays empty until this call.
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? std::string("(none)") : it->toString();
}

// HEIF readers ignore an EXIF orientation: the file's own properties say how it stands.
TEST_F(OtherFormat, HeicExifOrientationIsNotApplied) {
    writeHeic(path(QStringLiteral("exif.heic")), sixBlocks(), 1, exifWithOrientation(6));
    // Without this check the test would also pass on a file that had lost its EXIF block, and
    // would prove nothing.
    ASSERT_EQ(heifExifOrientation(path(QStringLiteral("exif.heic"))), 6)
        << "the fixture carries the orientation it must not be turned by";
    // The expected picture is the unturned one. Were the tag followed, the blocks would be a
    // quarter turn away from their places.
    EXPECT_EQ(blockCentresDiffer(opened(path(QStringLiteral("exif.heic"))), sixBlocks(), 12),
              QString());
}

// The EXIF orientation and a camera make written into a file by the metadata library.
void setCameraTags(const QString& file, std::uint16_t orientation) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(file).toStdString());
    // Needed before the changes: writeMetadata stores the whole set held in memory, so tags not
    // read first would be lost from the file.
    image->readMetadata();
    // The 16-bit type of the parameter matters, because the library picks the EXIF type from it,
    // and the standard stores the orientation as a short.
    image->exifData()["Exif.Image.Orientation"] = orientation;
    image->exifData()["Exif.Image.Make"] = "Lumix";
    image->writeMetadata();
}

struct KeptRow {
    const char* name;
    const char* format;
    int quality;
};

void PrintTo(const KeptRow& row, std::ostream* os) {
    *os << row.name;
}

class MetadataOfOtherFormat : public OtherFormat, public ::testing::WithParamInterface<KeptRow> {};

// The photo's metadata goes into the saved picture, with the orientation that its upright pixels
// now have.
TEST_P(MetadataOfOtherFormat, IsKeptWithOrientationOne) {
    const QString file = path(QStringLiteral("photo"));
    saveWithQt(positionCoded(40, 25), file, GetParam().format, GetParam().quality);
    setCameraTags(file, 6);
    document::Document doc;
    openPicture(doc, file);
    // Shows that the turn took place. Otherwise an orientation of 1 in the saved file would be
    // wrong rather than right.
    ASSERT_EQ(doc.work.background.size(), QSize(25, 40));
    const QString saved = path(QStringLiteral("saved.jpg"));
    writeFinalPicture(withOutline(doc, document::Outline{1, platform::clRed}), saved);
    EXPECT_EQ(exifText(saved, "Exif.Image.Make"), "Lumix");
    EXPECT_EQ(exifText(saved, "Exif.Image.Orientation"), "1");
    // Had the 6 been copied along, this second reading would turn the picture to 40 x 25.
    EXPECT_EQ(opened(saved).size(), QSize(25, 40)) << "not turned on reading it again";
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataOfOtherFormat,
                         ::testing::Values(KeptRow{"tiff", "tiff", -1}, KeptRow{"png", "png", -1},
                                           KeptRow{"webp", "webp", 100}),
                         RowName());

// Files that cannot be opened: the French text, and the picture left as it was.
struct Refusal {
    const char* name;
    // Follows the same convention as Maker: empty on success, and a start of "skip: " when a tool
    // is missing.
    std::function<QString(const QString& file)> make;  // the reason it cannot be made, if any
    QString message;                                   // the whole text ...
    bool prefixOnly;                                   // ... or how it starts
};

void PrintTo(const Refusal& row, std::ostream* os) {
    *os << row.name;
}

// Keeps the first half, so the format can still be recognised from its start. The error is then
// about a damaged picture of that format, not an unknown one. Returns the empty string so that a
// row can end with this call.
QString cutInHalf(const QString& file) {
    const QByteArray whole = readAll(file);
    writeAll(file, whole.left(whole.size() / 2));
    return QString();
}

QString heicOf(const QString& file) {
    if (heifEncoder().isEmpty()) {
        return QStringLiteral("skip: heif-enc (Debian package libheif-examples) is not installed");
    }
    return runHeifEnc(noise(64, 48), file, {QStringLiteral("-q"), QStringLiteral("90")});
}

// A HEIC with an alpha plane: one of its pixels is transparent.
QString heicWithAlphaOf(const QString& file) {
    if (heifEncoder().isEmpty()) {
        return QStringLiteral("skip: heif-enc (Debian package libheif-examples) is not installed");
    }
    // The noise needs a format with an alpha channel before the transparent pixel can be stored in
    // it.
    QImage picture = noise(64, 48).convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return runHeifEnc(picture, file, {QStringLiteral("-q"), QStringLiteral("90")});
}

// A HEIC whose header says this size; with `alpha`, it has an alpha plane.
QString heicSized(const QString& file, quint32 width, quint32 height, bool alpha) {
    const QString made = alpha ? heicWithAlphaOf(file) : heicOf(file);
    // The size is rewritten only if the file was made, as on a skip there is nothing to read. The
    // coded pixels stay those of 64 x 48; only the header claims more.
    if (made.isEmpty()) {
        writeAll(file, heifWithSize(readAll(file), width, height));
    }
    return made;
}

// The limit is 2147483648 bytes. At 3 bytes a pixel, 40000 x 30000 needs 3600000000 and is
// refused. 24000 x 24000 needs 1728000000 and passes, but with alpha, at 4 bytes, it needs
// 2304000000 and does not. The table tests that size both ways.
QString beyondHeifDecoder(int width, int height) {
    return QString::fromUtf8(
               "L'image est trop grande pour le décodeur HEIC : %1 × %2 pixels, au-delà de 2 Gio "
               "de pixels décodés.")
        .arg(width)
        .arg(height);
}

QString unknown() {
    return platform::texts::unknownPictureFormat();
}

QString tooLarge() {
    return QString::fromUtf8(
        "L'image est trop grande : 60000 × 60000 pixels, au-delà de la "
        "limite de 1431 millions de pixels.");
}

// The refusals run on a stand-in for a machine with this much memory free.
constexpr std::int64_t kStandInMemory = std::int64_t{256} << 20;

// 16384 x 16384 is 268435456 pixels, under the limit of 1431 million, so memory is what refuses
// it: at 4 bytes a pixel the RGB32 picture alone takes 1 GiB. The number goes through QLocale
// because its decimal separator depends on the locale.
QString tooLargeForMemory() {
    return QString::fromUtf8(
               "Mémoire insuffisante pour une image de 16384 × 16384 pixels : elle "
               "demande %1 Gio, et 256 Mio sont disponibles.")
        .arg(QLocale().toString(1.3, 'f', 1));
}

// The messages are built during static initialisation, before any test runs. The functions called
// here must work that early, and a default locale set later does not change the numbers in these
// texts. The files, on the other hand, are made only when a row's test runs.
const Refusal kRefusals[] = {
    {"png_row_longer_than_jpeg_allows",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "png", -1);
         // One pixel over the side limit with a height of 1, so neither the pixel count nor the
         // memory can be the reason.
         writeAll(file, pngWithSize(readAll(file), 65501, 1));
         return made;
     },
     QString::fromUtf8("L'image est trop grande : 65501 × 1 pixels, au-delà de la limite de "
                       "65500 pixels de côté."),
     false},
    {"text_named_jpg",
     [](const QString& file) {
         writeAll(file, "ceci n'est pas une image\n");
         return QString();
     },
     unknown(), false},
    {"empty_file",
     [](const QString& file) {
         writeAll(file, {});
         return QString();
     },
     unknown(), false},
    {"broken_jpeg_keeps_its_number",
     [](const QString& file) {
         // The length is given because the data contains a zero byte, at which a plain C string
         // would end. What follows the # is left open, so only the start of the message is
         // compared.
         writeAll(file, QByteArray("\xFF\xD8\xFF\xE0\x00\x02garbage", 13));
         return QString();
     },
     unknown() + QStringLiteral(" Erreur JPEG #"), true},
    {"mp4_video_is_no_picture",
     [](const QString& file) {
         // HEIF files also start with an ftyp box, so the brands have to tell a video from a
         // picture. The literal is split after \x18 because the f of ftyp is a hexadecimal digit
         // and would be taken into the escape. The length of 24 is needed for the zero bytes.
         writeAll(file, QByteArray("\0\0\0\x18"
                                   "ftypisom\0\0\x02\0isommp41",
                                   24));
         return QString();
     },
     unknown(), false},
    {"truncated_png",
     [](const QString& file) {
         const QString made = qtMaker(noise(64, 48), file, "png", -1);
         // A fixture that could not be made must report its own error and not be cut.
         return made.isEmpty() ? cutInHalf(file) : made;
     },
     platform::texts::damagedPicture(QStringLiteral("PNG")), false},
    {"truncated_tiff",
     [](const QString& file) {
         const QString made = qtMaker(noise(64, 48), file, "tiff", -1);
         return made.isEmpty() ? cutInHalf(file) : made;
     },
     platform::texts::damagedPicture(QStringLiteral("TIFF")), false},
    {"truncated_webp",
     [](const QString& file) {
         const QString made = qtMaker(noise(64, 48), file, "webp", 100);
         return made.isEmpty() ? cutInHalf(file) : made;
     },
     platform::texts::damagedPicture(QStringLiteral("WebP")), false},
    {"truncated_heic",
     [](const QString& file) {
         const QString made = heicOf(file);
         return made.isEmpty() ? cutInHalf(file) : made;
     },
     platform::texts::damagedPicture(QStringLiteral("HEIC")), false},
    {"png_header_too_large",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "png", -1);
         // The file still holds 8 x 8 pixels, so the refusal can come only from the size claimed
         // in the header.
         writeAll(file, pngWithSize(readAll(file), 60000, 60000));
         return made;
     },
     tooLarge(), false},
    {"bmp_header_too_large",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "bmp", -1);
         // Each side is at the 16384 of Qt's reader and the pixel count is within the general
         // limit, which leaves the memory check to refuse it.
         writeAll(file, bmpWithSize(readAll(file), 16384, 16384));
         return made;
     },
     tooLargeForMemory(), false},
    // Above Qt's 16384 x 16384 pixels a BMP is ours to read: its size is checked as any other.
    {"bmp_beyond_qts_reader_is_checked_for_memory",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "bmp", -1);
         // 280 million pixels is more than the 268 million of 16384 x 16384, yet under 1431
         // million, and both sides are below 65500. Only the memory check can stop it.
         writeAll(file, bmpWithSize(readAll(file), 20000, 14000));
         return made;
     },
     QString::fromUtf8("Mémoire insuffisante pour une image de 20000 × 14000 pixels : elle "
                       "demande %1 Gio, et 256 Mio sont disponibles.")
         .arg(QLocale().toString(1.4, 'f', 1)),
     false},
    {"tiff_header_too_large",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "tiff", -1);
         writeAll(file, tiffWithSize(readAll(file), 60000, 60000));
         return made;
     },
     tooLarge(), false},
    {"webp_header_too_large",
     [](const QString& file) {
         const QString made = qtMaker(noise(8, 8), file, "webp", 100);
         // Lossless WebP stores each side in 14 bits, so 16384 is the most it can claim. The pixel
         // limit is out of reach, and the message is the one about memory.
         writeAll(file, losslessWebpWithLargestSize(readAll(file)));
         return made;
     },
     tooLargeForMemory(), false},
    {"heic_header_too_large",
     [](const QString& file) {
         const QString made = heicOf(file);
         if (made.isEmpty()) {
             writeAll(file, heifWithSize(readAll(file), 60000, 60000));
         }
         return made;
     },
     tooLarge(), false},
    // The HEIF library counts each plane's bytes in int: what passes 2 GiB is refused before it
    // decodes, and what stays below is left to the memory check.
    {"heic_beyond_its_decoder",
     [](const QString& file) { return heicSized(file, 40000, 30000, false); },
     beyondHeifDecoder(40000, 30000), false},
    {"heic_with_alpha_beyond_its_decoder",
     [](const QString& file) { return heicSized(file, 24000, 24000, true); },
     beyondHeifDecoder(24000, 24000), false},
    {"heic_without_alpha_within_its_decoder",
     [](const QString& file) { return heicSized(file, 24000, 24000, false); },
     QString::fromUtf8("Mémoire insuffisante pour une image de 24000 × 24000 pixels : elle "
                       "demande %1 Gio, et 256 Mio sont disponibles.")
         .arg(QLocale().toString(2.7, 'f', 1)),
     false},
};

class RefusedFormat : public OtherFormat, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFormat, GivesAFrenchMessageAndLeavesThePictureAlone) {
    const Refusal& row = GetParam();
    const QString file = path(QStringLiteral("photo.jpg"));
    const QString problem = row.make(file);
    if (problem.startsWith(QLatin1String("skip: "))) {
        GTEST_SKIP() << problem.mid(6).toStdString();
    }
    ASSERT_EQ(problem, QString());
    // A small known picture stands in the output, so that any write to it before the refusal can
    // be seen afterwards.
    QImage upright = positionCoded(3, 2);
    // Fixes the free memory at 256 MiB, the figure quoted in the messages, so the result does not
    // depend on the machine. Set after the fixture is made, so that it covers only the reading.
    platform::capAvailableMemory(kStandInMemory);
    const QString error = errorOf([&] { readUpright(file, upright); });
    // Put back before the checks, because the setting is not tied to a scope and would carry over
    // into later tests.
    platform::capAvailableMemory(0);
    if (row.prefixOnly) {
        EXPECT_TRUE(error.startsWith(row.message)) << error.toStdString();
    } else {
        EXPECT_EQ(error, row.message);
    }
    EXPECT_EQ(firstDifference(upright, positionCoded(3, 2)), QString());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFormat, ::testing::ValuesIn(kRefusals), RowName());

// Found by the fuzzer: a file that starts as a big TIFF and goes on as an ISO media file, which
// the metadata library took for a QuickTime video and read for ever.
TEST_F(OtherFormat, TiffStartWithAVideoAfterItIsRefusedAtOnce) {
    const QByteArray bytes = QByteArray::fromHex(
        "49492b00667479706176696600000000617669666d6966316d696166000000ea6d6574610000000000000021"
        "68646c7200000100000000007069637400000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000e7069746d00000000000100000022696c6f630000000044400001000100000000010e00010000"
        "0000000000230000002369696e6600000000000100000015696e666502000000000100006176303100000000"
        "6a697072700000004b6970636f00000013636f6c726e636c78000200020006800000000c6176314381000c00"
        "0000001469737065000000000000001000000008000000000000000000000000000000000000000000000000"
        "0000000000000000000000107069786900000000030808080000001769706d61000000000000000110010481"
        "8203840000002b6d64617412000a08180cbfb0408081a1321510c0000040b7139b829dc29b70c3009c284dbf"
        "a660");
    writeAll(path(QStringLiteral("video.jpg")), bytes);
    QImage upright;
    // The start of the file decides the format, so the error speaks of a damaged TIFF although a
    // video container follows.
    EXPECT_EQ(errorOf([&] { readUpright(path(QStringLiteral("video.jpg")), upright); }),
              platform::texts::damagedPicture(QStringLiteral("TIFF")));
    // Calls the metadata reader directly as well, since readUpright may refuse the file before
    // reaching it. It has to return, and with no metadata.
    EXPECT_EQ(readSourceMetadata(path(QStringLiteral("video.jpg"))), nullptr);
}

}  // namespace
}  // namespace lupora::pictures

#pragma GCC diagnostic pop
