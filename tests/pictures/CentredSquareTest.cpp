/*
 * Checks that centredSquare cuts a square as wide as the picture's shorter side from its middle,
 * with an odd margin rounded towards the left or top, and that the result is independent of its
 * source.
 */
#include "pictures/CentredSquare.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace lupora::pictures {
namespace {

using ::lupora::testing::positionCoded;

// One picture size and the square expected from it. The offset is half the surplus, rounded down:
// for 5 x 2 the side is 2 and left is (5 - 2) / 2 = 1, which leaves one column on the left and two
// on the right.
struct SquareCase {
    const char* name;
    int width, height;
    int left, top, side;
};

void PrintTo(const SquareCase& row, std::ostream* os) {
    *os << row.name;
}

class CentredSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(CentredSquare, CutsTheLargestCentredSquare) {
    const SquareCase& c = GetParam();
    const QImage picture = positionCoded(c.width, c.height);
    const QImage square = centredSquare(picture);
    ASSERT_EQ(square.size(), QSize(c.side, c.side));
    EXPECT_EQ(square, picture.copy(c.left, c.top, c.side, c.side));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CentredSquare,
    ::testing::Values(SquareCase{"landscape_odd_margin_leans_left", 5, 2, 1, 0, 2},
                      SquareCase{"portrait_odd_margin_leans_up", 2, 5, 0, 1, 2},
                      SquareCase{"landscape_even_margin", 8, 4, 2, 0, 4},
                      SquareCase{"portrait_upright_photo", 30, 40, 0, 5, 30},
                      SquareCase{"square_kept_whole", 12, 12, 0, 0, 12},
                      SquareCase{"single_row", 7, 1, 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CentredSquareCopy, IsIndependentOfItsSource) {
    // A square picture has no margin, so the square covers all of it, including the pixel at (0,
    // 0) changed below.
    QImage picture = positionCoded(4, 4);
    const QImage square = centredSquare(picture);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_NE(square.pixel(0, 0), qRgb(1, 2, 3));
}

}  // namespace
}  // namespace lupora::pictures
