/*
 * Follows a photo's metadata from its file, through the opened document, into saved pictures, and
 * reads the result back with Exiv2. The Metadata fixture writes a camera photo and opens it, which
 * puts the metadata in the work; saved() then writes that work with a given choice and format, and
 * found() collects what the new file holds. The remaining tests build their own photos with Exiv2
 * to reach the size limit of a JPEG segment and the exact chunk layout of a WebP file.
 */
#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/SourceMetadata.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// What the metadata library finds in a file.
struct Found {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    QByteArray icc;
    bool thumbnail = false;

    // Gives the stored value as text, with fractions left as they are, or "(none)" for an absent
    // tag, so that a missing tag shows up as a readable mismatch instead of a crash. The key must
    // be one Exiv2 knows, or building it throws.
    std::string exifText(const char* key) const {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? std::string("(none)") : it->toString();
    }
    std::string xmpText(const char* key) const {
        const auto it = xmp.findKey(Exiv2::XmpKey(key));
        return it == xmp.end() ? std::string("(none)") : it->toString();
    }
    // The group is the middle part of a key: GPSInfo in Exif.GPSInfo.GPSLatitude. Asking for it
    // catches leftover tags that a test does not name one by one.
    bool hasExifGroup(const std::string& group) const {
        for (const auto& datum : exif) {
            if (datum.groupName() == group) {
                return true;
            }
        }
        return false;
    }
};

Found found(const QString& path) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Opening only recognises the type of file; the metadata containers stay empty until this
    // call.
    image->readMetadata();
    Found f;
    f.exif = image->exifData();
    f.xmp = image->xmpData();
    if (image->iccProfileDefined()) {
        // Copies the bytes, because the profile belongs to the image, which is destroyed on
        // return.
        f.icc = QByteArray(reinterpret_cast<const char*>(image->iccProfile()->pData_),
                           static_cast<int>(image->iccProfile()->size_));
    }
    f.thumbnail = Exiv2::ExifThumbC(f.exif).copy().size_ > 0;
    return f;
}

class Metadata : public ::testing::Test {
  protected:
    // The metadata reaches doc_.work through openPicture alone, as it would for a real photo, so
    // every test of the fixture depends on reading as well as on saving. GoogleTest makes a new
    // fixture for each test, so one that replaces the background does not affect the next.
    void SetUp() override {
        photo_ = dir_.filePath(QStringLiteral("photo.jpg"));
        writeCameraPhoto(photo_);
        openPicture(doc_, photo_);
        document::Callout pair;
        pair.detail = {3, {10, 10}};
        pair.lens = {8, {20, 30}};
        doc_.work.callouts.push_back(pair);
    }

    // Saves the fixture's own document; the other overload takes any work, such as a copy that has
    // outlived a change of the document.
    QString saved(const QString& name, MetadataChoice choice,
                  std::optional<SaveFormat> format = std::nullopt) {
        SaveOptions options;
        options.metadata = choice;
        options.format = format;
        return saved(doc_.work, name, options);
    }

    QString saved(const document::Work& work, const QString& name, const SaveOptions& options) {
        const QString path = dir_.filePath(name);
        // The outline is set on a copy, so the caller's work is left as it was.
        document::Work drawn = work;
        drawn.outline = document::Outline{1, platform::clRed};
        writeFinalPicture(drawn, path, options);
        return path;
    }

    QTemporaryDir dir_;
    QString photo_;
    document::Document doc_;
};

// Guards the tests that follow: if the photo had no position or thumbnail to begin with, checking
// that a save removed them would pass without showing anything. The stored 48 x 32 pixels become
// 32 x 48 once turned.
TEST_F(Metadata, TheTestPhotoCarriesWhatTheSaveMustKeep) {
    const Found source = found(photo_);
    EXPECT_EQ(source.exifText("Exif.Image.Orientation"), "6");
    EXPECT_TRUE(source.thumbnail);
    EXPECT_TRUE(source.hasExifGroup("GPSInfo"));
    EXPECT_EQ(source.icc, smallIccProfile());
    EXPECT_EQ(doc_.work.background.size(), QSize(32, 48)) << "opened upright";
    ASSERT_NE(doc_.work.metadata, nullptr) << "the work carries the photo's metadata";
    EXPECT_EQ(doc_.work.metadata->icc, smallIccProfile());
}

struct ChoiceRow {
    const char* name;
    QString file;
    std::optional<SaveFormat> format;
    MetadataChoice choice;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const ChoiceRow& row, std::ostream* os) {
    *os << row.name;
}

// Metadata already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MetadataChoices : public Metadata, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(MetadataChoices, KeepAllButOrientationAndThumbnailOrStripWhatTheyStrip) {
    const ChoiceRow& row = GetParam();
    const QString path = saved(row.file, row.choice, row.format);
    EXPECT_EQ(QImage(path).size(), QSize(32, 48)) << "the file still reads";
    const Found f = found(path);
    // Everything after this block expects metadata to be present, hence the early return.
    if (row.choice == MetadataChoice::StripAll) {
        EXPECT_TRUE(f.exif.empty());
        EXPECT_TRUE(f.xmp.empty());
        EXPECT_TRUE(f.icc.isEmpty());
        return;
    }
    EXPECT_EQ(f.exifText("Exif.Image.Make"), "Lumix");
    EXPECT_EQ(f.exifText("Exif.Image.Model"), "DMC-GX80");
    EXPECT_EQ(f.exifText("Exif.Photo.DateTimeOriginal"), "2026:07:14 10:31:05");
    EXPECT_EQ(f.exifText("Exif.Photo.LensModel"), "LUMIX G VARIO 12-32");
    EXPECT_EQ(f.exifText("Exif.Photo.ExposureTime"), "1/250");
    // The fraction must come through as written, not reduced to 28/5.
    EXPECT_EQ(f.exifText("Exif.Photo.FNumber"), "56/10");
    EXPECT_EQ(f.exifText("Exif.Image.Orientation"), "1") << "the pixels are upright already";
    // The dimensions must describe the saved upright picture, 32 x 48, and not the 48 x 32 the
    // camera stored.
    EXPECT_EQ(f.exifText("Exif.Photo.PixelXDimension"), "32");
    EXPECT_EQ(f.exifText("Exif.Photo.PixelYDimension"), "48");
    EXPECT_FALSE(f.thumbnail);
    EXPECT_FALSE(f.hasExifGroup("Thumbnail"));
    EXPECT_EQ(f.xmpText("Xmp.dc.title"), "lang=\"x-default\" Le pont");
    // The orientation is held in both EXIF and XMP. Resetting only one would let a reader that
    // trusts the other turn the picture again.
    EXPECT_EQ(f.xmpText("Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(f.icc, smallIccProfile());
    if (row.choice == MetadataChoice::StripGps) {
        // The position has three traces: the GPS tags, the tag in the main directory that points
        // to them, and the copy in XMP. All must go.
        EXPECT_FALSE(f.hasExifGroup("GPSInfo"));
        EXPECT_EQ(f.exifText("Exif.Image.GPSTag"), "(none)");
        EXPECT_EQ(f.xmpText("Xmp.exif.GPSLatitude"), "(none)");
    } else {
        EXPECT_EQ(f.exifText("Exif.GPSInfo.GPSLatitude"), "48/1 51/1 24/1");
        EXPECT_EQ(f.exifText("Exif.GPSInfo.GPSLongitudeRef"), "E");
        // The same latitude as the EXIF one in another notation: 24 seconds are 24 / 60 = 0.4
        // minutes, so 51 minutes 24 seconds become 51.4.
        EXPECT_EQ(f.xmpText("Xmp.exif.GPSLatitude"), "48,51.4N");
    }
}

// Only the lossless row names a format, since the extension .webp is the same for both kinds.
INSTANTIATE_TEST_SUITE_P(
    Choices, MetadataChoices,
    ::testing::Values(
        ChoiceRow{"jpeg_keeps", QStringLiteral("k.jpg"), std::nullopt, MetadataChoice::Keep},
        ChoiceRow{"jpeg_strips_gps", QStringLiteral("g.jpg"), std::nullopt,
                  MetadataChoice::StripGps},
        ChoiceRow{"jpeg_strips_all", QStringLiteral("a.jpg"), std::nullopt,
                  MetadataChoice::StripAll},
        ChoiceRow{"png_keeps", QStringLiteral("k.png"), std::nullopt, MetadataChoice::Keep},
        ChoiceRow{"png_strips_gps", QStringLiteral("g.png"), std::nullopt,
                  MetadataChoice::StripGps},
        ChoiceRow{"webp_keeps", QStringLiteral("k.webp"), std::nullopt, MetadataChoice::Keep},
        ChoiceRow{"webp_lossless_strips_all", QStringLiteral("a.webp"), SaveFormat::WebpLossless,
                  MetadataChoice::StripAll},
        ChoiceRow{"tiff_keeps", QStringLiteral("k.tif"), std::nullopt, MetadataChoice::Keep}),
    RowName());

// readUpright applies the orientation it finds, so a leftover 6 would give 48 x 32 here. JPEG
// loses detail, but both files are encoded from the same pixels, so they must decode to exactly
// the same picture.
TEST_F(Metadata, TheSavedJpegHasTheSamePixelsWithOrWithoutMetadata) {
    QImage kept, stripped;
    readUpright(saved(QStringLiteral("k.jpg"), MetadataChoice::Keep), kept);
    readUpright(saved(QStringLiteral("s.jpg"), MetadataChoice::StripAll), stripped);
    EXPECT_EQ(kept.size(), QSize(32, 48)) << "not turned again on reading";
    EXPECT_EQ(firstDifference(kept, stripped), QString());
}

TEST_F(Metadata, APictureMadeAnewHasNone) {
    // The pixels are identical, yet replacing the background counts as a new picture and drops the
    // old photo's metadata. Keep then has nothing to write.
    doc_.replaceBackground(doc_.work.background.copy());
    EXPECT_EQ(doc_.work.metadata, nullptr);
    const Found f = found(saved(QStringLiteral("new.jpg"), MetadataChoice::Keep));
    EXPECT_TRUE(f.exif.empty());
    EXPECT_TRUE(f.xmp.empty());
    EXPECT_TRUE(f.icc.isEmpty());
}

TEST_F(Metadata, FollowsTheWorkIntoItsCopies) {
    const document::Work copy = doc_.work;
    EXPECT_NE(copy.metadata, nullptr);
    // Compares the pointers: a copied work shares the metadata block instead of duplicating it.
    // Replacing the background below must therefore let go of the document's pointer without
    // altering the block.
    EXPECT_EQ(copy.metadata, doc_.work.metadata);
    // The copy alone carries them into a save: the document goes on to a picture without any.
    doc_.replaceBackground(doc_.work.background.copy());
    SaveOptions options;
    options.metadata = MetadataChoice::Keep;
    const Found f = found(saved(copy, QStringLiteral("copy.jpg"), options));
    EXPECT_EQ(f.exifText("Exif.Image.Make"), "Lumix");
    EXPECT_EQ(f.xmpText("Xmp.dc.title"), "lang=\"x-default\" Le pont");
    EXPECT_EQ(f.icc, smallIccProfile());
}

// Three ways to have no metadata: bytes that are no picture, a missing file and a sound JPEG
// without any. Each gives a null pointer, neither an exception nor an empty block, so callers have
// one case to test.
TEST(SourceMetadataReading, OfADamagedOrForeignFileIsNone) {
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("noise")), "pas une image");
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("noise"))), nullptr);
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("absent.jpg"))), nullptr);
    writeJpeg(dir.filePath(QStringLiteral("bare.jpg")), noise(8, 8));
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("bare.jpg"))), nullptr);
}

// A WebP photo whose EXIF block is past what a JPEG carries (65527 bytes in its APP1 segment),
// made of tags of 4000 bytes, which the metadata library keeps (it drops single tags past 4 KiB
// itself). When the maker's private notes make it that large, the saved JPEG keeps every other
// tag without them; when the photo's own tags do, the EXIF block is left out, the rest of the
// metadata kept.
TEST(OversizedExif, ShrinksByDroppingTheMakerNotesOrGoesWhole) {
    struct Row {
        const char* name;
        const char* group;  // where the large tags go
        bool exifKept;
    };
    const Row rows[] = {
        {"maker notes", "Canon", true},
        {"the photo's own tags", "Image", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.webp"));
        ASSERT_TRUE(noise(24, 16).save(photo, "WEBP", 100));
        {
            // The inner scope releases Exiv2's hold on the file before openPicture reads it.
            Exiv2::Image::AutoPtr image =
                Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
            image->readMetadata();
            Exiv2::ExifData& exif = image->exifData();
            // Exiv2 chooses how to decode private notes from the make, so this tag is needed for
            // the Canon group to be recognised on reading.
            exif["Exif.Image.Make"] = "Canon";
            exif["Exif.Photo.DateTimeOriginal"] = "2026:07:14 10:31:05";
            const std::vector<Exiv2::byte> bytes(4000, 'n');
            // 17 tags of 4000 bytes make 68000, past the limit of 65527; 16 would make 64000 and
            // still fit. Their numbers run from 0xc100 to 0xc110.
            for (int i = 0; i < 17; ++i) {
                const std::string key = std::string("Exif.") + row.group + ".0x" +
                                        QByteArray::number(0xc100 + i, 16).toStdString();
                Exiv2::DataValue value(bytes.data(), static_cast<long>(bytes.size()),
                                       Exiv2::invalidByteOrder, Exiv2::undefined);
                // The container stores its own clone of the value, so the local one may go out of
                // scope.
                exif.add(Exiv2::ExifKey(key), &value);
            }
            image->xmpData()["Xmp.dc.title"] = "lang=\"x-default\" Le pont";
            image->writeMetadata();
        }
        ASSERT_TRUE(found(photo).hasExifGroup(row.group)) << "the photo carries them";

        document::Document doc;
        openPicture(doc, photo);
        ASSERT_NE(doc.work.metadata, nullptr);
        // A segment's length field counts itself: 65535 less 2 bytes of length and 6 of EXIF
        // signature leaves 65527. This also proves that the large tags survived in the second row,
        // where the make alone is enough to satisfy the group check above.
        ASSERT_GT(doc.work.metadata->exif.size(), 65527);
        const QString path = dir.filePath(QStringLiteral("saved.jpg"));
        writeFinalPicture(withOutline(doc, {1, platform::clRed}), path, SaveOptions{});
        EXPECT_EQ(QImage(path).size(), QSize(24, 16)) << "the file still reads";
        const Found saved = found(path);
        EXPECT_EQ(saved.exifText("Exif.Image.Make"), row.exifKept ? "Canon" : "(none)");
        EXPECT_EQ(saved.exifText("Exif.Photo.DateTimeOriginal"),
                  row.exifKept ? "2026:07:14 10:31:05" : "(none)");
        // Holds for both rows: the notes are dropped in the first, and the whole EXIF block is
        // gone in the second.
        EXPECT_FALSE(saved.hasExifGroup("Canon"));
        EXPECT_EQ(saved.xmpText("Xmp.dc.title"), "lang=\"x-default\" Le pont");
    }
}

// The chunks of a RIFF file after its 12-byte header: each name with its size.
QStringList riffChunks(const QByteArray& file) {
    QStringList chunks;
    // Stops when fewer than 8 bytes remain, too few for a chunk's name and size.
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const auto byte = [&](qsizetype i) {
            // Goes through uchar first, so that a byte of 0x80 or more is not sign-extended, then
            // to 32 bits unsigned, so that the shift by 24 fits.
            return static_cast<quint32>(static_cast<uchar>(file[at + 4 + i]));
        };
        const quint32 size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        chunks << QString::fromLatin1(file.mid(at, 4)) + QLatin1Char(' ') + QString::number(size);
        // Chunks start at even offsets: one of odd size is followed by a padding byte that its
        // size does not count. VP8X, with 10 bytes at offset 12, puts the next chunk at 12 + 8 +
        // 10 = 30.
        at += 8 + size + (size % 2);
    }
    return chunks;
}

// A photo whose only metadata is its colour profile, saved as WebP: Qt writes a simple file (one
// picture chunk), which gains the extended header that announces the profile, then the profile.
TEST(PlainWebpProfile, GainsTheExtendedHeaderAndItsProfile) {
    for (const SaveFormat format : {SaveFormat::Webp, SaveFormat::WebpLossless}) {
        const bool lossless = format == SaveFormat::WebpLossless;
        SCOPED_TRACE(lossless ? "lossless" : "lossy");
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        writeJpeg(photo, noise(27, 14));
        {
            Exiv2::Image::AutoPtr image =
                Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
            image->readMetadata();
            const QByteArray icc = smallIccProfile();
            Exiv2::DataBuf buffer(reinterpret_cast<const Exiv2::byte*>(icc.constData()),
                                  icc.size());
            // The second argument turns off the library's own validity check of the profile.
            image->setIccProfile(buffer, false);
            image->writeMetadata();
        }
        document::Document doc;
        openPicture(doc, photo);
        ASSERT_NE(doc.work.metadata, nullptr);
        // With EXIF or XMP present the extended header would carry more flags, and the exact check
        // of that byte below would fail.
        ASSERT_TRUE(doc.work.metadata->exif.isEmpty() && doc.work.metadata->xmp.isEmpty());

        SaveOptions options;
        options.format = format;
        const QString bare = dir.filePath(QStringLiteral("bare.webp"));
        // The stripped file is the baseline: the picture as Qt writes it, against which the file
        // with the profile is compared.
        options.metadata = MetadataChoice::StripAll;
        writeFinalPicture(withOutline(doc, {1, platform::clRed}), bare, options);
        const QString kept = dir.filePath(QStringLiteral("kept.webp"));
        options.metadata = MetadataChoice::Keep;
        writeFinalPicture(withOutline(doc, {1, platform::clRed}), kept, options);

        // Chunk names have four characters, so the lossy one ends in a space; that space also
        // tells it apart from VP8L.
        const QString picture = QString::fromLatin1(lossless ? "VP8L" : "VP8 ");
        const QStringList plain = riffChunks(readAll(bare));
        ASSERT_EQ(plain.size(), 1) << plain.join(',').toStdString();
        ASSERT_TRUE(plain[0].startsWith(picture)) << "Qt writes a simple file";
        const QByteArray file = readAll(kept);
        // The order matters to WebP readers: extended header first, profile before the picture.
        // Reusing plain[0] requires the picture chunk to keep both its name and its size.
        EXPECT_EQ(riffChunks(file),
                  (QStringList{QStringLiteral("VP8X 10"),
                               QStringLiteral("ICCP %1").arg(smallIccProfile().size()), plain[0]}));
        // Offset 20 is the first byte of the VP8X data: 12 bytes of RIFF header, then 8 of chunk
        // header.
        EXPECT_EQ(static_cast<uchar>(file[20]), 0x20) << "the profile flag alone";
        // The canvas, less one in each direction, on 24 bits.
        EXPECT_EQ(file.mid(24, 6), QByteArray("\x1A\x00\x00\x0D\x00\x00", 6));
        EXPECT_EQ(found(kept).icc, smallIccProfile());
        QImage read(kept);
        ASSERT_EQ(read.size(), QSize(27, 14));
        // Both are brought to one format, so that only the pixels can differ.
        EXPECT_EQ(firstDifference(read.convertToFormat(QImage::Format_RGB32),
                                  QImage(bare).convertToFormat(QImage::Format_RGB32)),
                  QString())
            << "the same pixels";
    }
}

}  // namespace
}  // namespace lupora::pictures

#pragma GCC diagnostic pop
