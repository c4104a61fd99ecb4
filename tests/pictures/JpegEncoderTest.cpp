/*
 * Encodes generated pictures and checks the result at two levels. The first tests read a file back
 * for its markers, tables, size and pixels. The later ones compare bytes: a picture painted band
 * by band, or cut into strips and joined, must give exactly the file of one encoder run over the
 * whole picture. For that, inStrips and byOneEncoder produce the two sides from the same picture
 * and settings. Paint callbacks that throw check that a failure reaches the caller.
 */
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

#include <algorithm>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// A photo-like picture: smooth colour gradients with fine detail in brightness only.
QImage photoLike(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells of 3 x 2 pixels add 0 or 24 to all three channels alike, so the detail carries
            // no colour. The gradients stop at 199, so the highest value is 199 + 24 = 223 and no
            // channel overflows.
            const int detail = ((x / 3 + y / 2) % 2) * 24;
            picture.setPixel(
                x, y, qRgb((x * 200) / width + detail, (y * 200) / height + detail, 100 + detail));
        }
    }
    return picture;
}

// The QFile closes when this returns, so the bytes are on disk before the caller opens the path.
// The name is fixed: a second call with the same directory overwrites the first file.
QString encodedFile(const QTemporaryDir& dir, const QImage& picture) {
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    encodeJpeg(picture, file);
    return path;
}

// Neither 67 nor 45 is a multiple of 16, so the edge blocks are padded while the header must still
// announce the true size.
TEST(JpegEncoder, WritesBaselineJfifAtQuality90With420AndNothingElse) {
    QTemporaryDir dir;
    const QString path = encodedFile(dir, photoLike(67, 45));

    const QList<int> markers = markersUpToScan(readAll(path));
    // Fatal, because the checks below index the first two markers.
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
    // Each entry is h * 16 + v: 0x22 samples brightness twice each way per unit, 0x11 each colour
    // channel once, which is 4:2:0.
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
    // One pixel past the limit of 65500, and a single row to keep the picture small.
    QImage wide(65501, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { encodeJpeg(wide, buffer); }),
              QStringLiteral("L'image est trop grande pour le format JPEG : 65501 × 1 pixels, au "
                             "plus 65500 de côté."));
    // The refusal has to come before the first byte is written, so no partial file is left behind.
    EXPECT_TRUE(buffer.data().isEmpty());
}

// The final picture is painted band by band while the encoder takes the band before: its
// bytes are those of the whole picture composed first and encoded after.
TEST(BandedEncoding, GivesTheBytesOfTheWholePicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // The generator's sequence is fixed by the standard and braced initialisers are evaluated
        // left to right, so the seed named in a failure is enough to rebuild the same document.
        std::mt19937 random(seed);
        document::Document doc;
        const int width = 100 + static_cast<int>(random() % 300);
        // Heights run from 1 to 400, from less than one band to many bands with a short last one.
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
        // Compared as a boolean so that a failure prints the size of the picture and not two whole
        // files.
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
                         // Bands are 32 rows high, so those starting at 0, 32, 64 and 96 are
                         // painted and the fifth, at 128, throws.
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

// Noise: large differences between neighbouring blocks' DC values, long codes and many bytes
// of 0xFF in the coded data.
QImage noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is set to 0xFF because Format_RGB32 expects it, and the low 24 bits are
            // random colour.
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    }
    return picture;
}

// Encodes through the strip path whatever the picture's size, with the strip height chosen by the
// caller. The paint callback may run on several threads at once; it only reads the shared picture,
// through constScanLine, which never detaches, and writes to the band it was handed.
QByteArray inStrips(const QImage& picture, int stripRows, const JpegSettings& settings = {}) {
    QBuffer out;
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    encodeJpegInStrips(
        picture.size(),
        [&](int firstRow, QImage& band) {
            // A band can reach below the picture, and the second condition stops the copy at the
            // last real row. Whole scan lines are copied, so the band must have the picture's
            // width and pixel format.
            for (int i = 0; i < band.height() && firstRow + i < picture.height(); ++i) {
                std::copy_n(picture.constScanLine(firstRow + i), picture.bytesPerLine(),
                            band.scanLine(i));
            }
        },
        out, settings, stripRows);
    return out.data();
}

// The reference side of the comparison. If the picture were large enough to be cut into strips
// here too, the test could compare strips with strips and prove nothing about the join.
QByteArray byOneEncoder(const QImage& picture, const JpegSettings& settings = {}) {
    // Below a megapixel the picture goes to one encoder from top to bottom.
    EXPECT_EQ(jpegStripRows(picture.size()), 0);
    QBuffer out;
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    encodeJpeg(picture, out, settings);
    return out.data();
}

// Strips encoded each by itself, then joined, give the file of one encoder byte for byte: the
// DC differences carried across each join, the bits run on without a byte boundary, the
// stuffing of the joined bytes, the last strip shorter, headers and metadata of the first.
TEST(StripEncoding, GivesTheBytesOfOneEncoder) {
    MetadataBlocks metadata;
    // A big-endian TIFF header pointing to a directory at offset 8 with zero entries. The length
    // is passed because the literal contains zero bytes.
    metadata.exif = QByteArray("MM\0*\0\0\0\x08\0\0", 10);
    metadata.xmp = QByteArray(300, 'x');
    metadata.icc = QByteArray(5000, '\x7f');
    const struct Case {
        const char* name;
        QImage picture;
        int stripRows;
        int quality;
        MetadataBlocks metadata;
    } cases[] = {
        {"photo, strips of one unit row", photoLike(67, 45), 16, 90, {}},
        {"photo, the last strip of four rows", photoLike(100, 100), 32, 90, {}},
        {"photo, a whole number of strips", photoLike(64, 96), 32, 90, {}},
        {"photo, the last strip of one row", photoLike(50, 33), 16, 90, {}},
        {"noise at quality 100", noise(120, 80, 1), 16, 100, {}},
        {"noise at quality 90", noise(333, 130, 2), 48, 90, {}},
        {"noise at quality 1", noise(120, 80, 3), 16, 1, {}},
        {"flat white", QImage(), 16, 90, {}},
        {"one column", noise(1, 100, 4), 16, 90, {}},
        {"position-coded, with metadata", positionCoded(300, 200), 64, 75, metadata},
        {"one strip", photoLike(200, 150), 160, 90, metadata},
    };
    // Taken by copy because the flat white row holds a null picture that is filled in below.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picture.isNull()) {
            c.picture = QImage(90, 70, QImage::Format_RGB32);
            c.picture.fill(Qt::white);
        }
        const JpegSettings settings{c.quality, c.metadata};
        const QByteArray expected = byOneEncoder(c.picture, settings);
        const QByteArray joined = inStrips(c.picture, c.stripRows, settings);
        // A difference in length stops here with both sizes shown, before the comparison that can
        // only say true or false.
        ASSERT_EQ(joined.size(), expected.size());
        EXPECT_TRUE(joined == expected);
    }
}

// A large picture takes the strips when there are cores to share them; as one strip, the
// joiner gives back the one encoder's file, so both must agree.
TEST(StripEncoding, ALargePictureGivesTheBytesOfItsWholeFile) {
    const QImage picture = noise(1300, 900, 5);
    // Rounds the height up to whole unit rows: (900 + 15) / 16 * 16 = 912, one strip that covers
    // all 900 rows.
    const int oneStrip = (picture.height() + 15) / 16 * 16;
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    encodeJpeg(picture, out);
    EXPECT_TRUE(out.data() == inStrips(picture, oneStrip));
    EXPECT_TRUE(inStrips(picture, 32) == inStrips(picture, oneStrip));

    QImage decoded;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(out.data());
    // Closing flushes the buffered bytes; otherwise readUpright could meet a truncated file.
    file.close();
    readUpright(path, decoded);
    EXPECT_EQ(decoded.size(), picture.size());
}

// Bands are asked for on several threads at once, together every row of the picture (each
// strip's from the 16 rows above it on); a paint that throws ends the encoding with its
// failure.
TEST(StripEncoding, AsksForEveryRowAndEndsWithAPaintsFailure) {
    const QSize size(96, 700);
    std::mutex mutex;
    std::vector<int> asked;
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    encodeJpegInStrips(
        size,
        [&](int firstRow, QImage& band) {
            band.fill(Qt::gray);
            // The list is shared by the encoder's threads, so it needs the lock. The band belongs
            // to this call alone and is filled outside it.
            const std::lock_guard lock(mutex);
            asked.push_back(firstRow);
        },
        out, {}, 64);
    std::vector<int> times(static_cast<std::size_t>(size.height()));
    for (const int first : asked) {
        ASSERT_GE(first, 0);
        ASSERT_LT(first, size.height());
        for (int y = first; y < std::min(first + 32, size.height()); ++y) {
            ++times[static_cast<std::size_t>(y)];
        }
    }
    EXPECT_EQ(std::count(times.begin(), times.end(), 0), 0) << "every row painted";
    // A strip starting at row 64 asks from row 48, so rows near a join are asked for by both
    // neighbours, but none more than twice.
    EXPECT_LE(*std::max_element(times.begin(), times.end()), 2);

    QBuffer failing;
    ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
    EXPECT_THROW(encodeJpegInStrips(
                     size,
                     [&](int firstRow, QImage& band) {
                         // Matches by the row a band covers, not by its first row, since where
                         // bands start depends on the strips.
                         if (firstRow <= 320 && 320 < firstRow + band.height()) {
                             throw std::runtime_error("band lost");
                         }
                         band.fill(Qt::white);
                     },
                     failing, {}, 64),
                 std::runtime_error);
    // Earlier strips may already have been written when the paint throws, so the output is only
    // required to be shorter than a complete file.
    EXPECT_LT(failing.data().size(), out.data().size()) << "the file is not ended";
}

}  // namespace
}  // namespace lupora::pictures
