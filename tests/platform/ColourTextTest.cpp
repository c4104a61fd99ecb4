// Colour texts as the archive holds them are described in docs/FORMAT.md.
#include "platform/ColourText.h"
#include "platform/ErrorTexts.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace lupora::platform {
namespace {

using ::lupora::testing::RowName;

struct ColourRow {
    const char* name;
    Colour colour;
    // The exact text written, and one that reads back to the same value. A value without a name
    // becomes a dollar sign and eight upper-case hex digits, leading zeros kept: 1 is $00000001.
    const char* text;
};

void PrintTo(const ColourRow& row, std::ostream* os) {
    *os << row.name;
}

class ColourTextRow : public ::testing::TestWithParam<ColourRow> {};

TEST_P(ColourTextRow, WritesTheTextAndReadsItBack) {
    EXPECT_EQ(colourText(GetParam().colour), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(parseColour(QString::fromLatin1(GetParam().text)), GetParam().colour);
}

// A top byte of 0xFF does not guarantee a name: 0xFF000019 has none and is written in hex like any
// other unnamed value.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColourTextRow,
    ::testing::Values(ColourRow{"standard", clRed, "clRed"},
                      ColourRow{"extended", 0x00A4A0A0, "clMedGray"},
                      ColourRow{"system", clBtnFace, "clBtnFace"},
                      ColourRow{"system_index_zero", clScrollBar, "clScrollBar"},
                      ColourRow{"named_but_not_listed", clNone, "clNone"},
                      ColourRow{"default", clDefault, "clDefault"},
                      ColourRow{"unnamed", 0x00123456, "$00123456"},
                      ColourRow{"unnamed_small", 0x00000001, "$00000001"},
                      ColourRow{"unnamed_hex_letters", 0x00ABCDEF, "$00ABCDEF"},
                      ColourRow{"unnamed_system_index", 0xFF000019, "$FF000019"},
                      ColourRow{"all_bits", 0xFFFFFFFF, "$FFFFFFFF"},
                      ColourRow{"top_bit_only", 0x80000000, "$80000000"}),
    RowName());

// Texts that are read but not written this way, so they are checked in one direction.
struct ReadRow {
    const char* name;
    const char* text;
    Colour colour;
};

void PrintTo(const ReadRow& row, std::ostream* os) {
    *os << row.name;
}

class ColourReading : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ColourReading, TakesNamesInAnyCaseAndIntegers) {
    EXPECT_EQ(parseColour(QString::fromLatin1(GetParam().text)), GetParam().colour);
}

// -1 is taken as its 32-bit pattern, 0xFFFFFFFF. Leading space is accepted before a number, though
// not before a name, as the refusals below show.
INSTANTIATE_TEST_SUITE_P(Rows, ColourReading,
                         ::testing::Values(ReadRow{"lower_case_name", "clred", clRed},
                                           ReadRow{"upper_case_name", "CLRED", clRed},
                                           ReadRow{"dollar_hex", "$000000FF", clRed},
                                           ReadRow{"zero_x_hex", "0xFF", clRed},
                                           ReadRow{"decimal", "255", clRed},
                                           ReadRow{"negative_is_a_pattern", "-1", 0xFFFFFFFF},
                                           ReadRow{"leading_space", " 255", clRed}),
                         RowName());

TEST(ColourReading, RefusesAnythingElseWithTheIntegerText) {
    // A name needs its prefix and no spaces around it, and an empty text is an error, not a
    // default colour.
    for (const char* text : {"", "red", "clRed ", " clRed", "$GG", "#FF0000"}) {
        try {
            parseColour(QString::fromLatin1(text));
            // Reached when parseColour returns instead of throwing. It records the failure without
            // leaving the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted " << text;
        } catch (const Failure& failure) {
            // The message must quote the text as given, spaces included.
            EXPECT_EQ(failure.text(), texts::notAnInteger(QString::fromLatin1(text)));
        }
    }
}

// Walks the full table, including names the colour list does not offer. If two entries shared a
// value, one of them would come back under the other's name and fail here.
TEST(ColourText, EveryNamedColourKeepsItsName) {
    for (const NamedColour& entry : namedColours()) {
        EXPECT_EQ(colourText(entry.value), QString::fromLatin1(entry.name));
        EXPECT_EQ(parseColour(colourText(entry.value)), entry.value);
    }
}

}  // namespace
}  // namespace lupora::platform
