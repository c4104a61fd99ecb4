#include "pictures/FinalPicture.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

document::Callout pairOf(document::Circle small, document::Circle big) {
    document::Callout pair;
    pair.detail = small;
    pair.lens = big;
    return pair;
}

// Pairs that cross band borders and the picture's edges, one with a picture of its own, and
// an entry in progress, whose markers the final picture leaves out.
document::Document busyScene() {
    document::Document doc;
    doc.replaceBackground(noise(150, 97));
    doc.work.callouts.push_back(pairOf({9, {20, 30}}, {25, {80, 40}}));
    doc.work.callouts.push_back(pairOf({5, {140, 90}}, {30, {10, 90}}));
    document::Callout own = pairOf({6, {70, 70}}, {20, {120, 20}});
    own.picture = positionCoded(16, 16);
    doc.work.callouts.push_back(own);
    doc.entry.step = 4;
    doc.entry.detail = {8, {40, 60}};
    doc.entry.lens = {0, {100, 75}};
    return doc;
}

TEST(FinalPicture, BandsAreExactlyTheWholeComposition) {
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{4, platform::clWhite});
    const QImage whole = composeFinalPicture(work);
    for (int height : {1, 7, 32, 96}) {
        QImage stitched(whole.size(), QImage::Format_RGB32);
        QImage band(whole.width(), height, QImage::Format_RGB32);
        for (int y0 = 0; y0 < whole.height(); y0 += height) {
            composeFinalBand(work, y0, band);
            for (int i = 0; i < height && y0 + i < whole.height(); ++i) {
                std::memcpy(stitched.scanLine(y0 + i), band.constScanLine(i),
                            static_cast<std::size_t>(whole.width()) * 4);
            }
        }
        EXPECT_EQ(firstDifference(stitched, whole), QString()) << "bands of " << height;
    }
}

TEST(FinalPicture, SmoothBandsAreExactlyTheWholeSmoothComposition) {
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{3, platform::clWhite});
    for (const render::Connector connector :
         {render::Connector::Line, render::Connector::Tangents}) {
        const render::RenderOptions options{true, connector};
        const QImage whole = composeFinalPicture(work, options);
        EXPECT_NE(firstDifference(whole, composeFinalPicture(work)), QString());
        for (int height : {1, 7, 32}) {
            QImage stitched(whole.size(), QImage::Format_RGB32);
            QImage band(whole.width(), height, QImage::Format_RGB32);
            for (int y0 = 0; y0 < whole.height(); y0 += height) {
                band.fill(qRgb(y0 % 256, 0, 255));  // what a reused band held before
                composeFinalBand(work, y0, band, options);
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
    const document::Work work = withOutline(doc, document::Outline{2, platform::clRed});
    SaveOptions options;
    options.render.smooth = true;
    writeFinalPicture(work, dir.filePath(QStringLiteral("bands.jpg")), options);
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")),
                  composeFinalPicture(work, options.render));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

TEST(FinalPicture, SavedFileIsTheWholeCompositionEncoded) {
    QTemporaryDir dir;
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{2, platform::clRed});
    writeFinalPicture(work, dir.filePath(QStringLiteral("bands.jpg")));
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")), composeFinalPicture(work));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

}  // namespace
}  // namespace lupora::pictures
