/*
 * Checks that the final picture composed in horizontal bands equals the one composed whole, pixel
 * for pixel, and that the JPEG files saved from both are the same byte for byte. The scenes are
 * documents with callouts placed to cross band borders and picture edges; withOutline turns them
 * into the work that is drawn. stitchedBands puts the bands together for comparison with
 * composeFinalPicture. One test also checks how far down the background a band may read, by
 * painting over the rows beyond that point.
 */
#include "pictures/FinalPicture.h"

#include "JpegFixtures.h"
#include "support/Pixels.h"
#include "support/Works.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace lupora::pictures {
namespace {

using namespace lupora::testing;

// The order of the arguments matters, as both have the same type: the detail comes first, then the
// lens.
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
    // In noise, neighbouring pixels differ, so a band drawn from a row too high or too low shows
    // up; a flat background would hide it.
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

// The final picture composed band by band as the JPEG encoder asks, each band over what a
// reused band held before, and stitched together.
QImage stitchedBands(const document::Work& work, int height,
                     const render::RenderOptions& options = {}) {
    const QSize size = work.background.size();
    QImage stitched(size, QImage::Format_RGB32);
    QImage band(size.width(), height, QImage::Format_RGB32);
    for (int y0 = 0; y0 < size.height(); y0 += height) {
        // Stands for the leftovers in a reused band. The colour changes with y0, and a pixel that
        // composeFinalBand fails to write keeps it and differs from the whole picture.
        band.fill(qRgb(y0 % 256, 0, 255));
        composeFinalBand(work, y0, band, options);
        // The last band may reach past the picture: with 97 rows and bands of 32, the band from
        // row 96 gives a single row.
        for (int i = 0; i < height && y0 + i < size.height(); ++i) {
            std::memcpy(stitched.scanLine(y0 + i), band.constScanLine(i),
                        static_cast<std::size_t>(size.width()) * 4);
        }
    }
    return stitched;
}

// A band of the final picture reads no row of the background from the one backgroundRowsRead
// gives on: whatever those rows hold, the band is the same. This is what lets a band be composed
// while the photo below is still being decoded.
TEST(FinalPicture, BandsReadNoBackgroundRowBelowTheirOwnReach) {
    // Details and lenses lie far apart on purpose. The first band crosses the lens centred at row
    // 30, whose detail is at row 270, so it needs background from far below its own rows.
    document::Document doc;
    doc.replaceBackground(noise(160, 300));
    doc.work.callouts.push_back(pairOf({6, {120, 270}}, {30, {40, 30}}));  // detail far below
    doc.work.callouts.push_back(pairOf({5, {30, 8}}, {26, {120, 200}}));   // detail at the top
    doc.work.callouts.push_back(pairOf({9, {150, 290}}, {40, {155, 5}}));  // past the edges
    doc.work.callouts.push_back(pairOf({4, {80, 150}}, {18, {80, 130}}));  // around its detail
    document::Callout tall = pairOf({7, {60, 240}}, {24, {100, 90}});
    tall.shape = document::Shape::Rectangle;
    tall.aspect = 0.4;
    doc.work.callouts.push_back(tall);
    document::Callout rounded = pairOf({5, {20, 200}}, {22, {30, 120}});
    rounded.shape = document::Shape::Rounded;
    rounded.sampling = document::Sampling::Smooth;
    doc.work.callouts.push_back(rounded);
    document::Callout square = pairOf({8, {140, 160}}, {20, {140, 60}});
    square.shape = document::Shape::Square;
    square.sampling = document::Sampling::Nearest;
    doc.work.callouts.push_back(square);
    const document::Work work = withOutline(doc, document::Outline{3, platform::clWhite});
    constexpr int kBand = 32;
    for (const render::RenderOptions& options :
         {render::RenderOptions{}, render::RenderOptions{true, render::Connector::Tangents}}) {
        const QImage whole = composeFinalPicture(work, options);
        for (int y0 = 0; y0 < whole.height(); y0 += kBand) {
            // The first background row the band does not need. It may not lie above the band's own
            // end, since the band shows those rows too, nor below the picture.
            const int reach = render::backgroundRowsRead(work, y0, y0 + kBand, options);
            ASSERT_GE(reach, std::min(y0 + kBand, whole.height()));
            ASSERT_LE(reach, whole.height());
            document::Work cut = work;
            // A copy of the pixels, so that painting over rows leaves the background of `work`
            // intact for the next bands.
            cut.background = work.background.copy();
            for (int y = reach; y < cut.background.height(); ++y) {
                // Magenta takes the place of the rows from `reach` on; if the band read one of
                // them, it would no longer match. When `reach` is the full height, nothing is
                // painted.
                std::fill_n(reinterpret_cast<QRgb*>(cut.background.scanLine(y)),
                            cut.background.width(), qRgb(255, 0, 255));
            }
            QImage band(whole.width(), kBand, QImage::Format_RGB32);
            composeFinalBand(cut, y0, band, options);
            // The picture has 300 rows, so the last band starts at 288 and only 12 of its 32 rows
            // are compared.
            const int rows = std::min(kBand, whole.height() - y0);
            EXPECT_EQ(firstDifference(band.copy(0, 0, whole.width(), rows),
                                      whole.copy(0, y0, whole.width(), rows)),
                      QString())
                << "band from row " << y0 << (options.smooth ? ", smooth" : ", exact");
        }
    }
}

TEST(FinalPicture, BandsAreExactlyTheWholeComposition) {
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{4, platform::clWhite});
    const QImage whole = composeFinalPicture(work);
    // With 97 rows, bands of 7 end in one of 6 rows, and bands of 32 or 96 end in a single row. A
    // height of 1 puts a border between all rows.
    for (int height : {1, 7, 32, 96}) {
        EXPECT_EQ(firstDifference(stitchedBands(work, height), whole), QString())
            << "bands of " << height;
    }
}

TEST(FinalPicture, SmoothBandsAreExactlyTheWholeSmoothComposition) {
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{3, platform::clWhite});
    for (const render::Connector connector :
         {render::Connector::Line, render::Connector::Tangents}) {
        const render::RenderOptions options{true, connector};
        const QImage whole = composeFinalPicture(work, options);
        // Makes sure the smooth option changes the picture; otherwise this test would only repeat
        // the exact one.
        EXPECT_NE(firstDifference(whole, composeFinalPicture(work)), QString());
        for (int height : {1, 7, 32}) {
            EXPECT_EQ(firstDifference(stitchedBands(work, height, options), whole), QString())
                << "bands of " << height;
        }
    }
}

// The busy scene's callouts in every shape and sampling, with details past the picture's edges.
TEST(FinalPicture, BandsOfCalloutsInAnyShapeAndSamplingAreExactlyTheWholeComposition) {
    document::Document doc = busyScene();
    const document::Shape shapes[] = {document::Shape::Square, document::Shape::Rounded,
                                      document::Shape::Rectangle};
    const document::Sampling samplings[] = {document::Sampling::Design, document::Sampling::Smooth,
                                            document::Sampling::Nearest};
    // A fourth callout, with its detail close to the lower left corner.
    doc.work.callouts.push_back(pairOf({12, {3, 92}}, {22, {60, 70}}));
    // Shape and sampling advance together: Square with Design, Rounded with Smooth, Rectangle with
    // Nearest. The fourth callout starts over with the first pair, so other combinations are not
    // drawn here.
    for (std::size_t i = 0; i < doc.work.callouts.size(); ++i) {
        document::Callout& callout = doc.work.callouts[i];
        callout.shape = shapes[i % 3];
        // Only the rectangle gets an aspect other than 1.
        callout.aspect = callout.shape == document::Shape::Rectangle ? 0.6 : 1;
        callout.sampling = samplings[i % 3];
    }
    const document::Work work = withOutline(doc, document::Outline{3, platform::clWhite});
    for (const bool smooth : {false, true}) {
        const render::RenderOptions options{smooth, render::Connector::Line};
        const QImage whole = composeFinalPicture(work, options);
        for (int height : {1, 7, 32}) {
            EXPECT_EQ(firstDifference(stitchedBands(work, height, options), whole), QString())
                << "bands of " << height << (smooth ? ", smooth" : ", exact");
        }
    }
}

TEST(FinalPicture, SavedSmoothFileIsTheWholeSmoothCompositionEncoded) {
    QTemporaryDir dir;
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{2, platform::clRed});
    SaveOptions options;
    options.render.smooth = true;
    // Saves through the bands, while the next call encodes a picture composed whole. Both must use
    // the same render options, or the files would differ for that reason alone.
    writeFinalPicture(work, dir.filePath(QStringLiteral("bands.jpg")), options);
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")),
                  composeFinalPicture(work, options.render));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

// The same comparison with the default save options, which must match the default composition.
TEST(FinalPicture, SavedFileIsTheWholeCompositionEncoded) {
    QTemporaryDir dir;
    const document::Document doc = busyScene();
    const document::Work work = withOutline(doc, document::Outline{2, platform::clRed});
    writeFinalPicture(work, dir.filePath(QStringLiteral("bands.jpg")));
    writeJpegFile(dir.filePath(QStringLiteral("whole.jpg")), composeFinalPicture(work));
    // Equal bytes ask more than equal pixels: the headers and the encoding must agree as well.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("bands.jpg"))),
              readAll(dir.filePath(QStringLiteral("whole.jpg"))));
}

}  // namespace
}  // namespace lupora::pictures
