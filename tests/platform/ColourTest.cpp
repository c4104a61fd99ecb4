/*
 * Checks the table of named colours, the lookup between names and values, and the step from a
 * Colour to the QRgb that is drawn. A Colour holds blue, green and red from high to low in its
 * lower three bytes; the top byte 0xFF marks a system colour, whose low byte is an index. The
 * table is tested first for its size and order, then single entries in both directions, then
 * resolveColour for fixed and for system values.
 */
#include "platform/Colour.h"

#include "support/RowName.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <set>

namespace lupora::platform {
namespace {

using ::lupora::testing::RowName;

TEST(ColourTable, HoldsFiftyTwoNamesOfWhichTheListOffersFiftyInOrder) {
    ASSERT_EQ(namedColours().size(), 52u);
    const auto list = colourListEntries();
    // The size must hold before the places are read, as list[49] would otherwise run past the end.
    ASSERT_EQ(list.size(), 50u);
    const std::vector<std::pair<std::size_t, const char*>> places{
        {0, "clBlack"},       {9, "clRed"},           {15, "clWhite"},   {16, "clMoneyGreen"},
        {19, "clMedGray"},    {20, "clActiveBorder"}, {24, "clBtnFace"}, {44, "clScrollBar"},
        {45, "cl3DDkShadow"}, {49, "clWindowText"}};
    for (const auto& [index, name] : places) {
        EXPECT_STREQ(list[index].name, name) << index;
    }
    std::set<Colour> values;
    std::set<QString> names;
    for (const NamedColour& c : namedColours()) {
        values.insert(c.value);
        // Names are compared in lower case because lookup ignores case: two entries differing in
        // case alone would answer to the same text.
        names.insert(QString::fromLatin1(c.name).toLower());
    }
    EXPECT_EQ(values.size(), 52u) << "no value has two names";
    EXPECT_EQ(names.size(), 52u);
}

struct NameValue {
    const char* name;
    Colour value;
};

void PrintTo(const NameValue& row, std::ostream* os) {
    *os << row.name;
}

class ColourNames : public ::testing::TestWithParam<NameValue> {};

TEST_P(ColourNames, NameAndValueMatchBothWays) {
    EXPECT_EQ(colourFromName(QString::fromLatin1(GetParam().name)), GetParam().value);
    // Any case is accepted on the way in, but the way back gives the table's own spelling.
    EXPECT_EQ(colourFromName(QString::fromLatin1(GetParam().name).toUpper()), GetParam().value);
    EXPECT_EQ(colourName(GetParam().value), QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ColourNames,
    ::testing::Values(NameValue{"clRed", 0x000000FF}, NameValue{"clMedGray", 0x00A4A0A0},
                      NameValue{"clSkyBlue", 0x00F0CAA6}, NameValue{"clCream", 0x00F0FBFF},
                      NameValue{"clBtnFace", 0xFF00000F}, NameValue{"clScrollBar", 0xFF000000},
                      NameValue{"clMenuBar", 0xFF00001E}, NameValue{"clNone", 0x1FFFFFFF},
                      NameValue{"clDefault", 0x20000000}),
    RowName());

// The table rows run under the prefix Values/, so this plain test can share the name ColourNames.
TEST(ColourNames, UnknownNamesAndValuesHaveNone) {
    EXPECT_FALSE(colourFromName("clOrange").has_value());
    EXPECT_FALSE(colourFromName("").has_value());
    EXPECT_FALSE(colourName(0x00123456).has_value());
}

TEST(ResolveColour, FixedColoursKeepTheirBytesAndOtherHighBytesDrawTheirLowBytes) {
    EXPECT_EQ(resolveColour(0x000000FF), qRgb(255, 0, 0));
    EXPECT_EQ(resolveColour(0x00A4A0A0), qRgb(160, 160, 164));
    EXPECT_EQ(resolveColour(clNone), qRgb(255, 255, 255));
    EXPECT_EQ(resolveColour(clDefault), qRgb(0, 0, 0));
    // Bytes 01, 02, 03 are blue, green and red, and the 7F above them is dropped. By the same rule
    // clNone, 0x1FFFFFFF, comes out white.
    EXPECT_EQ(resolveColour(0x7F010203), qRgb(3, 2, 1));
}

TEST(ResolveColour, SystemColoursFollowThePaletteOrTheClassicScheme) {
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    const QPalette saved = QGuiApplication::palette();
    // The palette belongs to the whole application, so the old one is kept and put back. The
    // checks in between are EXPECT, which carry on after a failure and so reach the restoring
    // line.
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(resolveColour(0xFF000005), qRgb(1, 2, 3));  // clWindow
    EXPECT_EQ(resolveColour(0xFF00000D), qRgb(4, 5, 6));  // clHighlight
    QGuiApplication::setPalette(saved);
    // No palette role stands for the scroll bar or the desktop: the classic scheme does.
    EXPECT_EQ(resolveColour(clScrollBar), qRgb(212, 208, 200));
    EXPECT_EQ(resolveColour(0xFF000001), qRgb(58, 110, 165));
    EXPECT_EQ(resolveColour(0xFF0000FE), qRgb(0, 0, 0));  // no such scheme index
}

}  // namespace
}  // namespace lupora::platform
