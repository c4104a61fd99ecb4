/*
 * Checks rnd row by row: the nearest integer, with exact halves going to the even neighbour, and
 * defined results for values no 64-bit integer can hold.
 */
#include "platform/Rounding.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <limits>

namespace lupora::platform {
namespace {

using ::lupora::testing::RowName;

struct RoundingCase {
    const char* name;
    double value;
    std::int64_t expected;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const RoundingCase& row, std::ostream* os) {
    *os << row.name;
}

class RoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTest, RoundsToNearestWithHalvesToEven) {
    EXPECT_EQ(rnd(GetParam().value), GetParam().expected);
}

// 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off would give
// 1. 3e9 + 0.5 is an exact tie and goes to the even 3000000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundingTest,
    ::testing::Values(RoundingCase{"half_goes_down_to_even", 2.5, 2},
                      RoundingCase{"half_goes_up_to_even", 3.5, 4},
                      RoundingCase{"view_height_101_at_zoom_50", 50.5, 50},
                      RoundingCase{"view_height_103_at_zoom_50", 51.5, 52},
                      RoundingCase{"negative_half_to_even", -0.5, 0},
                      RoundingCase{"negative_one_and_a_half", -1.5, -2},
                      RoundingCase{"just_below_half", 0.49999999999999994, 0},
                      RoundingCase{"just_above_half", 2.5000000000000004, 3},
                      RoundingCase{"beyond_32_bits", 3e9 + 0.5, 3000000000},
                      RoundingCase{"huge_saturates", 1e300, std::int64_t{1} << 62},
                      RoundingCase{"not_a_number_is_zero", std::numeric_limits<double>::quiet_NaN(),
                                   0}),
    RowName());

}  // namespace
}  // namespace lupora::platform
