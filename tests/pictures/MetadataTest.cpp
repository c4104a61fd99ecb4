#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/SourceMetadata.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

    std::string exifText(const char* key) const {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? std::string("(none)") : it->toString();
    }
    std::string xmpText(const char* key) const {
        const auto it = xmp.findKey(Exiv2::XmpKey(key));
        return it == xmp.end() ? std::string("(none)") : it->toString();
    }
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
    image->readMetadata();
    Found f;
    f.exif = image->exifData();
    f.xmp = image->xmpData();
    if (image->iccProfileDefined()) {
        f.icc = QByteArray(reinterpret_cast<const char*>(image->iccProfile()->pData_),
                           static_cast<int>(image->iccProfile()->size_));
    }
    f.thumbnail = Exiv2::ExifThumbC(f.exif).copy().size_ > 0;
    return f;
}

class Metadata : public ::testing::Test {
  protected:
    void SetUp() override {
        photo_ = dir_.filePath(QStringLiteral("photo.jpg"));
        writeCameraPhoto(photo_);
        openPicture(doc_, photo_);
        document::Callout pair;
        pair.detail = {3, {10, 10}};
        pair.lens = {8, {20, 30}};
        doc_.work.callouts.push_back(pair);
    }

    QString saved(const QString& name, MetadataChoice choice,
                  std::optional<SaveFormat> format = std::nullopt) {
        SaveOptions options;
        options.metadata = choice;
        options.format = format;
        return saved(doc_.work, name, options);
    }

    QString saved(const document::Work& work, const QString& name, const SaveOptions& options) {
        const QString path = dir_.filePath(name);
        document::Work drawn = work;
        drawn.outline = document::Outline{1, platform::clRed};
        writeFinalPicture(drawn, path, options);
        return path;
    }

    QTemporaryDir dir_;
    QString photo_;
    document::Document doc_;
};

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

void PrintTo(const ChoiceRow& row, std::ostream* os) {
    *os << row.name;
}

class MetadataChoices : public Metadata, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(MetadataChoices, KeepAllButOrientationAndThumbnailOrStripWhatTheyStrip) {
    const ChoiceRow& row = GetParam();
    const QString path = saved(row.file, row.choice, row.format);
    EXPECT_EQ(QImage(path).size(), QSize(32, 48)) << "the file still reads";
    const Found f = found(path);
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
    EXPECT_EQ(f.exifText("Exif.Photo.FNumber"), "56/10");
    EXPECT_EQ(f.exifText("Exif.Image.Orientation"), "1") << "the pixels are upright already";
    EXPECT_EQ(f.exifText("Exif.Photo.PixelXDimension"), "32");
    EXPECT_EQ(f.exifText("Exif.Photo.PixelYDimension"), "48");
    EXPECT_FALSE(f.thumbnail);
    EXPECT_FALSE(f.hasExifGroup("Thumbnail"));
    EXPECT_EQ(f.xmpText("Xmp.dc.title"), "lang=\"x-default\" Le pont");
    EXPECT_EQ(f.xmpText("Xmp.tiff.Orientation"), "1");
    EXPECT_EQ(f.icc, smallIccProfile());
    if (row.choice == MetadataChoice::StripGps) {
        EXPECT_FALSE(f.hasExifGroup("GPSInfo"));
        EXPECT_EQ(f.exifText("Exif.Image.GPSTag"), "(none)");
        EXPECT_EQ(f.xmpText("Xmp.exif.GPSLatitude"), "(none)");
    } else {
        EXPECT_EQ(f.exifText("Exif.GPSInfo.GPSLatitude"), "48/1 51/1 24/1");
        EXPECT_EQ(f.exifText("Exif.GPSInfo.GPSLongitudeRef"), "E");
        EXPECT_EQ(f.xmpText("Xmp.exif.GPSLatitude"), "48,51.4N");
    }
}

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

TEST_F(Metadata, TheSavedJpegHasTheSamePixelsWithOrWithoutMetadata) {
    QImage kept, stripped;
    readUpright(saved(QStringLiteral("k.jpg"), MetadataChoice::Keep), kept);
    readUpright(saved(QStringLiteral("s.jpg"), MetadataChoice::StripAll), stripped);
    EXPECT_EQ(kept.size(), QSize(32, 48)) << "not turned again on reading";
    EXPECT_EQ(firstDifference(kept, stripped), QString());
}

TEST_F(Metadata, APictureMadeAnewHasNone) {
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

TEST(SourceMetadataReading, OfADamagedOrForeignFileIsNone) {
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("noise")), "pas une image");
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("noise"))), nullptr);
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("absent.jpg"))), nullptr);
    writeJpeg(dir.filePath(QStringLiteral("bare.jpg")), noise(8, 8));
    EXPECT_EQ(readSourceMetadata(dir.filePath(QStringLiteral("bare.jpg"))), nullptr);
}

}  // namespace
}  // namespace lupora::pictures

#pragma GCC diagnostic pop
