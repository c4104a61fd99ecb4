/*
 * Builds a progressive JPEG, repeats its last scan by splicing bytes, and opens the result with
 * readUpright. One test goes past the limit on decoding passes and expects a refusal, the other
 * stays well under it and expects the picture.
 */
#include "pictures/ExifJpegRotate.h"
#include "pictures/PictureError.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// The last scan of a progressive file written again `times` more times before its end: every
// copy is one more pass of the decoder over the whole picture.
QByteArray withLastScanRepeated(const QByteArray& jpeg, int times) {
    // Coded data follows each 0xFF byte with a zero, so these two bytes can only match a real scan
    // marker.
    const qsizetype scan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
    const QByteArray last = jpeg.mid(scan, end - scan);
    return jpeg.left(end) + last.repeated(times) + jpeg.mid(end);
}

// The original scan stays in place, so 1000 copies make at least 1001 passes. The 3 x 2 picture
// set beforehand shows that a refusal leaves the output untouched.
TEST(HostilePicture, ProgressiveFileWithThousandsOfScansIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scans.jpg"));
    writeJpeg(path, positionCoded(16, 16), JpegStorage::Progressive);
    writeAll(path, withLastScanRepeated(readAll(path), 1000));
    QImage upright = positionCoded(3, 2);
    EXPECT_EQ(errorOf([&] { readUpright(path, upright); }),
              QString::fromUtf8("Fichier JPEG refusé : plus de 1000 passes de décodage."));
    EXPECT_EQ(firstDifference(upright, positionCoded(3, 2)), QString());
}

TEST(HostilePicture, ProgressiveFileWithAFewRepeatedScansStillOpens) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scans.jpg"));
    writeJpeg(path, positionCoded(16, 16), JpegStorage::Progressive);
    writeAll(path, withLastScanRepeated(readAll(path), 20));
    QImage upright;
    EXPECT_EQ(errorOf([&] { readUpright(path, upright); }), QStringLiteral("no error"));
    EXPECT_EQ(upright.size(), QSize(16, 16));
}

}  // namespace
}  // namespace lupora::pictures
