#pragma once

#include <string>

namespace lupora::testing {

// Names each row of a parameterised table after its `name` member, as the fourth argument of
// INSTANTIATE_TEST_SUITE_P:
//
//     INSTANTIATE_TEST_SUITE_P(Rows, TextLines, ::testing::Values(...), RowName());
//
// so that a failure or a --gtest_filter says which row rather than its index. The test list
// that ctest builds also shows each row's printed value, which is the row's raw bytes unless
// the row type has a PrintTo of its own: give it one that prints the name, for instance
//
//     void PrintTo(const LinesRow& row, std::ostream* os) { *os << row.name; }
//
// beside the struct, in the same namespace.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace lupora::testing
