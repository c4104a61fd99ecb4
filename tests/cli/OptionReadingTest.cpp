// The reading of lupora-render's options, in the test's own process: each option given once or
// not at all lands in its field, absent ones stay empty, and one given twice is refused. The
// lines with pairs before a missing option are the ones g++ 12 at -O3 once turned into a crash
// when each lookup built a list of its own.
#include "CliFixtures.h"

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

struct ReadingRow {
    const char* name;
    QStringList arguments;
    const char* photo;
    const char* save;
    const char* exportTo;
    std::size_t pairs;
    std::optional<int> penWidth;
};

void PrintTo(const ReadingRow& row, std::ostream* os) {
    *os << row.name;
}

class OptionReading : public ::testing::TestWithParam<ReadingRow> {};

TEST_P(OptionReading, PutsEachValueInItsFieldAndLeavesTheOthersEmpty) {
    const ReadingRow& row = GetParam();
    const cli::CommandLine line = cli::parseCommandLine(row.arguments);
    EXPECT_EQ(line.wanted, cli::Wanted::Render);
    EXPECT_EQ(line.request.archive, QString());
    EXPECT_EQ(line.request.photo, QString::fromUtf8(row.photo));
    EXPECT_EQ(line.request.save, QString::fromUtf8(row.save));
    EXPECT_EQ(line.request.exportTo, QString::fromUtf8(row.exportTo));
    EXPECT_EQ(line.request.pairs.size(), row.pairs);
    EXPECT_EQ(line.request.penWidth, row.penWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionReading,
    ::testing::Values(ReadingRow{"save alone",
                                 {"--photo", "p.png", "--save", "o.png"},
                                 "p.png",
                                 "o.png",
                                 "",
                                 0,
                                 std::nullopt},
                      ReadingRow{"export alone",
                                 {"--photo=p.png", "--export=w.lup"},
                                 "p.png",
                                 "",
                                 "w.lup",
                                 0,
                                 std::nullopt},
                      ReadingRow{"pairs then save without export",
                                 {"--pair", "2/5/5|6/20/15", "--photo", "p.png", "--pair",
                                  "1/3/3|4/9/9", "--save", "o.jpg", "--pen", "3"},
                                 "p.png",
                                 "o.jpg",
                                 "",
                                 2,
                                 3},
                      ReadingRow{"both outputs and a pair",
                                 {"--save", "o.png", "--export", "w.lup", "--photo", "p.png",
                                  "--pair", "2/5/5|6/20/15"},
                                 "p.png",
                                 "o.png",
                                 "w.lup",
                                 1,
                                 std::nullopt}),
    [](const ::testing::TestParamInfo<ReadingRow>& info) { return testName(info.param.name); });

TEST(OptionReading, RefusesAnOptionGivenTwice) {
    try {
        cli::parseCommandLine(
            {"--photo", "p.png", "--pair", "2/5/5|6/20/15", "--save", "a.png", "--save", "b.png"});
        FAIL() << "read";
    } catch (const cli::CommandLineError& error) {
        EXPECT_EQ(error.text(), QString::fromUtf8("L'option --save est donnée plusieurs fois."));
    }
}

}  // namespace
}  // namespace lupora::testing
