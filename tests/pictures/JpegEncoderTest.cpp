#include "pictures/ExifJpegRotate.h"
#include "pictures/FinalPicture.h"
#include "pictures/JpegEncoder.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// A photo-like picture: smooth colour gradients with fine detail in brightness only.
QImage photoLike(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int detail = ((x / 3 + y / 2) % 2) * 24;
            picture.setPixel(
                x, y, qRgb((x * 200) / width + detail, (y * 200) / height + detail, 100 + detail));
        }
    }
    return picture;
}

QString encodedFile(const QTemporaryDir& dir, const QImage& picture) {
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    encodeJpeg(picture, file);
    return path;
}

TEST(JpegEncoder, WritesBaselineJfifAtQuality90With420AndNothingElse) {
    QTemporaryDir dir;
    const QString path = encodedFile(dir, photoLike(67, 45));

    const QList<int> markers = markersUpToScan(readAll(path));
    ASSERT_GE(markers.size(), 3);
    EXPECT_EQ(markers[0], 0xD8);
    EXPECT_EQ(markers[1], 0xE0) << "JFIF header first";
    EXPECT_TRUE(markers.contains(0xC0)) << "baseline frame";
    for (int code : markers) {
        EXPECT_TRUE(code < 0xE1 || code > 0xEF) << "no application data such as EXIF: " << code;
        EXPECT_NE(code, 0xFE) << "no comment";
        EXPECT_TRUE(code != 0xC1 && code != 0xC2) << "neither extended nor progressive";
    }
    EXPECT_FALSE(hasExif(path));

    const JpegHeader header = readJpegHeader(path);
    EXPECT_EQ(header.width, 67);
    EXPECT_EQ(header.height, 45);
    EXPECT_EQ(header.components, 3);
    EXPECT_TRUE(header.jfif);
    EXPECT_FALSE(header.progressive);
    EXPECT_EQ(header.sampling, (QList<int>{0x22, 0x11, 0x11}));
    std::vector<std::uint16_t> luma, chroma;
    tablesForQuality(90, luma, chroma);
    EXPECT_EQ(header.luma, luma);
    EXPECT_EQ(header.chroma, chroma);
}

TEST(JpegEncoder, DecodedPixelsAreCloseToThePicture) {
    QTemporaryDir dir;
    const QImage picture = photoLike(160, 96);
    QImage decoded;
    readUpright(encodedFile(dir, picture), decoded);
    EXPECT_LT(meanDifference(decoded, picture), 2.0);
}

TEST(JpegEncoder, RefusesPictureWiderThanJpegAllows) {
    QImage wide(65501, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { encodeJpeg(wide, buffer); }),
              QStringLiteral("L'image est trop grande pour le format JPEG : 65501 × 1 pixels, au "
                             "plus 65500 de côté."));
    EXPECT_TRUE(buffer.data().isEmpty());
}

// The final picture is painted band by band while the encoder takes the band before: its
// bytes are those of the whole picture composed first and encoded after.
TEST(BandedEncoding, GivesTheBytesOfTheWholePicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        document::Document doc;
        const int width = 100 + static_cast<int>(random() % 300);
        const int height = 1 + static_cast<int>(random() % 400);
        doc.replaceBackground(positionCoded(width, height));
        for (int i = 0; i < 5; ++i) {
            const auto at = [&] {
                return document::Point{static_cast<int>(random() % width),
                                       static_cast<int>(random() % height)};
            };
            doc.work.callouts.push_back({{1 + static_cast<int>(random() % 20), at()},
                                         {5 + static_cast<int>(random() % 60), at()},
                                         document::Picture()});
        }
        const document::Work work = withOutline(doc, document::Outline{3, platform::clRed});
        const QString path = folder.filePath(QStringLiteral("final%1.jpg").arg(seed));
        writeFinalPicture(work, path, {});

        QBuffer whole;
        ASSERT_TRUE(whole.open(QIODevice::WriteOnly));
        encodeJpeg(composeFinalPicture(work), whole);
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll() == whole.data()) << width << "x" << height;
    }
}

TEST(BandedEncoding, APaintThatFailsMidwayEndsTheEncodingWithItsFailure) {
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    int painted = 0;
    EXPECT_THROW(encodeJpeg(
                     QSize(64, 400),
                     [&](int y, QImage& band) {
                         if (y >= 128) {
                             throw std::runtime_error("band lost");
                         }
                         ++painted;
                         band.fill(Qt::white);
                     },
                     out),
                 std::runtime_error);
    EXPECT_EQ(painted, 4) << "the bands before the failure, and no other";
}

}  // namespace
}  // namespace lupora::pictures
