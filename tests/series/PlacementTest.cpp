// The callouts of a work placed on photos of other sizes: at the same relative place within a
// pixel, or on the same pixels; every other field carried along.
#include "series/Series.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lupora::series {
namespace {

// Checks the placement of a single callout first, then that of a whole work on another photo, and
// last the names of a series's output files, which involve no placement. The parameterised test
// recomputes the wanted positions in floating point and allows half a pixel for rounding, while
// the later tests pin exact integers on halved sizes. The placement tests build their callouts
// with this helper, detail circle first and lens circle second, leaving the other fields at their
// defaults.
document::Callout callout(int r, int x, int y, int R, int X, int Y) {
    return {{r, {x, y}}, {R, {X, Y}}};
}

// The callout is given on `reference` and placed on `size`. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct PlacementRow {
    const char* name;
    QSize reference;
    QSize size;
};

// GoogleTest finds this overload by argument-dependent lookup and shows a failing row by its name
// instead of its raw bytes.
void PrintTo(const PlacementRow& row, std::ostream* os) {
    *os << row.name;
}

class RelativePlacement : public ::testing::TestWithParam<PlacementRow> {};

// Each pixel centre's fraction of the width and height is kept to within half a new pixel, and
// the radii follow the smaller ratio to within half a pixel.
TEST_P(RelativePlacement, KeepsEveryCentreWithinAPixel) {
    const PlacementRow& row = GetParam();
    // From 640 x 480 to 480 x 640 this is min(0.75, 1.33) = 0.75, so a radius of 40 should become
    // 30.
    const double ratio = std::min(double(row.size.width()) / row.reference.width(),
                                  double(row.size.height()) / row.reference.height());
    for (int x = 0; x < row.reference.width(); x += 7) {
        for (int y = 0; y < row.reference.height(); y += 5) {
            const int radius = 1 + (x + y) % 40;
            const document::Callout placed =
                placeCallout(callout(radius, x, y, 2 * radius, row.reference.width() - 1 - x, y),
                             row.reference, row.size, Placement::Relative);
            // The half pixel turns an index into its pixel's centre and back: x = 7 going from 640
            // to 1280 wide gives 7.5 * 2 - 0.5 = 14.5, so 14 and 15 both pass.
            const double wantedX = (x + 0.5) * row.size.width() / row.reference.width() - 0.5;
            const double wantedY = (y + 0.5) * row.size.height() / row.reference.height() - 0.5;
            ASSERT_LE(std::abs(placed.detail.centre.x - wantedX), 0.5) << x << "," << y;
            ASSERT_LE(std::abs(placed.detail.centre.y - wantedY), 0.5) << x << "," << y;
            // A detail's radius has a floor of 1: at the ratio 0.3125 of the "smaller" row, a
            // radius of 1 would otherwise vanish. The lens needs no floor here, as its smallest
            // wanted radius, 0.625, already rounds to 1.
            ASSERT_LE(std::abs(placed.detail.radius - std::max(1.0, radius * ratio)), 0.5);
            ASSERT_LE(std::abs(placed.lens.radius - 2 * radius * ratio), 0.5);
            const double wantedLensX =
                (row.reference.width() - 0.5 - x) * row.size.width() / row.reference.width() - 0.5;
            ASSERT_LE(std::abs(placed.lens.centre.x - wantedLensX), 0.5) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RelativePlacement,
                         ::testing::Values(PlacementRow{"twice_as_large", {640, 480}, {1280, 960}},
                                           PlacementRow{"smaller", {1280, 960}, {400, 300}},
                                           PlacementRow{
                                               "portrait_of_a_landscape", {640, 480}, {480, 640}},
                                           PlacementRow{"other_aspect", {300, 200}, {301, 517}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, SameSizeOrAbsoluteLeavesTheCalloutAsItIs) {
    document::Callout given = callout(10, 30, 40, 25, 200, 100);
    given.shape = document::Shape::Rectangle;
    given.aspect = 1.5;
    given.sampling = document::Sampling::Nearest;
    given.picture = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_EQ(placeCallout(given, {640, 480}, {640, 480}, Placement::Relative), given);
    // Absolute placement keeps the lens at x = 200 even though this photo is only 100 wide.
    EXPECT_EQ(placeCallout(given, {640, 480}, {100, 90}, Placement::Absolute), given);
    // Another size changes the circles only.
    document::Callout placed = placeCallout(given, {640, 480}, {320, 240}, Placement::Relative);
    // The centre is (30.5 / 2 - 0.5, 40.5 / 2 - 0.5) = (14.75, 19.75), rounded to (15, 20).
    EXPECT_EQ(placed.detail, (document::Circle{5, {15, 20}}));
    // Half of 25 is 12.5; this pins 12, where the tolerance above would also accept 13.
    EXPECT_EQ(placed.lens, (document::Circle{12, {100, 50}}));
    placed.detail = given.detail;
    placed.lens = given.lens;
    EXPECT_EQ(placed, given);
}

TEST(Placement, TheWorkOnAPhotoTakesItsBackgroundAndKeepsTheRest) {
    document::Work applied;
    applied.background = QImage(64, 48, QImage::Format_RGB32);
    applied.callouts = {callout(4, 20, 10, 8, 40, 30)};
    applied.outline = {7, platform::clBlack};
    document::Work photo;
    photo.background = QImage(32, 24, QImage::Format_RGB32);
    photo.metadata = std::make_shared<document::PhotoMetadata>();
    const document::Work work = workOnPhoto(applied, {64, 48}, photo, Placement::Relative);
    EXPECT_EQ(work.background, photo.background);
    EXPECT_EQ(work.metadata, photo.metadata);
    EXPECT_EQ(work.outline, applied.outline);
    EXPECT_EQ(work.callouts, std::vector{callout(2, 10, 5, 4, 20, 15)});
}

TEST(SeriesNames, AreThoseOfASingleSaveAndClashesAreFound) {
    EXPECT_EQ(outputName("/photos/IMG_1.tar.JPG", "jpg"), "IMG_1.tar-loupes.jpg");
    EXPECT_EQ(seriesSuffix({}, "a.PNG"), "PNG");
    EXPECT_EQ(seriesSuffix({}, "a.heic"), "jpg");
    EXPECT_EQ(seriesSuffix({}, "a.svg"), "jpg");
    EXPECT_EQ(seriesSuffix(pictures::SaveFormat::WebpLossless, "a.jpg"), "webp");
    // The first two photos share a file name, and the third is named like the output of the
    // fourth, so both kinds of clash occur once.
    const QStringList photos{"x/a.jpg", "y/a.jpg", "out/b-loupes.jpg", "b.jpg"};
    const QStringList targets = seriesTargets(photos, "out", {});
    EXPECT_EQ(targets, (QStringList{"out/a-loupes.jpg", "out/a-loupes.jpg",
                                    "out/b-loupes-loupes.jpg", "out/b-loupes.jpg"}));
    const TargetClashes clashes = targetClashes(photos, targets);
    EXPECT_EQ(clashes.shared, QStringList{QString::fromUtf8(
                                  "Les photos « x/a.jpg » et « y/a.jpg » donneraient le même "
                                  "fichier « out/a-loupes.jpg ».")});
    EXPECT_EQ(clashes.replacingPhotos,
              QStringList{QString::fromUtf8("L'image finale de « b.jpg » prendrait la place de la "
                                            "photo « out/b-loupes.jpg ».")});
}

}  // namespace
}  // namespace lupora::series
