// The selected callout in the real window: the panel beside the view that types its numbers,
// the "Garder le grossissement" lock on drags, and the keys that select, move and delete it.
// Every change is one step that undo takes back exactly.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/CalloutInspector.h"
#include "app/StyleInspector.h"
#include "editing/ClickEditing.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace lupora::testing {
namespace {

using document::Callout;
using document::Circle;
using document::Shape;
using editing::Field;

// Callout A: detail (100, 100) r 20, lens (300, 150) r 40 (× 2). Callout B: detail (500, 330)
// r 10, lens (420, 300) r 30. The photo is 600 x 400, shown at zoom 100.
void twoCallouts(ShownForm& shown) {
    // Positions in the tests double as picture pixels: at zoom 100 a press at (300, 150) is meant
    // for pixel (300, 150). Changing the zoom or the picture's size here would shift the presses,
    // drags and range texts that the tests write out as numbers.
    shown.openPicture(positionCoded(600, 400), 100);
    Callout a;
    // A Circle takes its radius first and its centre second. The magnification is nowhere stored
    // here; it follows from the two radii, 40 / 20 = 2 for A and 30 / 10 = 3 for B.
    a.detail = {20, {100, 100}};
    a.lens = {40, {300, 150}};
    Callout b;
    b.detail = {10, {500, 330}};
    b.lens = {30, {420, 300}};
    // The callouts are written straight into the work instead of being made by presses, so a test
    // reads its own starting step count afterwards and compares against that, not against zero.
    shown.doc.work.callouts = {a, b};
    shown.form->ui.actionGroup->setIndex(editing::kAdjustCircles);
    shown.form->resizeView();
}

app::CalloutInspector& inspector(ShownForm& shown) {
    return *shown.form->ui.inspector;
}

// Types as a user would: the old text is selected first, so that the new one replaces it instead
// of being inserted into it, and Return hands it in. Pending events are then run, so that the work
// and the panel can be read as soon as this returns.
void type(ShownForm& shown, Field field, const QString& text) {
    QLineEdit* edit = inspector(shown).field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

// Sends the key to the view, not to the window or a field of the panel, because the view is where
// a selected callout answers to arrows, Tab and Suppr. An int parameter lets callers pass the Qt
// constants directly.
void key(ShownForm& shown, int key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::keyClick(shown.form->ui.view, static_cast<Qt::Key>(key), keys);
    QApplication::processEvents();
}

// Undo gives back the work exactly as it was, redo the work as the change left it.
void expectOneStepUndoneExactly(ShownForm& shown, const document::Work& before, int steps) {
    // The caller must read the work and the step count just before its change, with nothing in
    // between that could add a step. The changed work is copied before undo overwrites it. As the
    // last act is a redo, the change is in force again on return, and a test can go on from it.
    const document::Work after = shown.doc.work;
    EXPECT_EQ(shown.form->history().stack().count(), steps + 1);
    shown.form->undo();
    EXPECT_EQ(shown.doc.work, before);
    shown.form->redo();
    EXPECT_EQ(shown.doc.work, after);
}

// Follows the panel through a selection's life: absent at first, shown by a press on a lens, gone
// after a press on bare photo, back by a press on a detail, and gone again once the action is no
// longer the adjusting one.
TEST(Inspector, ShowsOnlyWhileACalloutIsSelectedInTheAdjustingAction) {
    ShownForm shown;
    twoCallouts(shown);
    EXPECT_FALSE(inspector(shown).isVisible()) << "the window as it opens has no panel";
    pressView(*shown.form, 300, 150);
    ASSERT_TRUE(inspector(shown).isVisible());
    EXPECT_EQ(inspector(shown).field(Field::LensX)->text(), "300");
    EXPECT_EQ(inspector(shown).field(Field::DetailRadius)->text(), "20");
    EXPECT_EQ(inspector(shown).field(Field::Magnification)->text(), "2");
    // Callout A still has its default shape, for which a ratio of sides has no use. The field
    // opens up once the shape is a rectangle, as the test of shapes below checks.
    EXPECT_FALSE(inspector(shown).field(Field::Aspect)->isEnabled());
    EXPECT_TRUE(shown.form->ui.selectionLabel->isVisible());
    // The label beside the view writes the magnification with a comma and one decimal, while the
    // panel's field gives the same value as a bare 2.
    EXPECT_EQ(shown.form->ui.selectionLabel->text(), QString::fromUtf8("× 2,0"));

    pressView(*shown.form, 580, 20);
    EXPECT_FALSE(inspector(shown).isVisible()) << "a press beside every callout selects none";
    // This is the centre of B's detail, so either circle of a callout can select it, and the panel
    // then holds the numbers of the whole callout.
    pressView(*shown.form, 500, 330);
    EXPECT_EQ(inspector(shown).field(Field::DetailX)->text(), "500");
    shown.form->ui.actionGroup->setIndex(editing::kAddCircles);
    QApplication::processEvents();
    EXPECT_FALSE(inspector(shown).isVisible());
    EXPECT_FALSE(shown.form->ui.selectionLabel->isVisible());
}

// One accepted entry: the text typed into a field of callout A, the state of the lock, and the two
// circles A must have afterwards. Both circles are given in full, so a row also proves that the
// circle it doesn't mean to change stays put.
struct TypedCase {
    const char* name;
    Field field;
    const char* text;
    bool keep;  // "Garder le grossissement"
    Circle detail, lens;
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter.
// Without it a failure would list the raw bytes of the struct instead of the row's name.
void PrintTo(const TypedCase& row, std::ostream* os) {
    *os << row.name;
}

class TypedFields : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFields, ChangeTheSelectedCalloutAsOneStep) {
    const TypedCase& c = GetParam();
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 300, 150);
    // The lock outlives a window, as the lock's own test further down shows, so each row sets it
    // one way or the other rather than relying on what an earlier test left. It is set before the
    // work and the steps are read, which keeps it out of the comparison.
    inspector(shown).lock()->setChecked(c.keep);
    const document::Work before = shown.doc.work;
    const int steps = shown.form->history().stack().count();
    type(shown, c.field, QString::fromUtf8(c.text));
    // Checked first because a refusal explains the failures that would follow: its reason is
    // printed with the failed expectation.
    EXPECT_FALSE(inspector(shown).refusalLabel()->isVisible())
        << inspector(shown).refusalLabel()->text().toStdString();
    EXPECT_EQ(shown.doc.work.callouts[0].detail, c.detail);
    EXPECT_EQ(shown.doc.work.callouts[0].lens, c.lens);
    EXPECT_EQ(shown.doc.work.callouts[1], before.callouts[1]);
    expectOneStepUndoneExactly(shown, before, steps);
}

// With the lock off a radius changes alone: detail 25 leaves the lens at 40, and × 2 becomes ×
// 1.6. With it on the other radius follows at × 2: detail 25 gives lens 50, lens 70 gives detail
// 35. A typed magnification keeps the detail and sets the lens: 3.5 × 20 = 70 and 1.25 × 20 = 25.
// Spaces round a number are accepted, and so is a lens centred on row 0, though half of it lies
// off the photo.
INSTANTIATE_TEST_SUITE_P(
    Inspector, TypedFields,
    ::testing::Values(
        TypedCase{"detail_x", Field::DetailX, "120", false, {20, {120, 100}}, {40, {300, 150}}},
        TypedCase{"detail_y", Field::DetailY, " 90 ", false, {20, {100, 90}}, {40, {300, 150}}},
        TypedCase{
            "detail_radius", Field::DetailRadius, "25", false, {25, {100, 100}}, {40, {300, 150}}},
        TypedCase{"detail_radius_kept_magnification",
                  Field::DetailRadius,
                  "25",
                  true,
                  {25, {100, 100}},
                  {50, {300, 150}}},
        TypedCase{"lens_x", Field::LensX, "310", false, {20, {100, 100}}, {40, {310, 150}}},
        TypedCase{"lens_y", Field::LensY, "0", false, {20, {100, 100}}, {40, {300, 0}}},
        TypedCase{
            "lens_radius", Field::LensRadius, "70", false, {20, {100, 100}}, {70, {300, 150}}},
        TypedCase{"lens_radius_kept_magnification",
                  Field::LensRadius,
                  "70",
                  true,
                  {35, {100, 100}},
                  {70, {300, 150}}},
        TypedCase{"magnification_with_a_comma",
                  Field::Magnification,
                  "3,5",
                  false,
                  {20, {100, 100}},
                  {70, {300, 150}}},
        TypedCase{"magnification_with_a_point",
                  Field::Magnification,
                  "1.25",
                  false,
                  {20, {100, 100}},
                  {25, {300, 150}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One entry that must be turned down. Only a fragment of the reason is stored, the part that tells
// one refusal from another, so the rest of the sentence can be reworded without touching the rows.
struct RefusedCase {
    const char* name;
    Field field;
    const char* text;
    const char* saying;  // a part of the reason shown
};

void PrintTo(const RefusedCase& row, std::ostream* os) {
    *os << row.name;
}

class RefusedFields : public ::testing::TestWithParam<RefusedCase> {};

// Each row goes through two entries: the bad one, which must leave the work, the step count and
// the typed text alone, and then a good one, which must clear the message and reach the work.
TEST_P(RefusedFields, LeaveTheWorkAsItIsAndSayWhy) {
    const RefusedCase& c = GetParam();
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 300, 150);
    const document::Work before = shown.doc.work;
    const int steps = shown.form->history().stack().count();
    type(shown, c.field, QString::fromUtf8(c.text));
    EXPECT_EQ(shown.doc.work, before);
    EXPECT_EQ(shown.form->history().stack().count(), steps);
    QLabel* reason = inspector(shown).refusalLabel();
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().contains(QString::fromUtf8(c.saying)))
        << reason->text().toStdString();
    // The field refused carries the reason as its tooltip too, which ties the message to the place
    // where it arose.
    EXPECT_EQ(inspector(shown).field(c.field)->toolTip(), reason->text());
    EXPECT_EQ(inspector(shown).field(c.field)->text(), QString::fromUtf8(c.text))
        << "the text refused stays to be mended";
    // A good text then goes in, and the mark goes.
    type(shown, Field::DetailX, "110");
    // The good text goes into the detail's x whichever field was refused. In all rows but "words"
    // that is another field, so an accepted entry anywhere in the panel takes the message away.
    EXPECT_FALSE(reason->isVisible());
    EXPECT_EQ(shown.doc.work.callouts[0].detail.centre.x, 110);
}

// The limits come from the 600 x 400 photo and from callout A. Columns run from 0 to 599 and rows
// from 0 to 399, so 600 is the first x refused. A radius goes from 1 to the larger side, 600. The
// largest magnification is the one that brings the lens to that radius, 600 / 20 = 30; × 40 would
// need a radius of 800.
INSTANTIATE_TEST_SUITE_P(
    Inspector, RefusedFields,
    ::testing::Values(
        RefusedCase{"x_past_the_right_edge", Field::LensX, "600", "de 0 à 599"},
        RefusedCase{"negative_y", Field::DetailY, "-1", "de 0 à 399"},
        RefusedCase{"words", Field::DetailX, "cent", "nombre entier"},
        RefusedCase{"radius_zero", Field::DetailRadius, "0", "de 1 à 600"},
        RefusedCase{"radius_past_the_larger_side", Field::LensRadius, "601", "de 1 à 600"},
        RefusedCase{"magnification_below_one", Field::Magnification, "0,5", "1 ou plus"},
        RefusedCase{"magnification_off_the_picture", Field::Magnification, "40", "au plus × 30"},
        RefusedCase{"magnification_not_a_number", Field::Magnification, "x2", "comme 2,5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three changes are made in a row to the same callout, and each must be a separate step. The order
// matters for the second: the ratio can be typed only once the callout is a rectangle.
TEST(Inspector, ShapeSamplingAndRatioAreStepsOfTheirOwn) {
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 300, 150);
    QComboBox* shapes = inspector(shown).shapeList();
    document::Work before = shown.doc.work;
    int steps = shown.form->history().stack().count();
    // Setting the index from code doesn't send activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand. The cast relies on the list's entries standing in the
    // order of the enum's values.
    shapes->setCurrentIndex(static_cast<int>(Shape::Rectangle));
    emit shapes->activated(shapes->currentIndex());
    EXPECT_EQ(shown.doc.work.callouts[0].shape, Shape::Rectangle);
    EXPECT_TRUE(inspector(shown).field(Field::Aspect)->isEnabled());
    expectOneStepUndoneExactly(shown, before, steps);

    // The helper ended with a redo, so the rectangle is in place and becomes the starting point of
    // the next change. Reusing the older copy would make undo look as if it fell one step short.
    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    type(shown, Field::Aspect, "1,5");
    EXPECT_DOUBLE_EQ(shown.doc.work.callouts[0].aspect, 1.5);
    expectOneStepUndoneExactly(shown, before, steps);

    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    QComboBox* samplings = inspector(shown).samplingList();
    samplings->setCurrentIndex(static_cast<int>(document::Sampling::Nearest));
    emit samplings->activated(samplings->currentIndex());
    EXPECT_EQ(shown.doc.work.callouts[0].sampling, document::Sampling::Nearest);
    expectOneStepUndoneExactly(shown, before, steps);
    EXPECT_EQ(shown.form->history().stack().undoText(),
              QString::fromUtf8("changement d'échantillonnage"));
}

// A pixel of the view at zoom 100, as the screen shows it.
QRgb viewPixel(app::MainWindow& form, int x, int y) {
    // Runs pending events first, so that a repaint asked for by the last change has taken place
    // before the pixel is read.
    QApplication::processEvents();
    return onScreen(*form.ui.view).pixel(x, y);
}

// The callout's own look and the work's spotlight: each choice one step that undo takes back,
// drawn in the view; the colour dialog's colour kept, its Annuler changing nothing.
TEST(Inspector, OwnStyleAndSpotlightAreStepsDrawnInTheView) {
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 300, 150);
    app::StyleInspector& style = *inspector(shown).styleInspector();
    EXPECT_FALSE(style.isVisible()) << "folded as the window opens";
    inspector(shown).styleToggle()->click();
    ASSERT_TRUE(style.isVisible());
    // Index 0 and a pen of 0 both mean that the callout has no choice of its own. The colour
    // behind them is an empty optional, as the check on callout B below shows, and not a copy of
    // the work's colour.
    EXPECT_EQ(style.colourList()->currentIndex(), 0) << "the work's colour";
    EXPECT_EQ(style.penField()->value(), 0);

    // Stands for a user's pick: the index is set, then activated is sent by hand because setting
    // alone wouldn't send it. Events are run before the caller looks at the result.
    const auto choose = [](QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        QApplication::processEvents();
    };
    document::Work before = shown.doc.work;
    int steps = shown.form->history().stack().count();
    QComboBox* colours = style.colourList();
    choose(colours, colours->findText(QStringLiteral("clBlue")));
    EXPECT_EQ(shown.doc.work.callouts[0].style.colour, platform::rgbToColour(0, 0, 255));
    EXPECT_FALSE(shown.doc.work.callouts[1].style.colour.has_value());
    expectOneStepUndoneExactly(shown, before, steps);
    EXPECT_EQ(shown.form->history().stack().undoText(),
              QString::fromUtf8("changement de style de la loupe"));
    // Its outlines blue in the view, where the photo has no such pixel.
    QApplication::processEvents();
    const QImage view = onScreen(*shown.form->ui.view);
    // Counts pixels of exactly pure blue; blended ones at an edge don't count. The lens's outline
    // is about 2π × 40 = 251 pixels round and the detail's about 126, so a bound of 200 asks for a
    // real outline while leaving room for blended pixels.
    int blue = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            blue += view.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 200);

    // Two answers for two openings of the colour dialog, used in order: first a colour, then none,
    // which is what a cancelled dialog returns. The last entry of the list is the one that opens
    // it.
    shown.dialogs.colourAnswers = {platform::rgbToColour(0x12, 0x34, 0x56), std::nullopt};
    choose(colours, colours->count() - 1);
    EXPECT_EQ(shown.doc.work.callouts[0].style.colour, platform::rgbToColour(0x12, 0x34, 0x56));
    // A colour without a name in the list is shown by its hexadecimal digits, red first: 0x12,
    // 0x34, 0x56 reads #123456.
    EXPECT_EQ(colours->currentText(), QStringLiteral("#123456"));
    before = shown.doc.work;
    choose(colours, colours->count() - 1);
    EXPECT_EQ(shown.doc.work, before) << "Annuler in the colour dialog";

    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    // A spin box reports a new value even when code sets it, so no signal has to be sent by hand
    // here, unlike for the lists.
    style.penField()->setValue(6);
    EXPECT_EQ(shown.doc.work.callouts[0].style.penWidth, 6);
    expectOneStepUndoneExactly(shown, before, steps);
    choose(style.dashList(), static_cast<int>(document::Dash::Dotted));
    EXPECT_EQ(shown.doc.work.callouts[0].style.dash, document::Dash::Dotted);
    choose(style.haloList(), style.haloList()->findText(QStringLiteral("clWhite")));
    EXPECT_EQ(shown.doc.work.callouts[0].style.halo, platform::clWhite);
    style.shadowBox()->setChecked(true);
    EXPECT_TRUE(shown.doc.work.callouts[0].style.shadow);

    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    // This corner lies far outside all four circles, so the spotlight must darken it. Its colour
    // is read before the change because the photo's pixels differ from place to place and no fixed
    // value could be expected.
    const QRgb far = viewPixel(*shown.form, 20, 380);
    style.spotlightField()->setValue(50);
    EXPECT_EQ(shown.doc.work.spotlight.dimming, 50);
    expectOneStepUndoneExactly(shown, before, steps);
    EXPECT_EQ(shown.form->history().stack().undoText(),
              QString::fromUtf8("changement de pénombre"));
    const QRgb dimmed = viewPixel(*shown.form, 20, 380);
    // A dimming of 50 leaves half of each channel: a red of 100 should become 50. The tolerance of
    // 1 allows for an odd value, whose half has to be rounded.
    EXPECT_NEAR(qRed(dimmed), qRed(far) / 2.0, 1) << std::hex << far << " " << dimmed;
    EXPECT_NEAR(qGreen(dimmed), qGreen(far) / 2.0, 1);

    style.blurField()->setValue(3);
    // The blur joins the dimming set earlier instead of replacing it. The extra parentheses keep
    // the comma inside the braces from being taken for one between the macro's arguments.
    EXPECT_EQ(shown.doc.work.spotlight, (document::Spotlight{50, 3}));

    // Selecting the other callout shows its own look, the work's spotlight.
    pressView(*shown.form, 420, 300);
    // B was never given a look, so the colour list returns to the work's entry and the shadow is
    // off, although A has both. The spotlight's two fields keep their values because they belong
    // to the work and not to a callout.
    EXPECT_EQ(style.colourList()->currentIndex(), 0);
    EXPECT_FALSE(style.shadowBox()->isChecked());
    EXPECT_EQ(style.spotlightField()->value(), 50);
    EXPECT_EQ(style.blurField()->value(), 3);
}

// Two callouts, the second selected, its style unfolded.
app::StyleInspector& styleOfTheSecond(ShownForm& shown) {
    twoCallouts(shown);
    // This is the centre of the lens of callout A, at index 0 in the work, so A's look is the one
    // that the returned panel edits. The panel belongs to the window: the reference must not be
    // used after the ShownForm is gone.
    pressView(*shown.form, 300, 150);
    inspector(shown).styleToggle()->click();
    return *inspector(shown).styleInspector();
}

// The presets: the one chosen goes to the callouts made next, "Appliquer" and "À toutes" are a
// step each, and the selected callout's look is saved under a name, kept in the settings for the
// next window; a name of the program's own is refused.
TEST(Inspector, PresetsGoToNewCalloutsAndAreSavedUnderAName) {
    // Held by pointer so that the first window can be closed in the middle of the test, before the
    // second opens. The references taken from it below die with it.
    auto shown = std::make_unique<ShownForm>();
    app::StyleInspector& style = styleOfTheSecond(*shown);
    QComboBox* presets = style.presetList();
    ASSERT_EQ(presets->count(), 4) << "none, then the program's three";
    EXPECT_EQ(presets->currentIndex(), 0);
    EXPECT_FALSE(style.applyAllButton()->isEnabled());
    // Choosing a preset and applying it are two acts. The work and the steps are read after the
    // choice, so the single step counted below is the one made by the button.
    presets->setCurrentIndex(presets->findText(QStringLiteral("Photo")));
    emit presets->activated(presets->currentIndex());

    document::Work before = shown->doc.work;
    int steps = shown->form->history().stack().count();
    // One click changes both callouts and the work's spotlight, whose dimming goes to 40, and undo
    // must take back all of it at once.
    style.applyAllButton()->click();
    for (const Callout& callout : shown->doc.work.callouts) {
        EXPECT_EQ(callout.style.colour, platform::clWhite);
        EXPECT_TRUE(callout.style.shadow);
    }
    EXPECT_EQ(shown->doc.work.spotlight.dimming, 40);
    expectOneStepUndoneExactly(*shown, before, steps);
    EXPECT_EQ(shown->form->history().stack().undoText(),
              QString::fromUtf8("application d'un préréglage"));

    // Its look changed, then saved as "Mon style".
    style.penField()->setValue(9);
    // Each click on the save button uses up one answer. "Photo" belongs to the program, so the
    // first click ends in an error and saves nothing. The second name loses its outer spaces, is
    // added as the fifth entry and becomes the one chosen.
    shown->dialogs.textAnswers = {QStringLiteral("Photo"), QStringLiteral(" Mon style ")};
    style.savePresetButton()->click();
    ASSERT_EQ(shown->dialogs.errors.size(), 1);
    EXPECT_TRUE(shown->dialogs.errors[0].contains(QString::fromUtf8("préréglage du programme")));
    style.savePresetButton()->click();
    EXPECT_EQ(presets->count(), 5);
    EXPECT_EQ(presets->currentText(), QStringLiteral("Mon style"));

    // Callouts made by presses take it, in the step that makes them.
    shown->form->ui.actionGroup->setIndex(editing::kAddCircles);
    // The four presses together make a single callout, which takes the work from 2 to 3.
    for (const auto& [x, y] : {std::pair{50, 300}, {60, 300}, {200, 320}, {230, 320}}) {
        pressView(*shown->form, x, y);
    }
    ASSERT_EQ(shown->doc.work.callouts.size(), 3u);
    // The width of 9 was set by hand and the white came from "Photo": the saved preset holds the
    // callout's whole look, not just what was changed since the last preset. One undo then removes
    // the callout along with its style.
    EXPECT_EQ(shown->doc.work.callouts[2].style.penWidth, 9);
    EXPECT_EQ(shown->doc.work.callouts[2].style.colour, platform::clWhite);
    shown->form->undo();
    EXPECT_EQ(shown->doc.work.callouts.size(), 2u);

    // The next window offers it and has it chosen.
    shown.reset();
    ShownForm again;
    twoCallouts(again);
    pressView(*again.form, 300, 150);
    QComboBox* offered = inspector(again).styleInspector()->presetList();
    EXPECT_EQ(offered->count(), 5);
    EXPECT_EQ(offered->currentText(), QStringLiteral("Mon style"));
}

// A preset saved from a lettered callout carries its label's kind and corner: applied to all,
// it letters every callout in order at that corner.
TEST(Inspector, APresetSavedFromALabelledCalloutLabelsTheOthers) {
    // Builds the preset from B, the second callout, while A has no label. Applying it then has to
    // change A's label as well as its look, which shows that the label's settings travel with the
    // preset.
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 420, 300);
    app::CalloutInspector& panel = inspector(shown);
    const auto choose = [&](QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        QApplication::processEvents();
    };
    choose(panel.labelKindList(), static_cast<int>(document::LabelKind::Letter));
    choose(panel.labelPlaceList(), static_cast<int>(document::LabelPlace::TopRight));
    ASSERT_EQ(shown.doc.work.callouts[0].label, document::Label{});
    panel.styleToggle()->click();
    app::StyleInspector& style = *panel.styleInspector();
    shown.dialogs.textAnswers = {QStringLiteral("Lettres")};
    style.savePresetButton()->click();
    ASSERT_TRUE(shown.dialogs.errors.empty());
    ASSERT_EQ(style.presetList()->currentText(), QStringLiteral("Lettres"));
    style.applyAllButton()->click();
    // The letters follow the callouts' order in the work, not the order in which they were
    // labelled: B had its label first, yet A at index 0 takes "A" and B takes "B".
    EXPECT_EQ(shown.doc.work.labelText(0), QStringLiteral("A"));
    EXPECT_EQ(shown.doc.work.labelText(1), QStringLiteral("B"));
    EXPECT_EQ(shown.doc.work.callouts[0].label.place, document::LabelPlace::TopRight);
}

// "Supprimer…" deletes a preset of the user's once confirmed, from the list and the settings;
// the program's own cannot be deleted, and the callouts that took it keep their look.
TEST(Inspector, APresetOfTheUsersIsDeletedOnceConfirmed) {
    // The delete button is followed through its states: off with no preset chosen, off with one of
    // the program's, on with the user's own, and off again once that one is deleted and nothing is
    // chosen.
    auto shown = std::make_unique<ShownForm>();
    app::StyleInspector& style = styleOfTheSecond(*shown);
    QComboBox* presets = style.presetList();
    QPushButton* remove = style.deletePresetButton();
    EXPECT_FALSE(remove->isEnabled()) << "none chosen";
    presets->setCurrentIndex(presets->findText(QStringLiteral("Photo")));
    emit presets->activated(presets->currentIndex());
    EXPECT_FALSE(remove->isEnabled()) << "one of the program's";

    style.penField()->setValue(8);
    shown->dialogs.textAnswers = {QStringLiteral("Épais")};
    style.savePresetButton()->click();
    ASSERT_EQ(presets->currentText(), QString::fromUtf8("Épais"));
    // Counted with "Épais" already in the list, so a refusal must leave this number and a deletion
    // must bring it down by one, in this window and in the next.
    const int offered = presets->count();
    EXPECT_TRUE(remove->isEnabled());
    // Gives the preset to the callouts before it is deleted; otherwise there would be no look for
    // the deletion to spare.
    style.applyAllButton()->click();

    shown->dialogs.queueConfirm(false);
    remove->click();
    ASSERT_EQ(shown->dialogs.questions.size(), 1);
    EXPECT_EQ(shown->dialogs.questions[0],
              QString::fromUtf8("Supprimer le préréglage « Épais » ? Les loupes qui l'ont reçu "
                                "gardent leur style."));
    EXPECT_EQ(presets->count(), offered) << "Annuler keeps it";

    // Read after the preset was applied. Equality with this copy shows that deleting touches the
    // list alone, and the pen width of 8 shows that the look compared is the preset's.
    const document::Work before = shown->doc.work;
    shown->dialogs.queueConfirm(true);
    remove->click();
    EXPECT_EQ(presets->count(), offered - 1);
    EXPECT_EQ(presets->findText(QString::fromUtf8("Épais")), -1);
    EXPECT_EQ(presets->currentIndex(), 0) << "no longer chosen";
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(shown->doc.work == before) << "the callouts keep their look";
    EXPECT_EQ(shown->doc.work.callouts[0].style.penWidth, 8);

    shown.reset();
    ShownForm again;
    twoCallouts(again);
    pressView(*again.form, 300, 150);
    QComboBox* next = inspector(again).styleInspector()->presetList();
    EXPECT_EQ(next->count(), offered - 1);
    EXPECT_EQ(next->currentIndex(), 0);
}

// The label's kind, text, corner and "Aussi au détail" each make a step that undo takes back
// exactly; the view shows the label; a text too long is refused with its reason and changes
// nothing.
TEST(Inspector, TheLabelsKindTextCornerAndDetailAreStepsOfTheirOwn) {
    // Works on B, at index 1, and goes through kind, corner, detail and text in turn. The corner's
    // list can be used only after a kind is chosen, so the kind has to come first.
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 420, 300);
    app::CalloutInspector& panel = inspector(shown);
    EXPECT_FALSE(panel.labelPlaceList()->isEnabled()) << "no label, no corner to choose";
    // Taken before any label exists, to be compared with the view once there is one.
    const QImage unlabelled = shown.form->ui.view->grab().toImage();

    const auto choose = [&](QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
        QApplication::processEvents();
    };
    document::Work before = shown.doc.work;
    int steps = shown.form->history().stack().count();
    choose(panel.labelKindList(), static_cast<int>(document::LabelKind::Number));
    EXPECT_EQ(shown.doc.work.callouts[1].label.kind, document::LabelKind::Number);
    // The number is 1 although the callout is the second of the work: callouts without a label are
    // not counted.
    EXPECT_EQ(shown.doc.work.labelText(1), QStringLiteral("1"));
    EXPECT_TRUE(panel.labelPlaceList()->isEnabled());
    // The comparison gives an empty text for equal images, so anything else means that the view
    // was drawn differently.
    EXPECT_NE(firstDifference(shown.form->ui.view->grab().toImage(), unlabelled), QString())
        << "the view shows the label";
    expectOneStepUndoneExactly(shown, before, steps);
    EXPECT_EQ(shown.form->history().stack().undoText(),
              QString::fromUtf8("changement d'étiquette"));

    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    choose(panel.labelPlaceList(), static_cast<int>(document::LabelPlace::TopLeft));
    EXPECT_EQ(shown.doc.work.callouts[1].label.place, document::LabelPlace::TopLeft);
    expectOneStepUndoneExactly(shown, before, steps);

    before = shown.doc.work;
    steps = shown.form->history().stack().count();
    panel.labelAtDetailBox()->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown.doc.work.callouts[1].label.atDetail);
    expectOneStepUndoneExactly(shown, before, steps);

    before = shown.doc.work;
    // These readings serve both entries that follow. When the helper finds exactly one step more
    // at the end, it also proves that the refused text added none.
    steps = shown.form->history().stack().count();
    QLineEdit* text = panel.labelTextField();
    text->setFocus();
    // 41 characters, one more than a label may have, which tests the limit itself.
    QTest::keyClicks(text, QString(41, u'x'));
    QTest::keyClick(text, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(shown.doc.work, before) << "a text refused changes nothing";
    EXPECT_TRUE(panel.refusalLabel()->isVisible());
    EXPECT_EQ(panel.refusalLabel()->text(),
              QString::fromUtf8("Le texte de l'étiquette a 41 caractères : une étiquette en "
                                "tient 40 au plus, sur une ligne."));
    // The refused text is still in the field, so it has to be selected for the next one to replace
    // it.
    text->selectAll();
    QTest::keyClicks(text, QString::fromUtf8("Voir ici"));
    QTest::keyClick(text, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(panel.refusalLabel()->isVisible());
    // Typing a text also turns the label from a number into a text, and the list of kinds follows.
    // Kind and text change in the same step, so one undo brings the number back.
    EXPECT_EQ(shown.doc.work.callouts[1].label.kind, document::LabelKind::Text);
    EXPECT_EQ(shown.doc.work.labelText(1), QString::fromUtf8("Voir ici"));
    EXPECT_EQ(panel.labelKindList()->currentIndex(), static_cast<int>(document::LabelKind::Text));
    expectOneStepUndoneExactly(shown, before, steps);
}

// The inner block limits the life of the first window. It is closed at the block's end, so the
// second one can find the lock set only if the choice was stored.
TEST(Inspector, TheLockMakesADragOfEitherOutlineResizeTheOtherAndIsRemembered) {
    {
        ShownForm shown;
        twoCallouts(shown);
        pressView(*shown.form, 300, 150);
        inspector(shown).lock()->setChecked(true);
        const document::Work before = shown.doc.work;
        const int steps = shown.form->history().stack().count();
        // The lens's outline at its right, from radius 40 to 60: the detail goes from 20 to 30.
        dragInView(*shown.form, {340, 150}, {360, 150});
        EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{60, {300, 150}}));
        EXPECT_EQ(shown.doc.work.callouts[0].detail, (Circle{30, {100, 100}}));
        expectOneStepUndoneExactly(shown, before, steps);
        // And the detail's, from 30 to 25: the lens follows to 50.
        dragInView(*shown.form, {130, 100}, {125, 100});
        EXPECT_EQ(shown.doc.work.callouts[0].detail, (Circle{25, {100, 100}}));
        EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{50, {300, 150}}));
    }
    ShownForm again;
    EXPECT_TRUE(again.form->ui.inspector->lock()->isChecked()) << "the lock is a kept choice";
    // Switched off before the callouts are dragged, so the same drag as above now changes the lens
    // alone and leaves the detail at 20.
    again.form->ui.inspector->lock()->setChecked(false);
    twoCallouts(again);
    dragInView(*again.form, {340, 150}, {360, 150});
    EXPECT_EQ(again.doc.work.callouts[0].detail, (Circle{20, {100, 100}})) << "lock off";
}

// Shows that presses and drags follow the shape drawn and not the circle stored for it, whose
// radius serves as half the side of the square.
TEST(Inspector, ASquareIsTakenAtItsCornersAndResizedAlongItsSides) {
    ShownForm shown;
    twoCallouts(shown);
    shown.doc.work.callouts[0].shape = Shape::Square;
    // (335, 185) is inside the lens's square corner, outside its circle.
    pressView(*shown.form, 335, 185);
    ASSERT_TRUE(inspector(shown).isVisible());
    EXPECT_EQ(inspector(shown).field(Field::LensX)->text(), "300");
    // Its right side at x = 340 resized by a drag straight to the right, 12 rows below the
    // centre.
    dragInView(*shown.form, {340, 162}, {350, 162});
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{50, {300, 150}}));
}

// The keys act on the selected part: after a press on a detail the arrows move that circle alone,
// while a callout reached by Tab is selected whole and both its circles move.
TEST(Inspector, KeysSelectMoveAndDeleteTheSelectedCallout) {
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 100, 100);  // the detail of A
    ASSERT_EQ(shown.form->input().selection()->part, editing::Part::Detail);
    const document::Work before = shown.doc.work;
    const int steps = shown.form->history().stack().count();
    // An arrow moves by 1 pixel and by 10 with Shift, so the centre goes from (100, 100) to (102,
    // 110).
    key(shown, Qt::Key_Right);
    key(shown, Qt::Key_Right);
    key(shown, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(shown.doc.work.callouts[0].detail, (Circle{20, {102, 110}}));
    EXPECT_EQ(shown.doc.work.callouts[0].lens, before.callouts[0].lens);
    EXPECT_EQ(inspector(shown).field(Field::DetailY)->text(), "110") << "the panel follows";
    EXPECT_EQ(shown.form->history().stack().count(), steps + 1) << "moves in a row, one step";
    shown.form->undo();
    EXPECT_EQ(shown.doc.work, before);

    // Undo left the selection on callout 0, so Tab goes on to callout 1.
    key(shown, Qt::Key_Tab);
    ASSERT_EQ(shown.form->input().selection()->callout, 1u);
    EXPECT_EQ(shown.form->input().selection()->part, editing::Part::Both);
    key(shown, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(shown.doc.work.callouts[1].detail.centre, (document::Point{490, 330}));
    EXPECT_EQ(shown.doc.work.callouts[1].lens.centre, (document::Point{410, 300}));
    key(shown, Qt::Key_Tab);
    EXPECT_EQ(shown.form->input().selection()->callout, 0u) << "round the end";
    // Qt delivers Shift+Tab as Key_Backtab with Shift held, so that is what is sent. It goes back
    // from callout 0 to the last one, round the other end.
    key(shown, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(shown.form->input().selection()->callout, 1u);

    // Suppr asks as the press in "Supprimer des cercles" does; Annuler spares the callout, OK
    // removes it.
    key(shown, Qt::Key_Delete);
    EXPECT_EQ(shown.dialogs.questions.back(), QString::fromUtf8("Supprimer ces cercles ?"));
    EXPECT_EQ(shown.doc.work.callouts.size(), 2u);
    shown.dialogs.queueConfirm(true);
    // Copied after B was moved by the arrows, so undoing the deletion must bring B back where it
    // stood then, not where it began.
    const document::Work kept = shown.doc.work;
    key(shown, Qt::Key_Delete);
    ASSERT_EQ(shown.doc.work.callouts.size(), 1u);
    EXPECT_FALSE(inspector(shown).isVisible());
    shown.form->undo();
    EXPECT_EQ(shown.doc.work, kept);
}

// The warning concerns a detail partly off the photo. Such a position is accepted, since the range
// of x holds for the centre alone, and the label merely says so.
TEST(Inspector, SaysWhenTheDetailReachesPastThePhotosEdge) {
    ShownForm shown;
    twoCallouts(shown);
    pressView(*shown.form, 100, 100);
    EXPECT_FALSE(inspector(shown).edgeLabel()->isVisible());
    // A detail of radius 20 covers 19 pixels on each side of its centre. At x = 10 it would start
    // at pixel -9, while at 19 it starts at pixel 0, the smallest x that raises no warning on this
    // side.
    type(shown, Field::DetailX, "10");
    EXPECT_TRUE(inspector(shown).edgeLabel()->isVisible());
    type(shown, Field::DetailX, "19");
    EXPECT_FALSE(inspector(shown).edgeLabel()->isVisible()) << "pixels 0 to 38: on the photo";
}

}  // namespace
}  // namespace lupora::testing
