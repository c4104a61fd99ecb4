// Integer texts as the archive holds them are described in docs/FORMAT.md.
#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace lupora::platform {
namespace {

using ::lupora::testing::RowName;

// One input and its outcome: a value when the text is accepted, nullopt when it must be refused.
struct IntegerRow {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected;
};

// GoogleTest finds this by the type's namespace and prints the row's name in messages instead of
// its raw bytes.
void PrintTo(const IntegerRow& row, std::ostream* os) {
    *os << row.name;
}

class ProgramIntegerText : public ::testing::TestWithParam<IntegerRow> {};

// Holds both functions to the same rows: where tryParseInteger gives nothing, parseInteger must
// throw, and otherwise both give the same value.
TEST_P(ProgramIntegerText, AcceptsExactlyWhatTheArchivesHold) {
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(tryParseInteger(text), GetParam().expected);
    if (GetParam().expected) {
        EXPECT_EQ(parseInteger(text), *GetParam().expected);
    } else {
        try {
            parseInteger(text);
            ADD_FAILURE() << "no failure for " << GetParam().text;
        } catch (const Failure& failure) {
            // The input is quoted unchanged, so an empty text reads '' and 'a' gets a second pair
            // of quotes.
            EXPECT_EQ(failure.text(),
                      QLatin1Char('\'') + text +
                          QString::fromUtf8("' n'est pas une valeur entière correcte"));
        }
    }
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Decimal texts must fit the signed range, while hexadecimal ones may fill all 32 bits and are
// read as a bit pattern: $FFFFFFFF is -1 and $FF000019 is -16777191, but $100000000 is refused.
// The limit is on the value, not the digit count, as $000000000000FF gives 255. Leading spaces,
// then a sign, then a prefix are accepted in that order; trailing spaces, a leading tab and digits
// outside ASCII are not.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramIntegerText,
    ::testing::Values(
        IntegerRow{"plain", "12", 12}, IntegerRow{"zero", "0", 0},
        IntegerRow{"leading_zeros", "0012", 12}, IntegerRow{"leading_spaces", "   12", 12},
        IntegerRow{"plus", "+12", 12}, IntegerRow{"minus", "-12", -12},
        IntegerRow{"spaces_then_sign", "  -7", -7}, IntegerRow{"dollar_hex", "$C", 12},
        IntegerRow{"x_hex", "xC", 12}, IntegerRow{"capital_x_hex", "XC", 12},
        IntegerRow{"zero_x_hex", "0xc", 12}, IntegerRow{"zero_capital_x_hex", "0Xc", 12},
        IntegerRow{"signed_hex", "-$C", -12}, IntegerRow{"plus_hex", "+$C", 12},
        IntegerRow{"largest", "2147483647", kMax}, IntegerRow{"smallest", "-2147483648", kMin},
        IntegerRow{"hex_pattern_top_bit", "$80000000", kMin},
        IntegerRow{"hex_all_ones_is_minus_one", "$FFFFFFFF", -1},
        IntegerRow{"system_colour_pattern", "$FF000019", static_cast<std::int32_t>(0xFF000019u)},
        IntegerRow{"hex_leading_zeros", "$000000000000FF", 255},
        IntegerRow{"past_largest", "2147483648", std::nullopt},
        IntegerRow{"past_smallest", "-2147483649", std::nullopt},
        IntegerRow{"hex_past_32_bits", "$100000000", std::nullopt},
        IntegerRow{"many_digits", "99999999999999999999", std::nullopt},
        IntegerRow{"empty", "", std::nullopt}, IntegerRow{"spaces_only", "  ", std::nullopt},
        IntegerRow{"lone_sign", "+", std::nullopt}, IntegerRow{"lone_dollar", "$", std::nullopt},
        IntegerRow{"lone_zero_x", "0x", std::nullopt},
        IntegerRow{"trailing_space", "12 ", std::nullopt},
        IntegerRow{"two_signs", "+-1", std::nullopt},
        IntegerRow{"space_after_sign", "- 1", std::nullopt},
        IntegerRow{"hex_digits_without_prefix", "1F", std::nullopt},
        IntegerRow{"hex_prefix_after_zero_x", "0x$1", std::nullopt},
        IntegerRow{"decimal_point", "1.0", std::nullopt},
        IntegerRow{"exponent", "1e3", std::nullopt}, IntegerRow{"leading_tab", "\t1", std::nullopt},
        IntegerRow{"digit_group", "1 000", std::nullopt},
        IntegerRow{"fullwidth_digit", "\xEF\xBC\x91", std::nullopt},
        IntegerRow{"quoted_in_message", "'a'", std::nullopt}),
    RowName());

TEST(DecimalText, WritesPlainDecimalForExtremeValues) {
    EXPECT_EQ(decimalText(kMax), QStringLiteral("2147483647"));
    // The smallest value has no positive counterpart in 32 bits, so writing it as a minus sign and
    // the negated number would overflow.
    EXPECT_EQ(decimalText(kMin), QStringLiteral("-2147483648"));
    EXPECT_EQ(decimalText(0), QStringLiteral("0"));
    EXPECT_EQ(decimalText(1000000), QStringLiteral("1000000"));
}

TEST(DecimalText, ReadsBackThroughParseInteger) {
    // Includes both limits and their neighbours, where a reader that builds the positive number
    // first would fail: 2147483648 fits only once the sign is applied.
    for (const std::int32_t value : {kMin, kMin + 1, -1, 0, 1, 255, kMax - 1, kMax}) {
        EXPECT_EQ(parseInteger(decimalText(value)), value);
    }
}

}  // namespace
}  // namespace lupora::platform
