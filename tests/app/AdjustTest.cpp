// "Déplacer ou agrandir les cercles" through the real window: drags that move and resize each
// circle and the whole pair land on the picture pixels expected, at zoom 100 and 35.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "support/Pixels.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <ostream>

namespace lupora::testing {
namespace {

using document::Callout;
using document::Circle;

// Pair A: small (100, 100) r 30, big (300, 150) r 60. Pair B, drawn over A: small (500, 330)
// r 20, big (380, 120) r 40, whose big circle overlaps A's around (350, 130).
void twoPairs(ShownForm& shown, int zoom) {
    // At zoom 100 a device pixel of the view is a picture pixel; at 35 the position is divided by
    // 0.35 and rounded, so device 45 gives 128.57, picture 129.
    shown.openPicture(positionCoded(600, 400), zoom);
    Callout a;
    // A Circle takes its radius first, then its centre.
    a.detail = {30, {100, 100}};
    a.lens = {60, {300, 150}};
    Callout b;
    b.detail = {20, {500, 330}};
    b.lens = {40, {380, 120}};
    // The pairs go straight into the document, without a command, so the undo stack stays empty;
    // the tests that expect 0 steps rely on it. Their order is the drawing order, B last and so on
    // top.
    shown.doc.work.callouts = {a, b};
    // Index 3 is the fourth action, the only one in which a press takes hold of a circle.
    shown.form->ui.actionGroup->setIndex(3);
}

// One drag and its outcome. The two ends are in device pixels of the view, but the expected
// circles are in picture pixels, so at zoom 35 the numbers of a row cannot be compared directly.
struct DragCase {
    const char* name;
    int zoom;
    QPoint from, to;  // device pixels of the view
    bool wholePair;
    std::size_t pair;  // the pair that moves
    // Both circles of the moved pair after the release, including the one the drag should leave
    // alone.
    Circle small, big;
};

// GoogleTest finds this by the namespace of DragCase and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const DragCase& row, std::ostream* os) {
    *os << row.name;
}

class Drags : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drags, LandOnThePixelsExpectedAsOneStep) {
    const DragCase& c = GetParam();
    ShownForm shown;
    twoPairs(shown, c.zoom);
    // A copy, since the drag changes the document's own list.
    const std::vector<Callout> before = shown.doc.work.callouts;
    const int steps = shown.form->history().stack().count();
    // Shift, the Maj key of the interface, makes the drag move both circles wherever it takes
    // hold.
    dragInView(*shown.form, c.from, c.to, c.wholePair ? Qt::ShiftModifier : Qt::NoModifier);
    // Fatal, because the loop below indexes two pairs.
    ASSERT_EQ(shown.doc.work.callouts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Callout& pair = shown.doc.work.callouts[i];
        if (i == c.pair) {
            EXPECT_EQ(pair.detail, c.small);
            EXPECT_EQ(pair.lens, c.big);
        } else {
            // The other pair must not move, even where its circle lies under the press.
            EXPECT_EQ(pair.detail, before[i].detail) << "pair " << i;
            EXPECT_EQ(pair.lens, before[i].lens) << "pair " << i;
        }
        EXPECT_EQ(pair.picture, before[i].picture) << "the picture goes with its pair";
    }
    // The whole drag adds a single undo step, whatever the number of moves.
    EXPECT_EQ(shown.form->history().stack().count(), steps + 1);
    // The label belongs to the drag in progress and is hidden again after the release, for a
    // resize too.
    EXPECT_FALSE(shown.form->ui.magnificationLabel->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Adjust, Drags,
    ::testing::Values(
        DragCase{"move_small_z100",
                 100,
                 {100, 100},
                 {117, 93},
                 false,
                 0,
                 {30, {117, 93}},
                 {60, {300, 150}}},
        DragCase{"move_big_z100",
                 100,
                 {300, 150},
                 {280, 190},
                 false,
                 0,
                 {30, {100, 100}},
                 {60, {280, 190}}},
        DragCase{"resize_small_outward_z100",
                 100,
                 {130, 100},
                 {140, 100},
                 false,
                 0,
                 {40, {100, 100}},
                 {60, {300, 150}}},
        DragCase{"resize_big_inward_z100",
                 100,
                 {300, 210},
                 {300, 200},
                 false,
                 0,
                 {30, {100, 100}},
                 {50, {300, 150}}},
        DragCase{"whole_pair_with_maj_z100",
                 100,
                 {100, 100},
                 {90, 120},
                 true,
                 0,
                 {30, {90, 120}},
                 {60, {290, 170}}},
        DragCase{"the_pair_on_top_is_taken",
                 100,
                 {350, 130},
                 {360, 140},
                 false,
                 1,
                 {20, {500, 330}},
                 {40, {390, 130}}},
        DragCase{"a_centre_stays_on_the_picture",
                 100,
                 {100, 100},
                 {-50, 500},
                 false,
                 0,
                 {30, {0, 399}},
                 {60, {300, 150}}},
        // At zoom 35, device (105, 52) is picture (300, 149) and (112, 60) is (320, 171).
        DragCase{
            "move_big_z35", 35, {105, 52}, {112, 60}, false, 0, {30, {100, 100}}, {60, {320, 172}}},
        // Device (45, 35) is picture (129, 100), 29 from the centre; (50, 35) is (143, 100).
        DragCase{"resize_small_z35",
                 35,
                 {45, 35},
                 {50, 35},
                 false,
                 0,
                 {44, {100, 100}},
                 {60, {300, 150}}},
        // Device (36, 34) is picture (103, 97), inside the small circle; (41, 30) is (117, 86).
        DragCase{
            "move_small_z35", 35, {36, 34}, {41, 30}, false, 0, {30, {114, 89}}, {60, {300, 150}}},
        // Device (105, 73) is picture (300, 209), 59 from the big centre; (115, 78) is
        // (329, 223), 78.55 from it: the radius becomes 60 + 78.55 - 59, rounded.
        DragCase{"resize_big_z35",
                 35,
                 {105, 73},
                 {115, 78},
                 false,
                 0,
                 {30, {100, 100}},
                 {80, {300, 150}}},
        // Device (35, 35) is the small centre (100, 100); (31, 42) is (89, 120).
        DragCase{
            "whole_pair_z35", 35, {35, 35}, {31, 42}, true, 0, {30, {89, 120}}, {60, {289, 170}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Adjust, APressWithoutMovementOrOutsideEveryCircleChangesNothing) {
    ShownForm shown;
    twoPairs(shown, 100);
    const std::vector<Callout> before = shown.doc.work.callouts;
    // A press and release at one point inside A's big circle: no movement, so no undo step.
    dragInView(*shown.form, {300, 150}, {300, 150});
    dragInView(*shown.form, {550, 30}, {580, 60});
    ASSERT_EQ(shown.doc.work.callouts.size(), 2u);
    EXPECT_EQ(shown.doc.work.callouts[0].lens, before[0].lens);
    EXPECT_EQ(shown.form->history().stack().count(), 0);
    // In this action a press outside the circles does not begin the entry of a new pair either.
    EXPECT_EQ(shown.doc.entry.step, document::kSmallCentre) << "no entry step either";
}

TEST(Adjust, TheMagnificationShowsWhileDraggingAndEscapeGivesThePairBack) {
    ShownForm shown;
    twoPairs(shown, 100);
    app::MainWindow& form = *shown.form;
    // (300, 210) is 60 below the big centre, right on its outline, so this starts a resize.
    sendToView(form, 300, 210, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // As Qt reports a move: no button caused it, but the left one is still held.
    sendToView(form, 300, 240, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    // The document's circle follows the pointer before the release: 240 is 90 below the centre.
    EXPECT_EQ(shown.doc.work.callouts[0].lens.radius, 90);
    EXPECT_TRUE(form.ui.magnificationLabel->isVisible());
    // The magnification is the big radius over the small one, 90 / 30, written with a decimal
    // comma.
    EXPECT_EQ(form.ui.magnificationLabel->text(), QStringLiteral("× 3,0"));
    sendToView(form, 300, 225, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    // 75 / 30, so the label is refreshed at each of these moves.
    EXPECT_EQ(form.ui.magnificationLabel->text(), QStringLiteral("× 2,5"));

    QTest::keyClick(&form, Qt::Key_Escape);
    // The parentheses keep the commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{60, {300, 150}}));
    EXPECT_FALSE(form.ui.magnificationLabel->isVisible());
    // The button is still down after Escape; its release must neither resume the cancelled drag
    // nor record a step.
    sendToView(form, 300, 225, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{60, {300, 150}}));
    EXPECT_EQ(form.history().stack().count(), 0);
}

// Maj as the window system reports it: with the state of the keys before the event, which Qt
// turns into the state after it.
void shiftKey(QWidget& focus, bool down) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                    down ? Qt::NoModifier : Qt::ShiftModifier);
    // Delivered before the call returns and not owned by Qt, so the event can live on the stack.
    QApplication::sendEvent(&focus, &event);
}

TEST(Adjust, ThePointerSaysWhatADragWouldDo) {
    ShownForm shown;
    twoPairs(shown, 100);
    // Moves the pointer with no button held, then reads the cursor the view has chosen.
    const auto shapeAt = [&](int x, int y) {
        moveOverView(*shown.form, x, y);
        return shown.form->ui.view->cursor().shape();
    };
    EXPECT_EQ(shapeAt(100, 100), Qt::SizeAllCursor);
    // On the outline the cursor follows the direction from the centre: right of it is horizontal,
    // below it vertical.
    EXPECT_EQ(shapeAt(130, 100), Qt::SizeHorCursor);
    EXPECT_EQ(shapeAt(100, 130), Qt::SizeVerCursor);
    // 42 right and 42 down is 59.4 from the centre, near enough to the outline of radius 60, on
    // the diagonal towards the lower right.
    EXPECT_EQ(shapeAt(300 + 42, 150 + 42), Qt::SizeFDiagCursor);
    EXPECT_EQ(shapeAt(550, 30), Qt::ArrowCursor);

    // Maj alone, the mouse still: the pointer says at once that a drag moves the whole pair,
    // whichever control the key reaches first.
    const auto shape = [&] { return shown.form->ui.view->cursor().shape(); };
    EXPECT_EQ(shapeAt(130, 100), Qt::SizeHorCursor);
    shiftKey(*shown.form->ui.view, true);
    EXPECT_EQ(shape(), Qt::SizeAllCursor) << "Maj pressed over an outline";
    shiftKey(*shown.form->ui.view, false);
    EXPECT_EQ(shape(), Qt::SizeHorCursor) << "Maj let go";
    EXPECT_EQ(shapeAt(300 + 42, 150 + 42), Qt::SizeFDiagCursor);
    // The key goes to a field outside the view, which must not keep the view's cursor from
    // changing.
    shiftKey(*shown.form->ui.penWidthField, true);
    EXPECT_EQ(shape(), Qt::SizeAllCursor) << "Maj with the focus in the pen width";
    shiftKey(*shown.form->ui.penWidthField, false);
    EXPECT_EQ(shape(), Qt::SizeFDiagCursor);
    // Once the pointer has left, Maj must not bring back the cursor of the last position.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shown.form->ui.view, &leave);
    shiftKey(*shown.form->ui.view, true);
    EXPECT_EQ(shape(), Qt::ArrowCursor) << "the pointer left the view";
    shiftKey(*shown.form->ui.view, false);
    shown.form->ui.actionGroup->setIndex(0);
    EXPECT_EQ(shapeAt(100, 100), Qt::ArrowCursor) << "only the fourth action drags";
}

TEST(Adjust, AnotherActionTakesNoDrag) {
    ShownForm shown;
    twoPairs(shown, 100);
    shown.form->ui.actionGroup->setIndex(0);
    dragInView(*shown.form, {300, 150}, {320, 170});
    EXPECT_EQ(shown.doc.work.callouts[0].lens, (Circle{60, {300, 150}}));
    // In the first action the same press is taken as the small circle's centre, so the entry moves
    // on to its radius and the existing circle under it stays put.
    EXPECT_EQ(shown.doc.entry.step, document::kSmallRadius) << "the press was an entry step";
}

}  // namespace
}  // namespace lupora::testing
