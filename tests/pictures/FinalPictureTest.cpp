/*
 * Checks that the final picture comes out the same whether it is composed whole or in horizontal
 * bands. One scene is composed by composeFinalPicture and again strip by strip by
 * composeFinalBand, plain and smooth, and the rows are stitched together and compared pixel by
 * pixel. The files saved by writeFinalPicture are then compared byte by byte with the whole
 * composition encoded by writeJpegFile.
 */
#include "pictures/FinalPicture.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"

#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

document::lupora pairOf(document::cercle small, document::cercle big) {
    document::lupora pair;
    pair.petitcercle = small;
    pair.grandcercle = big;
    return pair;
}

// Pairs that cross band borders and the picture's edges, one with a picture of its own, and
// an entry in progress, whose markers the final picture leaves out.
document::Document busyScene() {
    document::Document doc;
    // The height of 97 is no multiple of the band heights above 1, so those end in a partial band:
    // 97 = 13 * 7 + 6 = 3 * 32 + 1 = 96 + 1.
    doc.replaceBackground(noise(150, 97));
    doc.cercles.push_back(pairOf({9, {20, 30}}, {25, {80, 40}}));
    doc.cercles.push_back(pairOf({5, {140, 90}}, {30, {10, 90}}));
    document::lupora own = pairOf({6, {70, 70}}, {20, {120, 20}});
    *own.image = positionCoded(16, 16);
    doc.cercles.push_back(own);
    doc.etape = 4;
    doc.petitcercle = {8, {40, 60}};
    doc.grandcercle = {0, {100, 75}};
    return doc;
}

TEST(FinalPicture, BandsAreExactlyTheWholeComposition) {
    const document::Document doc = busyScene();
    const render::FixedOutline style(platform::clWhite, 4);
    const QImage whole = composeFinalPicture(doc, style);
    for (int height : {1, 7, 32, 96}) {
        QImage stitched(whole.size(), QImage::Format_RGB32);
        QImage band(whole.width(), height, QImage::Format_RGB32);
        for (int y0 = 0; y0 < whole.height(); y0 += height) {
            composeFinalBand(doc, style, y0, band);
            // The last band can reach below the picture, and its surplus rows are left out. With a
            // height of 96 the second band starts at row 96 and only its first row is copied.
            for (int i = 0; i < height && y0 + i < whole.height(); ++i) {
                // Copies row by row; both pictures are RGB32 and equally wide, so a row is 150 * 4
                // = 600 bytes.
                std::memcpy(stitched.scanLine(y0 + i), band.constScanLine(i),
                            static_cast<std::size_t>(whole.width()) * 4);
            }
        }
        EXPECT_EQ(firstDifference(stitched, whole), QString()) << "bands of " << height;
    }
}

TEST(FinalPicture, SmoothBandsAreExactlyTheWholeSmoothComposition) {
    const document::Document doc = busyScene();
    const render::FixedOutline style(platform::clWhite, 3);
    for (const render::Connector connector :
         {render::Connector::Line, render::Connector::Tangents}) {
        const render::RenderOptions options{true, connector};
        const QImage whole = composeFinalPicture(doc, style, options);
        // Makes sure that smoothing changes this scene at all; otherwise the comparison below
        // could pass with the option ignored.
        EXPECT_NE(firstDifference(whole, composeFinalPicture(doc, style)), QString());
        for (int height : {1, 7, 32}) {
            QImage stitched(whole.size(), QImage::Format_RGB32);
            QImage band(whole.width(), height, QImage::Format_RGB32);
            for (int y0 = 0; y0 < whole.height(); y0 += height) {
                // The colour differs from band to band, so a pixel that composeFinalBand fails to
                // overwrite shows up as a difference from the whole.
                band.fill(qRgb(y0 % 256, 0, 255));  // what a reused band held before
                composeFinalBand(doc, style, y0, band, options);
                for (int i = 0; i < height && y0 + i < whole.height(); ++i) {
                    std::memcpy(stitched.scanLine(y0 + i), band.constScanLine(i),
                                static_cast<std::size_t>(whole.width()) * 4);
                }
            }
            EXPECT_EQ(firstDifference(stitched, whole), QString()) << "bands of " << height;
        }
    }
}

TEST(FinalPicture, SavedSmoothFileIsTheWholeSmoothCompositionEncoded) {
    QTemporaryDir dir;
    const document::Document doc = busyScene();
    const render::FixedOutline style(platform::clRed, 2);
    SaveOptions options;
    options.render.smooth = true;
    writeFinalPicture(doc, style, dir.filePath(QStringLiteral("bands.jpg")), options);
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")),
                  composeFinalPicture(doc, style, options.render));
    // Equal bytes need equal pixels and equal encoder settings, so this also covers the settings,
    // which a comparison of decoded pictures could miss.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

TEST(FinalPicture, SavedFileIsTheWholeCompositionEncoded) {
    QTemporaryDir dir;
    const document::Document doc = busyScene();
    const render::FixedOutline style(platform::clRed, 2);
    // Without options, so the defaults of writeFinalPicture have to agree with those of
    // composeFinalPicture and writeJpegFile.
    writeFinalPicture(doc, style, dir.filePath(QStringLiteral("bands.jpg")));
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")), composeFinalPicture(doc, style));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

}  // namespace
}  // namespace lupora::pictures
