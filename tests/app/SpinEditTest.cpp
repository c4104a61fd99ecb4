/*
 * Checks the pen width field inside the real form, by key presses and by values set from the
 * program. A typed text is left alone while the field has the focus, and its number reaches the
 * document even outside 1 to 100; losing the focus brings it into range. A value set by the
 * program, or stepped to with the arrows, is brought into range at once. Every test builds its own
 * ShownForm, so none depends on what another left in the field.
 */
#include "FormFixture.h"
#include "support/RowName.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lupora::testing {
namespace {

// What the pen width field holds while a text is typed into it, and after it loses the focus.
struct TypedCase {
    const char* name;
    // May be empty: the field is then only cleared.
    const char* typed;
    // Expected both from the field and in the document's outline, before any limit is applied.
    int valueWhileTyping;
    const char* textAfterFocusLoss;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class PenWidthTypingTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(PenWidthTypingTest, ValueIsTheTextUntilTheFieldLosesTheFocus) {
    ShownForm shown;
    app::SpinEdit& field = *shown.form->ui.penWidthField;
    field.setFocus();
    field.selectAll();
    // Needed for the empty case, which types nothing: without it the field would keep its earlier
    // text. In the other cases typing would replace the selection anyway.
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field.text(), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field.value(), GetParam().valueWhileTyping);
    EXPECT_EQ(shown.form->document().work.outline.penWidth, GetParam().valueWhileTyping);

    // Giving the focus to another widget is what takes it from the field; no Enter is pressed.
    shown.form->ui.openButton->setFocus();
    EXPECT_EQ(field.text(), QString::fromUtf8(GetParam().textAfterFocusLoss));
}

// A text that reads as a number is rewritten only when out of range, so "$0A", which is 10, keeps
// its spelling. A text that gives no 32-bit number counts as 1 but is left as typed. "$FFFFFFFF"
// is read as a signed bit pattern, -1, and so comes up to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PenWidthTypingTest,
    ::testing::Values(TypedCase{"in_range", "42", 42, "42"},
                      TypedCase{"above_range_until_focus_loss", "250", 250, "100"},
                      TypedCase{"zero_comes_up_to_one", "0", 0, "1"},
                      TypedCase{"negative_comes_up_to_one", "-5", -5, "1"},
                      TypedCase{"cleared_counts_as_one", "", 1, ""},
                      TypedCase{"not_a_number_counts_as_one", "abc", 1, "abc"},
                      TypedCase{"beyond_32_bits_counts_as_one", "99999999999", 1, "99999999999"},
                      TypedCase{"hexadecimal", "$0A", 10, "$0A"},
                      TypedCase{"hexadecimal_pattern_is_negative", "$FFFFFFFF", -1, "1"}),
    RowName());

struct SetCase {
    const char* name;
    int set;
    const char* shown;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class PenWidthSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(PenWidthSetTest, ProgramSetValueIsBroughtIntoRange) {
    ShownForm shown;
    shown.form->ui.penWidthField->setValue(GetParam().set);
    EXPECT_EQ(shown.form->ui.penWidthField->text(), QString::fromUtf8(GetParam().shown));
}

// The two extreme integers would show an overflow in the limiting, if it added to or subtracted
// from the value.
INSTANTIATE_TEST_SUITE_P(Cases, PenWidthSetTest,
                         ::testing::Values(SetCase{"inside", 37, "37"},
                                           SetCase{"above", 250, "100"}, SetCase{"below", 0, "1"},
                                           SetCase{"lowest_integer", INT32_MIN, "1"},
                                           SetCase{"highest_integer", INT32_MAX, "100"}),
                         RowName());

// The field starts at 1, so Up gives 2; of the two Downs the second has nowhere to go and leaves
// 1.
TEST(PenWidthField, ArrowsStepWithinTheRange) {
    ShownForm shown;
    app::SpinEdit& field = *shown.form->ui.penWidthField;
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(field.value(), 2);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(field.value(), 1);

    // A typed value beyond the range steps back into it.
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("250"));
    // From 250, Down lands on 100 rather than 249, and Up from there stays at 100.
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(field.value(), 100);
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(field.value(), 100);
}

TEST(PenWidthField, EveryChangeOfTheTextRepaints) {
    ShownForm shown;
    const int* paints = shown.countPaints();
    app::SpinEdit& field = *shown.form->ui.penWidthField;
    field.setFocus();
    field.selectAll();
    // Two changes of text: "2" replaces the selection in one step, then "25". The expected total
    // of 2 leaves no room for an extra paint from focusing or selecting.
    QTest::keyClicks(&field, QStringLiteral("25"));
    EXPECT_EQ(*paints, 2);
}

}  // namespace
}  // namespace lupora::testing
