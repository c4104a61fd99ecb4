/*
 * Tests how a press on the picture becomes a hold on a circle and how a drag of that hold changes
 * the callout. holdAt picks the grip from the point, the tolerance and whether the pair moves as
 * one; dragTo then computes a new callout from the hold and the pointer, leaving the document as
 * it was. The remaining tests cover the magnification, as a text and as a ratio kept while
 * resizing.
 */
#include "editing/Adjusting.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <limits>

namespace lupora::editing {
namespace {

using document::Callout;
using document::Circle;
using document::Document;
using document::Point;

Document onePair(Circle small, Circle big) {
    Document doc;
    // The background comes first, because replacing it empties the callouts.
    doc.replaceBackground(testing::positionCoded(200, 100));
    Callout pair;
    pair.detail = small;
    pair.lens = big;
    doc.work.callouts = {pair};
    return doc;
}

TEST(Grips, TheCentreOfASmallCircleAlwaysMovesItAndItsOuterHalfResizesIt) {
    // Radius 4 with a tolerance of 5: the whole circle is near its outline, but its inner half
    // still takes it whole.
    const Document doc = onePair({4, {50, 50}}, {30, {150, 50}});
    EXPECT_EQ(holdAt(doc, {50, 50}, 5, false)->grip, Grip::MoveSmall);
    EXPECT_EQ(holdAt(doc, {51, 50}, 5, false)->grip, Grip::MoveSmall);
    // Two pixels from the centre is half of the radius 4, where resizing begins. Outside, (58, 50)
    // is 4 from the outline and within the tolerance, while (60, 50) is 6 from it.
    EXPECT_EQ(holdAt(doc, {52, 50}, 5, false)->grip, Grip::ResizeSmall);
    EXPECT_EQ(holdAt(doc, {58, 50}, 5, false)->grip, Grip::ResizeSmall) << "outside, near";
    EXPECT_FALSE(holdAt(doc, {60, 50}, 5, false));
    EXPECT_EQ(holdAt(doc, {150, 50}, 5, true)->grip, Grip::MovePair);
}

TEST(Grips, WhereTheCirclesOfAPairOverlapTheBigOneIsTaken) {
    const Document doc = onePair({20, {50, 50}}, {30, {70, 50}});
    // This point is inside both circles and nearer to the small centre, yet the big circle takes
    // it. The next point is 5 pixels outside the big one, beyond the tolerance of 2.
    EXPECT_EQ(holdAt(doc, {55, 50}, 2, false)->grip, Grip::MoveBig);
    EXPECT_EQ(holdAt(doc, {35, 50}, 2, false)->grip, Grip::MoveSmall);
}

TEST(Drags, ARadiusStaysAtLeastOneAndACentreStaysOnThePicture) {
    const Document doc = onePair({10, {50, 50}}, {30, {150, 50}});
    const Hold resize = *holdAt(doc, {60, 50}, 2, false);
    // The pointer on the centre would make a radius of 0, which is raised to 1.
    EXPECT_EQ(dragTo(doc, resize, {50, 50}).detail, (Circle{1, {50, 50}}));
    const Hold move = *holdAt(doc, {150, 50}, 2, false);
    EXPECT_EQ(dragTo(doc, move, {400, -70}).lens, (Circle{30, {199, 0}}));
    const Hold pair = *holdAt(doc, {50, 50}, 2, true);
    // The drag asks for 100 to the right, but the big centre can go only from 150 to 199. Both
    // centres move by 49, so the pair keeps its form.
    const Callout moved = dragTo(doc, pair, {150, 90});
    EXPECT_EQ(moved.detail.centre, (Point{99, 90})) << "as far as the big centre allows";
    EXPECT_EQ(moved.lens.centre, (Point{199, 90}));
}

TEST(Drags, ACentreOffThePictureFromAnArchiveMayStayWhereItIs) {
    constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
    const Document doc = onePair({10, {kFar - 5, 50}}, {30, {150, 50}});
    Hold hold{0, Grip::MoveSmall, {kFar - 5, 50}, doc.work.callouts[0]};
    // A centre already off the picture may not go further out, so x stays while y follows the
    // pointer. The next drag brings it closer and is followed, though it ends off the picture too.
    EXPECT_EQ(dragTo(doc, hold, {kFar, 60}).detail.centre, (Point{kFar - 5, 60}));
    EXPECT_EQ(dragTo(doc, hold, {kFar - 10, 50}).detail.centre, (Point{kFar - 10, 50}));
}

TEST(Magnification, IsTheRatioOfTheRadiiWrittenTheFrenchWay) {
    Callout pair;
    pair.detail = {20, {0, 0}};
    pair.lens = {50, {0, 0}};
    EXPECT_EQ(magnificationText(*magnification(pair)), QStringLiteral("× 2,5"));
    pair.lens.radius = 200;
    EXPECT_EQ(magnificationText(*magnification(pair)), QStringLiteral("× 10,0"));
    pair.picture = testing::positionCoded(4, 4);
    EXPECT_FALSE(magnification(pair)) << "a picture of its own is no magnification";
    pair.picture = document::Picture();
    pair.detail.radius = 0;
    // A detail of radius 0 has no ratio, so there is no value rather than a division by zero.
    EXPECT_FALSE(magnification(pair));
}

}  // namespace
}  // namespace lupora::editing

namespace lupora::editing {
namespace {

// A lens of radius 40 at (100, 50) in each shape, its detail far away; tolerance 3.
struct ShapeGripCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    document::Shape shape;
    double aspect;
    document::Point at;
    std::optional<Grip> grip;
};

class ShapeGrips : public ::testing::TestWithParam<ShapeGripCase> {};

TEST_P(ShapeGrips, FollowTheOutlineOfTheShape) {
    const ShapeGripCase& c = GetParam();
    Document doc;
    doc.replaceBackground(testing::positionCoded(200, 100));
    Callout pair;
    pair.detail = {5, {10, 10}};
    pair.lens = {40, {100, 50}};
    pair.shape = c.shape;
    pair.aspect = c.aspect;
    doc.work.callouts = {pair};
    const auto hold = holdAt(doc, c.at, 3, false);
    // Stops here when only one of the two has a grip, so that both can be read below.
    ASSERT_EQ(hold.has_value(), c.grip.has_value());
    if (hold) {
        EXPECT_EQ(hold->grip, *c.grip);
    }
}

using document::Shape;

// The square covers 60 to 140 by 10 to 90. The point (132, 82) is about 45 from the centre, beyond
// the circle's 40 plus 3, but 8 inside the square's sides. With an aspect of 2 the half height is
// 20, which puts the top side at y = 30.
INSTANTIATE_TEST_SUITE_P(
    Adjust, ShapeGrips,
    ::testing::Values(
        ShapeGripCase{"circle_misses_its_square_corner", Shape::Circle, 1, {132, 82}, std::nullopt},
        ShapeGripCase{"square_holds_its_corner", Shape::Square, 1, {132, 82}, Grip::MoveBig},
        ShapeGripCase{"square_side_resizes", Shape::Square, 1, {139, 70}, Grip::ResizeBig},
        ShapeGripCase{
            "square_corner_outline_resizes", Shape::Square, 1, {141, 91}, Grip::ResizeBig},
        ShapeGripCase{"square_beyond_its_side", Shape::Square, 1, {144, 50}, std::nullopt},
        ShapeGripCase{"rounded_misses_the_cut_corner", Shape::Rounded, 1, {140, 90}, std::nullopt},
        ShapeGripCase{
            "rounded_resizes_on_its_corner", Shape::Rounded, 1, {136, 86}, Grip::ResizeBig},
        ShapeGripCase{
            "rounded_holds_inside_its_corner", Shape::Rounded, 1, {130, 80}, Grip::MoveBig},
        ShapeGripCase{
            "rectangle_two_to_one_top_side", Shape::Rectangle, 2, {100, 30}, Grip::ResizeBig},
        ShapeGripCase{
            "rectangle_two_to_one_above_it", Shape::Rectangle, 2, {100, 25}, std::nullopt},
        ShapeGripCase{"rectangle_two_to_one_wide", Shape::Rectangle, 2, {135, 60}, Grip::MoveBig}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptMagnification, ResizesTheOtherCircleByTheRatioOfTheDragsStart) {
    // The new radius of the dragged circle times the other's radius at the start, divided by the
    // dragged one's at the start: 30 x 40 / 20 = 60.
    EXPECT_EQ(keptRadius(30, 40, 20), 60);
    EXPECT_EQ(keptRadius(25, 50, 20), 62) << "62.5, the half to the even";
    EXPECT_EQ(keptRadius(1, 3, 100), 1) << "never below 1";
    EXPECT_EQ(keptRadius(10, 7, 0), 7) << "no ratio to keep";
}

TEST(KeptMagnification, ADragOfTheLensWithTheLockResizesTheDetail) {
    const Document doc = onePair({20, {50, 50}}, {40, {150, 50}});
    auto hold = holdAt(doc, {190, 50}, 3, false);
    ASSERT_TRUE(hold);
    ASSERT_EQ(hold->grip, Grip::ResizeBig);
    hold->keepMagnification = true;
    // The lens goes from 40 to 49, so the detail becomes 49 x 20 / 40 = 24.5.
    const Callout pair = dragTo(doc, *hold, {199, 50});
    EXPECT_EQ(pair.lens.radius, 49);
    EXPECT_EQ(pair.detail.radius, 24) << "24.5, the half to the even";
    // The same hold serves again, since a drag is computed from the callout as it was when taken.
    hold->keepMagnification = false;
    EXPECT_EQ(dragTo(doc, *hold, {199, 50}).detail.radius, 20);
}

}  // namespace
}  // namespace lupora::editing
