// The pair lines of "cercles.txt" are described for other tools in docs/FORMAT.md.
#include "archive/CircleText.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace lupora::archive {
namespace {

using document::Callout;
using document::Circle;
namespace texts = platform::texts;

// ---- Split ----

struct SplitRow {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    char delimiter;
    const char* text;
    QStringList fields;
};

// GoogleTest finds this overload through the row's namespace and shows the name in its output
// instead of the raw bytes of the struct.
void PrintTo(const SplitRow& row, std::ostream* os) {
    *os << row.name;
}

class SplitRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitRows, CutsAtEveryDelimiter) {
    // The list starts with a leftover so that a split which only appends is caught: "a//b" would
    // then give four fields instead of three, and the empty text one instead of none.
    QStringList fields{QStringLiteral("left over from before")};
    splitFields(QLatin1Char(GetParam().delimiter), QString::fromLatin1(GetParam().text), fields);
    EXPECT_EQ(fields, GetParam().fields);
}

// A quote counts only at the start of a field: a"b stays as it is, while "a/b" in quotes hides its
// delimiter. Text right after a closing quote begins a new field without any delimiter, so
// "ab"cd/e gives three fields. A final delimiter adds an empty field, but an empty text has no
// field at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitRows,
    ::testing::Values(
        SplitRow{"three_fields", '/', "12/340/256", {"12", "340", "256"}},
        SplitRow{"empty_middle_field", '/', "a//b", {"a", "", "b"}},
        SplitRow{"delimiter_at_the_end", '/', "a/b/", {"a", "b", ""}},
        SplitRow{"lone_delimiter", '/', "/", {"", ""}},
        SplitRow{"two_delimiters", '/', "//", {"", "", ""}}, SplitRow{"empty_text", '/', "", {}},
        SplitRow{"spaces_kept", '/', " a / b ", {" a ", " b "}},
        SplitRow{"other_delimiter_kept", '|', "1/2/3|4/5/6", {"1/2/3", "4/5/6"}},
        SplitRow{"quoted_field_holds_the_delimiter", '/', "\"a/b\"/c", {"a/b", "c"}},
        SplitRow{"doubled_quote_is_one", '/', "\"a\"\"b\"/c", {"a\"b", "c"}},
        SplitRow{"empty_quoted_field", '/', "\"\"/x", {"", "x"}},
        SplitRow{"text_after_closing_quote_is_a_field", '/', "\"ab\"cd/e", {"ab", "cd", "e"}},
        SplitRow{"unclosed_quote_runs_to_the_end", '/', "\"a/b", {"a/b"}},
        SplitRow{"quote_inside_a_field_is_plain", '/', "a\"b/c", {"a\"b", "c"}},
        SplitRow{"quoted_field_then_final_delimiter", '/', "\"a\"/", {"a", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Writing ----

struct WriteRow {
    const char* name;
    Circle circle;
    const char* text;
};

void PrintTo(const WriteRow& row, std::ostream* os) {
    *os << row.name;
}

class CircleWriting : public ::testing::TestWithParam<WriteRow> {};

TEST_P(CircleWriting, WritesPlainDecimals) {
    EXPECT_EQ(circleText(GetParam().circle), QString::fromLatin1(GetParam().text));
}

// The lowest value has no positive counterpart in 32 bits, so code that negates a number before
// writing its digits would overflow on it.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Rows, CircleWriting,
    ::testing::Values(WriteRow{"plain", {12, {340, 256}}, "12/340/256"},
                      WriteRow{"zero_and_negative", {0, {-3, 7}}, "0/-3/7"},
                      WriteRow{"extremes", {kMax, {kMin, 0}}, "2147483647/-2147483648/0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairWriting, JoinsBothCirclesWhateverThePicture) {
    Callout pair{{12, {340, 256}}, {48, {900, 512}}, {}};
    EXPECT_EQ(calloutText(pair), QStringLiteral("12/340/256|48/900/512"));
    // The same pair is written again with a picture set, and the text must not change: the line
    // holds the six numbers and nothing else.
    pair.picture = ::lupora::testing::positionCoded(8, 8);
    EXPECT_EQ(calloutText(pair), QStringLiteral("12/340/256|48/900/512"));
}

// ---- Reading a circle ----

struct CircleRow {
    const char* name;
    const char* text;
    // Empty when the reading must fail; the test then expects false and an untouched destination.
    std::optional<Circle> circle;
    QStringList reasons;  // the faults the reading reports, in order
};

void PrintTo(const CircleRow& row, std::ostream* os) {
    *os << row.name;
}

class CircleReading : public ::testing::TestWithParam<CircleRow> {};

TEST_P(CircleReading, DeliversTheCircleOrReportsAndKeepsTheDestination) {
    QStringList faults;
    // No row delivers these values, so a failed reading that stored even one number shows up.
    const Circle before{77, {88, 99}};
    Circle c = before;
    EXPECT_EQ(readCircleText(QString::fromLatin1(GetParam().text), c, faults),
              GetParam().circle.has_value());
    // With "12/340" the first two numbers are good and only the third is absent, yet the circle
    // must still be 77, 88, 99: nothing is stored until all three have been read.
    EXPECT_EQ(c, GetParam().circle.value_or(before));
    EXPECT_EQ(faults, GetParam().reasons);
}

const Circle kCircle{12, {340, 256}};

// A leading space, a plus sign and "$" for hexadecimal are accepted ("$C" is 12), but a trailing
// space is not. Fields after the third are not converted, so "abc" there reports nothing. The
// first failure ends the reading: "a/b" reports "a" alone. 2147483648 is one above the largest
// value and is refused, not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    Rows, CircleReading,
    ::testing::Values(
        CircleRow{"plain", "12/340/256", kCircle, {}},
        CircleRow{"leading_space", " 12/340/256", kCircle, {}},
        CircleRow{"plus_sign", "+12/340/256", kCircle, {}},
        CircleRow{"hexadecimal", "$C/340/256", kCircle, {}},
        CircleRow{"extra_field_ignored", "12/340/256/99", kCircle, {}},
        CircleRow{"extra_bad_field_ignored", "12/340/256/abc", kCircle, {}},
        CircleRow{"extremes", "2147483647/-2147483648/0", Circle{kMax, {kMin, 0}}, {}},
        CircleRow{"trailing_space", "12 /340/256", std::nullopt, {texts::notAnInteger("12 ")}},
        CircleRow{"missing_third_field", "12/340", std::nullopt, {texts::listIndexOutOfBounds(2)}},
        CircleRow{"empty_field", "12//256", std::nullopt, {texts::notAnInteger("")}},
        CircleRow{"empty_text", "", std::nullopt, {texts::listIndexOutOfBounds(0)}},
        CircleRow{"first_failure_ends_the_parse", "a/b", std::nullopt, {texts::notAnInteger("a")}},
        CircleRow{
            "out_of_range", "2147483648/0/0", std::nullopt, {texts::notAnInteger("2147483648")}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Reading a pair ----

struct PairRow {
    const char* name;
    const char* text;
    // True when the line has a second field, even if one of its circles is bad: the pair then
    // comes together with a fault. When false, the two circles of the row are not looked at.
    bool delivered;
    Circle small;
    Circle big;
    QStringList reasons;
};

void PrintTo(const PairRow& row, std::ostream* os) {
    *os << row.name;
}

class PairReading : public ::testing::TestWithParam<PairRow> {};

TEST_P(PairReading, DeliversWhatTheLineHolds) {
    QStringList faults;
    const Circle sentinel{5, {6, 7}};
    // Both circles and the picture are filled beforehand, so that the test can tell what the
    // reading wrote from what it left alone.
    Callout pair{sentinel, sentinel, ::lupora::testing::positionCoded(8, 8)};
    const document::Picture picture = pair.picture;
    EXPECT_EQ(readCalloutText(QString::fromLatin1(GetParam().text), pair, faults),
              GetParam().delivered);
    EXPECT_EQ(pair.detail, GetParam().delivered ? GetParam().small : sentinel);
    EXPECT_EQ(pair.lens, GetParam().delivered ? GetParam().big : sentinel);
    EXPECT_TRUE(pair.picture == picture) << "the picture is the caller's business";
    EXPECT_EQ(faults, GetParam().reasons);
}

const Circle kBig{48, {900, 512}};

// A circle that cannot be read takes what came before it: zeros for the first, the first circle
// for the second. So "12/340/256|48/900" reports index 2 and gives 12, 340, 256 twice. "abc"
// reports two faults, because its first field is read as a circle before the second is found to be
// absent.
INSTANTIATE_TEST_SUITE_P(
    Rows, PairReading,
    ::testing::Values(
        PairRow{"plain", "12/340/256|48/900/512", true, kCircle, kBig, {}},
        PairRow{"third_field_ignored", "12/340/256|48/900/512|7/7/7", true, kCircle, kBig, {}},
        PairRow{"empty_line", "", false, {}, {}, {texts::listIndexOutOfBounds(0)}},
        PairRow{"no_second_field",
                "abc",
                false,
                {},
                {},
                {texts::notAnInteger("abc"), texts::listIndexOutOfBounds(1)}},
        PairRow{"short_big_circle_repeats_the_small_one",
                "12/340/256|48/900",
                true,
                kCircle,
                kCircle,
                {texts::listIndexOutOfBounds(2)}},
        PairRow{"bad_small_circle_reads_as_zero",
                "x|48/900/512",
                true,
                Circle{},
                kBig,
                {texts::notAnInteger("x")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairText, RoundTripsExtreme32BitValues) {
    // Seven values in two loops give 49 pairs. The numbers alternate, so fields that change places
    // are noticed wherever the two values differ: the lowest value with 1 is written as
    // "-2147483648/1/-2147483648|1/-2147483648/1".
    const std::int32_t values[] = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    QStringList faults;
    for (const std::int32_t a : values) {
        for (const std::int32_t b : values) {
            const Callout pair{{a, {b, a}}, {b, {a, b}}, {}};
            // Made anew for each pair, so that numbers left from the previous one cannot pass for
            // a good reading.
            Callout back;
            ASSERT_TRUE(readCalloutText(calloutText(pair), back, faults));
            EXPECT_EQ(back.detail, pair.detail);
            EXPECT_EQ(back.lens, pair.lens);
        }
    }
    EXPECT_TRUE(faults.isEmpty());
}

}  // namespace
}  // namespace lupora::archive
