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
    EXPECT_EQ(holdAt(doc, {52, 50}, 5, false)->grip, Grip::ResizeSmall);
    EXPECT_EQ(holdAt(doc, {58, 50}, 5, false)->grip, Grip::ResizeSmall) << "outside, near";
    EXPECT_FALSE(holdAt(doc, {60, 50}, 5, false));
    EXPECT_EQ(holdAt(doc, {150, 50}, 5, true)->grip, Grip::MovePair);
}

TEST(Grips, WhereTheCirclesOfAPairOverlapTheBigOneIsTaken) {
    const Document doc = onePair({20, {50, 50}}, {30, {70, 50}});
    EXPECT_EQ(holdAt(doc, {55, 50}, 2, false)->grip, Grip::MoveBig);
    EXPECT_EQ(holdAt(doc, {35, 50}, 2, false)->grip, Grip::MoveSmall);
}

TEST(Drags, ARadiusStaysAtLeastOneAndACentreStaysOnThePicture) {
    const Document doc = onePair({10, {50, 50}}, {30, {150, 50}});
    const Hold resize = *holdAt(doc, {60, 50}, 2, false);
    EXPECT_EQ(dragTo(doc, resize, {50, 50}).detail, (Circle{1, {50, 50}}));
    const Hold move = *holdAt(doc, {150, 50}, 2, false);
    EXPECT_EQ(dragTo(doc, move, {400, -70}).lens, (Circle{30, {199, 0}}));
    const Hold pair = *holdAt(doc, {50, 50}, 2, true);
    const Callout moved = dragTo(doc, pair, {150, 90});
    EXPECT_EQ(moved.detail.centre, (Point{99, 90})) << "as far as the big centre allows";
    EXPECT_EQ(moved.lens.centre, (Point{199, 90}));
}

TEST(Drags, ACentreOffThePictureFromAnArchiveMayStayWhereItIs) {
    constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
    const Document doc = onePair({10, {kFar - 5, 50}}, {30, {150, 50}});
    Hold hold{0, Grip::MoveSmall, {kFar - 5, 50}, doc.work.callouts[0]};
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
    EXPECT_FALSE(magnification(pair));
}

}  // namespace
}  // namespace lupora::editing
