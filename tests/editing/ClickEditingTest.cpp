/*
 * Checks how a press in the zoomed view becomes a picture point and what that point does to the
 * document. The pure geometry comes first, as tables of cases for viewToPicture and
 * roundedDistance and as hit tests on circles. The later tests drive a Document through stepEntry,
 * stepBack and abandonEntry directly, or through press, which converts the view point by the zoom
 * and then follows the action. A background must be set before any entry can start, and the
 * entry's step carries the state from one press to the next.
 */
#include "editing/ClickEditing.h"

#include "platform/Canvas.h"
#include "render/Composition.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

namespace lupora::editing {
namespace {

using document::Callout;
using document::Circle;
using document::Document;
using document::Point;
using ::lupora::testing::positionCoded;

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// One row of the table: a view point, a zoom in percent and the picture point it must give. Rows
// that leave out the picture get 4000 x 3000, while the row ending in {} gets a default QSize,
// which is invalid with both sides -1.
struct ViewCase {
    const char* name;
    int x, y, zoom;
    Point expected;
    QSize picture = {4000, 3000};
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name in failures
// instead of its raw bytes.
void PrintTo(const ViewCase& row, std::ostream* os) {
    *os << row.name;
}

class ViewToPicture : public ::testing::TestWithParam<ViewCase> {};

// At 100 and below the result is the view coordinate times 100 over the zoom, rounded to nearest.
// At zoom 40, 1 gives 2.5 and goes to 2, while 3 gives 7.5 and goes to 8.
TEST_P(ViewToPicture, DividesByTheRatioAndRoundsHalvesToEven) {
    const ViewCase& c = GetParam();
    EXPECT_EQ(viewToPicture(c.x, c.y, c.zoom, c.picture), c.expected);
}

// Above 100 the quotient is rounded down, also for negatives: at 200, -1 gives -0.5 and so -1, and
// -3 gives -1.5 and so -2. The prefix Cases/ keeps these runs apart from the plain TEST that
// shares the suite name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewToPicture,
    ::testing::Values(ViewCase{"zoom_35", 35, 70, 35, {100, 200}},
                      ViewCase{"zoom_40_half_down_to_even", 1, 0, 40, {2, 0}},
                      ViewCase{"zoom_40_half_up_to_even", 3, 0, 40, {8, 0}},
                      ViewCase{"zoom_100_is_one_to_one", 1234, 77, 100, {1234, 77}},
                      ViewCase{"zoom_15_origin", 0, 0, 15, {0, 0}},
                      ViewCase{"zoom_15", 3, 1, 15, {20, 7}},
                      // Above 100 each picture pixel is a block of view
                      // pixels, and the press takes the block's pixel.
                      ViewCase{"zoom_400_last_of_block", 3, 7, 400, {0, 1}},
                      ViewCase{"zoom_400_first_of_block", 4, 8, 400, {1, 2}},
                      ViewCase{"zoom_1600", 16 * 250 + 15, 31, 1600, {250, 1}},
                      ViewCase{"zoom_200_past_the_corner", -1, -3, 200, {-1, -2}},
                      ViewCase{"zoom_400_no_picture", 7, 8, 400, {1, 2}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Above 100 a press takes the picture pixel the view shows under it: for every view pixel of a
// picture whose pixels tell where they came from, drawn as the view draws it, at zooms whose
// blocks are all alike and at zooms whose blocks differ by a pixel.
TEST(ViewToPicture, AboveOneHundredTakesThePixelTheViewShowsThere) {
    // Both sizes stay below 256, so a coordinate fits in one 8-bit colour channel.
    for (const QSize picture : {QSize(37, 23), QSize(5, 3)}) {
        document::Work work;
        work.background = positionCoded(picture.width(), picture.height());
        for (const int zoom : {101, 110, 133, 150, 199, 200, 250, 333, 400, 777, 800, 1599, 1600}) {
            const double ratio = zoom / 100.0;
            // The view's size is rounded to whole pixels: at 133 a 37 x 23 picture gives 49.21 by
            // 30.59, hence 49 x 31.
            QImage view(static_cast<int>(std::lrint(ratio * picture.width())),
                        static_cast<int>(std::lrint(ratio * picture.height())),
                        QImage::Format_RGB32);
            platform::Canvas canvas(view);
            render::drawWork(work, canvas, ratio, work.outline);
            // Mismatches are counted and checked once per zoom, since 37 x 23 at 1600 already has
            // 217856 view pixels and would flood the log.
            int wrong = 0;
            for (int y = 0; y < view.height(); ++y) {
                for (int x = 0; x < view.width(); ++x) {
                    const QRgb shown = view.pixel(x, y);
                    // Red holds the source column and green the source row, so the drawn colour
                    // itself names the picture pixel.
                    const Point expected{qRed(shown), qGreen(shown)};
                    wrong += viewToPicture(x, y, zoom, picture) == expected ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0) << "zoom " << zoom << ", picture " << picture.width() << "x"
                                << picture.height();
        }
    }
}

struct DistanceCase {
    const char* name;
    Point a, b;
    std::int32_t expected;
};

void PrintTo(const DistanceCase& row, std::ostream* os) {
    *os << row.name;
}

class RoundedDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(RoundedDistance, IsTheNearestIntegerToTheTrueDistance) {
    // Checked in both directions, because the distance must not depend on which point comes first.
    EXPECT_EQ(roundedDistance(GetParam().a, GetParam().b), GetParam().expected);
    EXPECT_EQ(roundedDistance(GetParam().b, GetParam().a), GetParam().expected);
}

// The large rows guard the arithmetic. 46341 squared is 2147488281, just past the 32-bit maximum.
// For (100000000, 10000) the true distance lies about a billionth under 100000000.5, closer than a
// double can tell there, so rounding a floating-point root half up would give one too many. The
// full diagonal is about 6.07 billion and is held at kMax.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundedDistance,
    ::testing::Values(DistanceCase{"three_four_five", {10, 10}, {13, 14}, 5},
                      DistanceCase{"root_5_rounds_down", {10, 10}, {11, 12}, 2},
                      DistanceCase{"root_8_rounds_up", {10, 10}, {12, 12}, 3},
                      DistanceCase{"same_pixel", {7, 7}, {7, 7}, 0},
                      DistanceCase{"beyond_32_bit_squares", {0, 0}, {46341, 0}, 46341},
                      DistanceCase{"a_hair_under_a_half", {0, 0}, {100000000, 10000}, 100000000},
                      DistanceCase{
                          "across_the_whole_range_saturates", {kMin, kMin}, {kMax, kMax}, kMax},
                      DistanceCase{"widest_exact", {0, 0}, {kMax, 0}, kMax}),
    [](const auto& info) { return std::string(info.param.name); });

// The radius itself is outside: (106, 108) lies 6 and 8 away, exactly 10, and misses.
TEST(HitTest, InsideIsStrictlyNearerThanTheRadius) {
    const Circle c{10, {100, 100}};
    EXPECT_FALSE(insideCircle(c, {110, 100}));
    EXPECT_TRUE(insideCircle(c, {109, 100}));
    EXPECT_TRUE(insideCircle(c, {100, 100}));
    EXPECT_FALSE(insideCircle(c, {106, 108})) << "distance exactly 10";
    EXPECT_FALSE(insideCircle({0, {5, 5}}, {5, 5})) << "radius 0 holds no point";
    // A comparison of squares alone would take -4 as 16 and let the centre in, so the sign of the
    // radius matters.
    EXPECT_FALSE(insideCircle({-4, {5, 5}}, {5, 5}));
    // Far-apart 32-bit coordinates: no overflow turns "far" into "near".
    EXPECT_FALSE(insideCircle({kMax, {kMin, kMin}}, {kMax, kMax}));
    // The distance is 2147483646, one less than the radius, so this point is just inside.
    EXPECT_TRUE(insideCircle({kMax, {kMin, 0}}, {-2, 0}));

    // Either circle counts as a hit: (12, 10) is 2 from the detail's centre, (110, 20) about 14
    // from the lens's, and (50, 10) is 40 and 50 away, outside both.
    Callout pair;
    pair.detail = {5, {10, 10}};
    pair.lens = {20, {100, 10}};
    EXPECT_TRUE(hitsPair(pair, {12, 10}));
    EXPECT_TRUE(hitsPair(pair, {110, 20}));
    EXPECT_FALSE(hitsPair(pair, {50, 10}));
}

// Setting the background also moves the entry from step 0 to step 1, ready for the first centre.
Document withPicture() {
    Document doc;
    doc.replaceBackground(positionCoded(400, 300));
    return doc;
}

// The presses give the detail's centre, its radius, the lens's centre and its radius, in that
// order. A radius is the rounded distance from the centre just set: (100, 200) to (103, 204) gives
// 5. The pair joins the work at the fourth press, not before.
TEST(StepMachine, FourPressesMakeAPairAndStartAgain) {
    Document doc = withPicture();
    stepEntry(doc, {100, 200});
    EXPECT_EQ(doc.entry.step, 2);
    EXPECT_EQ(doc.entry.detail.centre, (Point{100, 200}));
    stepEntry(doc, {103, 204});
    EXPECT_EQ(doc.entry.step, 3);
    EXPECT_EQ(doc.entry.detail.radius, 5);
    stepEntry(doc, {300, 100});
    EXPECT_EQ(doc.entry.step, 4);
    EXPECT_EQ(doc.entry.lens.centre, (Point{300, 100}));
    EXPECT_TRUE(doc.work.callouts.empty());
    stepEntry(doc, {300, 130});
    ASSERT_EQ(doc.work.callouts.size(), 1u);
    const Callout& made = doc.work.callouts.back();
    EXPECT_EQ(made.detail, (Circle{5, {100, 200}}));
    EXPECT_EQ(made.lens, (Circle{30, {300, 100}}));
    EXPECT_EQ(made.picture.width(), 0);
    EXPECT_FALSE(made.hasOwnPicture());
    EXPECT_EQ(doc.entry.step, 1);
    EXPECT_EQ(doc.entry.detail, (Circle{0, {100, 200}})) << "the centre is kept";
    EXPECT_EQ(doc.entry.lens, (Circle{0, {300, 100}}));

    // Pressing twice on the same point gives radius 0 for both circles, and the pair is still
    // made.
    for (const Point p : {Point{1, 1}, Point{1, 1}, Point{2, 2}, Point{2, 2}}) {
        stepEntry(doc, p);
    }
    ASSERT_EQ(doc.work.callouts.size(), 2u);
    EXPECT_EQ(doc.work.callouts[1].detail.radius, 0) << "a radius of 0 is accepted";
    EXPECT_EQ(doc.work.callouts[1].picture.width(), 0);
    doc.work.callouts[0].picture = positionCoded(3, 3);
    EXPECT_EQ(doc.work.callouts[1].picture.width(), 0) << "each pair has its own picture";
}

TEST(StepMachine, NoPictureYetMeansPressesChangeNothingAndAskNothing) {
    Document doc;
    for (int action : {kAddCircles, kDeleteCircles, kPairPicture}) {
        const PressRequest asked = press(doc, 10, 10, 35, action);
        EXPECT_FALSE(asked.deletion);
        EXPECT_TRUE(asked.pictures.empty());
    }
    // Step 0 means there is no picture; a refused press must not move it to 1.
    EXPECT_EQ(doc.entry.step, 0);
    EXPECT_TRUE(doc.work.callouts.empty());
}

// At zoom 35, view 35 is picture 100 and view 40 is 114, so two presses set a centre and a radius
// of 14. The delete and picture presses between must leave step 3 alone, so that the next press at
// 70 places the lens at 200.
TEST(StepMachine, OtherActionsLeaveTheEntryWhereItWas) {
    Document doc = withPicture();
    press(doc, 35, 35, 35, kAddCircles);
    press(doc, 40, 35, 35, kAddCircles);
    ASSERT_EQ(doc.entry.step, 3);
    press(doc, 10, 10, 35, kDeleteCircles);
    press(doc, 10, 10, 35, kPairPicture);
    EXPECT_EQ(doc.entry.step, 3);
    press(doc, 70, 70, 35, kAddCircles);
    EXPECT_EQ(doc.entry.lens.centre, (Point{200, 200}));
    EXPECT_EQ(doc.entry.step, 4);
}

// A row makes some presses, uses one key and states what must be left of the entry.
struct BackRow {
    const char* name;
    int presses;      // made before the key, at (100, 100), (120, 100), (300, 300)
    bool abandon;     // Escape rather than Backspace
    bool changed;     // what the key returns
    int step;         // after the key
    int smallRadius;  // after the key
};

void PrintTo(const BackRow& row, std::ostream* os) {
    *os << row.name;
}

class EntryKeys : public ::testing::TestWithParam<BackRow> {};

TEST_P(EntryKeys, TakeBackTheEntryAndKeepTheFinishedPairs) {
    const BackRow& row = GetParam();
    Document doc = withPicture();
    // This finished pair is there to show that neither key reaches past the entry into the work.
    doc.work.callouts.push_back(Callout{{3, {4, 5}}, {6, {7, 8}}, {}});
    const Point presses[] = {{100, 100}, {120, 100}, {300, 300}};
    for (int i = 0; i < row.presses; ++i) {
        stepEntry(doc, presses[i]);
    }
    EXPECT_EQ(row.abandon ? abandonEntry(doc) : stepBack(doc), row.changed);
    EXPECT_EQ(doc.entry.step, row.step);
    EXPECT_EQ(doc.entry.detail.radius, row.smallRadius);
    EXPECT_EQ(doc.entry.lens.radius, 0);
    EXPECT_EQ(doc.work.callouts.size(), 1u);
}

// Going back clears what the step returned to will ask for again. After two presses, step 3
// returns to 2 and the radius 20 is dropped; after three, step 4 returns to 3 and the radius
// stays. Step 1 is the floor, where both keys return false.
INSTANTIATE_TEST_SUITE_P(
    Rows, EntryKeys,
    ::testing::Values(BackRow{"back_before_any_press_does_nothing", 0, false, false, 1, 0},
                      BackRow{"back_from_the_small_radius", 1, false, true, 1, 0},
                      BackRow{"back_from_the_big_centre_forgets_the_radius", 2, false, true, 2, 0},
                      BackRow{"back_from_the_big_radius", 3, false, true, 3, 20},
                      BackRow{"escape_before_any_press_does_nothing", 0, true, false, 1, 0},
                      BackRow{"escape_after_one_press", 1, true, true, 1, 0},
                      BackRow{"escape_after_three_presses", 3, true, true, 1, 0}),
    ::lupora::testing::RowName());

// The preview follows the pointer without advancing the step. Before the lens has a radius it
// borrows the detail's 5, then takes the distance to the pointer: (300, 200) to (300, 240) gives
// 40.
TEST(EntryPreview, ShowsWhatTheNextPressWouldMakeAtEachStep) {
    Document doc = withPicture();
    EXPECT_FALSE(entryPreview(doc, {5, 5})) << "no centre yet";
    stepEntry(doc, {100, 100});
    const auto small = entryPreview(doc, {103, 104});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->detail, (Circle{5, {100, 100}}));
    EXPECT_EQ(small->lens, small->detail) << "shown as that circle alone";
    stepEntry(doc, {103, 104});
    const auto place = entryPreview(doc, {300, 200});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->lens, (Circle{5, {300, 200}}));
    stepEntry(doc, {300, 200});
    const auto big = entryPreview(doc, {300, 240});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->detail, (Circle{5, {100, 100}}));
    EXPECT_EQ(big->lens, (Circle{40, {300, 200}}));
    EXPECT_TRUE(doc.work.callouts.empty()) << "a preview makes nothing";
}

TEST(EntryKeys, DoNothingBeforeAPicture) {
    Document doc;
    EXPECT_FALSE(abandonEntry(doc));
    EXPECT_FALSE(stepBack(doc));
    EXPECT_EQ(doc.entry.step, 0);
}

// Two pairs both containing (50, 50); the second one has a picture of its own.
Document twoOverlappingPairs() {
    Document doc = withPicture();
    Callout first;
    first.detail = {10, {50, 50}};
    first.lens = {30, {200, 50}};
    Callout second;
    // The second pair is hit through its lens, whose centre is about 14 from (50, 50), while the
    // first is hit through its detail.
    second.detail = {5, {300, 250}};
    second.lens = {40, {60, 60}};
    second.picture = positionCoded(8, 8);
    doc.work.callouts = {first, second};
    return doc;
}

TEST(Deletion, APressOffersOnlyTheFirstPairHitAndChangesNothingByItself) {
    Document doc = twoOverlappingPairs();
    const PressRequest asked = press(doc, 50, 50, 100, kDeleteCircles);
    // Compared as an optional, so that index 0 is told apart from no offer at all.
    EXPECT_EQ(asked.deletion, std::optional<std::size_t>(0));
    EXPECT_TRUE(asked.pictures.empty());
    EXPECT_EQ(doc.work.callouts.size(), 2u) << "the window removes it once the user says OK";
}

TEST(Deletion, RemovingAPairReleasesItsPictureAndKeepsTheOthers) {
    Document doc = twoOverlappingPairs();
    doc.work.callouts[0].picture = positionCoded(3, 3);
    const auto secondPicture = doc.work.callouts[1].picture;
    // Once the work lets go of the first picture, this copy alone holds its pixels.
    const QImage firstPicture = doc.work.callouts[0].picture;
    // QImage shares pixels between copies, so the picture counts as shared while the work still
    // holds it. This check gives the later isDetached its meaning.
    ASSERT_FALSE(firstPicture.isDetached());
    removePair(doc, 0);
    ASSERT_EQ(doc.work.callouts.size(), 1u);
    EXPECT_EQ(doc.work.callouts[0].picture, secondPicture);
    EXPECT_EQ(doc.work.callouts[0].picture.width(), 8);
    EXPECT_TRUE(firstPicture.isDetached()) << "the removed pair's picture is released";
}

TEST(Deletion, APressOutsideEveryPairOffersNothing) {
    Document doc = twoOverlappingPairs();
    // At zoom 35 the press lands on (286, 286), about 39 from the second detail, whose radius is
    // 5.
    EXPECT_FALSE(press(doc, 100, 100, 35, kDeleteCircles).deletion);
    EXPECT_EQ(doc.work.callouts.size(), 2u);
}

TEST(PictureDialog, IsAskedForEachPairHitInListOrder) {
    Document doc = twoOverlappingPairs();
    // Action 7 must be answered in the same way as kPairPicture. The int braces give both list
    // elements one type, which the loop's deduction needs.
    for (const int action : {int{kPairPicture}, 7}) {
        const PressRequest asked = press(doc, 50, 50, 100, action);
        EXPECT_EQ(asked.pictures, (std::vector<std::size_t>{0, 1})) << "action " << action;
        EXPECT_FALSE(asked.deletion);
    }
    EXPECT_TRUE(press(doc, 390, 10, 100, kPairPicture).pictures.empty());
}

}  // namespace
}  // namespace lupora::editing
