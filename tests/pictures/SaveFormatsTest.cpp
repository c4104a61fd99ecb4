/*
 * Saves small documents through writeFinalPicture and reads the files back to see what was really
 * written: format, pixels, JPEG tables and what is left in the folder. The format tests compare
 * the decoded file with composeFinalPicture, so both calls have to get the same document and
 * outline. The refusal tests put an old file in place first, then check the error's text and that
 * the old bytes are still there.
 */
#include "pictures/FinalPicture.h"
#include "pictures/PictureError.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// A circle is its radius, then its centre: the detail of radius 6 is shown three times as large,
// in a lens of radius 18. That lens spans 42 to 78 across and 17 to 53 down, inside the 90 x 61
// background.
document::Document scene() {
    document::Document doc;
    doc.replaceBackground(positionCoded(90, 61));
    document::Callout pair;
    pair.detail = {6, {20, 20}};
    pair.lens = {18, {60, 35}};
    doc.work.callouts.push_back(pair);
    return doc;
}

const document::Outline kOutline{2, platform::clRed};

struct FormatRow {
    const char* name;
    QString file;
    std::optional<SaveFormat> format;  // empty: by the name
    const char* readAs;                // what Qt's readers find in the file
    bool lossless;
};

void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.name;
}

class SaveFormats : public ::testing::TestWithParam<FormatRow> {};

TEST_P(SaveFormats, WriteWhatTheirOwnReaderDecodes) {
    const FormatRow& row = GetParam();
    QTemporaryDir dir;
    const document::Document doc = scene();
    const QString path = dir.filePath(row.file);
    SaveOptions options;
    options.format = row.format;
    writeFinalPicture(withOutline(doc, kOutline), path, options);

    QImageReader reader(path);
    // The reader goes by the content alone; otherwise the extension would have a say in the row
    // that saves a PNG as a.jpg.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray(row.readAs));
    // A failed read gives a null image of size 0 x 0, so the size check below stops the test
    // before pixels are compared.
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), QSize(90, 61));
    const QImage composed = composeFinalPicture(withOutline(doc, kOutline));
    if (row.lossless) {
        EXPECT_EQ(firstDifference(decoded, composed), QString());
    } else {
        EXPECT_LT(meanDifference(decoded, composed), 8.0);
        // A lossy file must also differ somewhere. Both WebP kinds are read as "webp", so this is
        // what tells a lossy save from a lossless one.
        EXPECT_NE(firstDifference(decoded, composed), QString());
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot is seen as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{row.file})
        << "no temporary file left";
}

// A format in the options wins over the name, so a.jpg can hold a PNG. Without one the name
// decides, and a name with no known extension is written as JPEG.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveFormats,
    ::testing::Values(
        FormatRow{"jpeg_by_name", QStringLiteral("a.jpg"), std::nullopt, "jpeg", false},
        FormatRow{"jpeg_by_the_jpeg_extension", QStringLiteral("a.JPEG"), std::nullopt, "jpeg",
                  false},
        FormatRow{"png_by_name", QStringLiteral("a.png"), std::nullopt, "png", true},
        FormatRow{"webp_lossy_by_name", QStringLiteral("a.webp"), std::nullopt, "webp", false},
        FormatRow{"webp_lossless_chosen", QStringLiteral("a.webp"), SaveFormat::WebpLossless,
                  "webp", true},
        FormatRow{"tiff_by_name", QStringLiteral("a.tif"), std::nullopt, "tiff", true},
        FormatRow{"tiff_by_the_long_extension", QStringLiteral("a.tiff"), std::nullopt, "tiff",
                  true},
        FormatRow{"bmp_by_name", QStringLiteral("a.bmp"), std::nullopt, "bmp", true},
        FormatRow{"png_chosen_whatever_the_name", QStringLiteral("a.jpg"), SaveFormat::Png, "png",
                  true},
        FormatRow{"unknown_extension_is_jpeg", QStringLiteral("resultat"), std::nullopt, "jpeg",
                  false}),
    RowName());

TEST(SaveFormat, OfAName) {
    EXPECT_EQ(saveFormatOfName(QStringLiteral("/a/b.JPG")), SaveFormat::Jpeg);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.jpe")), SaveFormat::Jpeg);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.Png")), SaveFormat::Png);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.webp")), SaveFormat::Webp);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.TIFF")), SaveFormat::Tiff);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.bmp")), SaveFormat::Bmp);
    // Without a known extension the answer is empty, not JPEG: that fallback is left to the
    // writing. A bare "png" has no dot, and the dot in "dossier.png/b" belongs to the folder.
    EXPECT_EQ(saveFormatOfName(QStringLiteral("b.gif")), std::nullopt);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("png")), std::nullopt);
    EXPECT_EQ(saveFormatOfName(QStringLiteral("dossier.png/b")), std::nullopt);
}

TEST(JpegQuality, IsTheOneAskedForAndNinetyByDefault) {
    QTemporaryDir dir;
    const document::Document doc = scene();
    for (const int quality : {1, 50, 90, 100}) {
        SaveOptions options;
        options.quality = quality;
        const QString path = dir.filePath(QStringLiteral("q%1.jpg").arg(quality));
        writeFinalPicture(withOutline(doc, kOutline), path, options);
        // A JPEG has no field for the quality it was made with; its quantization tables show it,
        // so they are compared with those expected for that quality.
        std::vector<std::uint16_t> luma, chroma;
        tablesForQuality(quality, luma, chroma);
        const JpegHeader header = readJpegHeader(path);
        EXPECT_EQ(header.luma, luma) << quality;
        EXPECT_EQ(header.chroma, chroma) << quality;
        EXPECT_FALSE(header.progressive);
        EXPECT_EQ(header.sampling, (QList<int>{0x22, 0x11, 0x11}));
    }
    // Saved without options and compared byte for byte with q90.jpg from the loop, so 90 has to
    // stay among its qualities.
    writeFinalPicture(withOutline(doc, kOutline), dir.filePath(QStringLiteral("default.jpg")));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("default.jpg"))),
              readAll(dir.filePath(QStringLiteral("q90.jpg"))));
}

TEST(WebpQuality, LowerQualityGivesASmallerFile) {
    QTemporaryDir dir;
    const document::Document doc = scene();
    qint64 sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        SaveOptions options;
        options.quality = i == 0 ? 20 : 95;
        const QString path = dir.filePath(QStringLiteral("q%1.webp").arg(i));
        writeFinalPicture(withOutline(doc, kOutline), path, options);
        sizes[i] = QFileInfo(path).size();
    }
    EXPECT_LT(sizes[0], sizes[1]);
}

struct RefusedSave {
    const char* name;
    QString file;
    int quality;
    QSize picture;
    QString message;
};

void PrintTo(const RefusedSave& row, std::ostream* os) {
    *os << row.name;
}

class RefusedSaves : public ::testing::TestWithParam<RefusedSave> {};

TEST_P(RefusedSaves, SayWhyAndLeaveTheOldFile) {
    const RefusedSave& row = GetParam();
    QTemporaryDir dir;
    document::Document doc;
    doc.replaceBackground(filled(row.picture.width(), row.picture.height(), qRgb(9, 9, 9)));
    const QString path = dir.filePath(row.file);
    // The old file has to be there before the save: a refusal must neither truncate nor replace
    // it.
    writeAll(path, "ancienne image");
    SaveOptions options;
    options.quality = row.quality;
    EXPECT_EQ(errorOf([&] { writeFinalPicture(withOutline(doc, kOutline), path, options); }),
              row.message);
    EXPECT_EQ(readAll(path), QByteArray("ancienne image"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{row.file});
}

// Each row goes one past a limit: 0 and 101 around 1 to 100, and 16384 over WebP's 16383. The wide
// picture has a valid quality, so its size alone is refused.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedSaves,
    ::testing::Values(
        RefusedSave{"quality_zero", QStringLiteral("a.jpg"), 0, QSize(8, 8),
                    QStringLiteral("La qualité d'enregistrement va de 1 à 100 : 0.")},
        RefusedSave{"quality_above_100", QStringLiteral("a.webp"), 101, QSize(8, 8),
                    QStringLiteral("La qualité d'enregistrement va de 1 à 100 : 101.")},
        RefusedSave{"webp_wider_than_it_allows", QStringLiteral("a.webp"), 90, QSize(16384, 2),
                    QStringLiteral("L'image est trop grande pour le format WebP : 16384 × 2 "
                                   "pixels, au plus 16383 de côté.")}),
    RowName());

}  // namespace
}  // namespace lupora::pictures
