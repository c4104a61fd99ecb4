// The zoom beyond the slider's range: the steps of the keys and the wheel, the field beside the
// slider and its list, fitting the photo to the window, and the slider showing its nearest end.

#include "FormFixture.h"
#include "app/ViewGeometry.h"
#include "platform/Canvas.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lupora::testing {
namespace {

// Sends the key with Ctrl to the window itself, so the zoom shortcuts are tested whichever control
// has the focus.
void keys(ShownForm& shown, Qt::Key key) {
    QTest::keyClick(shown.form.get(), key, Qt::ControlModifier);
}

// The window's zoom is asked directly because the slider cannot show values outside 15 to 100.
int zoomOf(ShownForm& shown) {
    return shown.form->zoom().zoom();
}

// The zoom, the slider, the field and the view agree, for a picture `width` pixels wide.
void expectZoom(ShownForm& shown, int zoom, int width) {
    const app::MainWindowControls& ui = shown.form->ui;
    EXPECT_EQ(zoomOf(shown), zoom);
    // Outside its range the slider rests on the nearest end: a zoom of 1600 shows as 100, a zoom
    // of 5 as 15.
    EXPECT_EQ(ui.zoomSlider->value(), std::clamp(zoom, 15, 100)) << "at " << zoom;
    // The space before the percent sign is a non-breaking one, so a plain space would not compare
    // equal.
    EXPECT_EQ(ui.zoomField->text(), QStringLiteral("%1\u00a0%").arg(zoom));
    EXPECT_EQ(ui.view->deviceWidth(), app::viewExtent(zoom, width)) << "at " << zoom;
}

// One step from a zoom, up or down, and the zoom it must reach, all in percent.
struct StepCase {
    const char* name;
    int from;
    bool up;
    int to;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomStepTest : public ::testing::TestWithParam<StepCase> {};

// Up to 100 a step adds or takes 5 without aligning to multiples of five, so 7 goes to 12, and it
// stops at 100 on the way up, so 97 gives 100. Above 100 it moves to the next of 100, 200, 400,
// 800 and 1600 in its direction: 150 goes up to 200, and 300 comes down to 200. Stepping down ends
// at 15, but a zoom already below that stays put instead of rising to 15.
TEST_P(ZoomStepTest, ByFivesOnTheSliderThenThroughTheDoublings) {
    EXPECT_EQ(app::steppedZoom(GetParam().from, GetParam().up), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Steps, ZoomStepTest,
                         ::testing::Values(StepCase{"up_by_five", 35, true, 40},
                                           StepCase{"up_to_100", 97, true, 100},
                                           StepCase{"up_from_100", 100, true, 200},
                                           StepCase{"up_from_between_steps", 150, true, 200},
                                           StepCase{"up_to_1600", 800, true, 1600},
                                           StepCase{"up_at_1600_stays", 1600, true, 1600},
                                           StepCase{"up_from_below_the_slider", 7, true, 12},
                                           StepCase{"down_from_1600", 1600, false, 800},
                                           StepCase{"down_to_100", 200, false, 100},
                                           StepCase{"down_from_between_steps", 300, false, 200},
                                           StepCase{"down_from_just_above_100", 101, false, 100},
                                           StepCase{"down_by_five", 100, false, 95},
                                           StepCase{"down_to_15", 17, false, 15},
                                           StepCase{"down_at_15_stays", 15, false, 15},
                                           StepCase{"down_below_the_slider_stays", 7, false, 7}),
                         RowName());

TEST(ViewerZoom, KeysAndWheelGoBeyond100AndTheSliderShowsItsNearestEnd) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 100);
    keys(shown, Qt::Key_Plus);
    expectZoom(shown, 200, 400);
    // The four presses give 400, 800, 1600 and 1600 again: the last one checks that the upper
    // limit holds.
    for (int i = 0; i < 4; ++i) {
        keys(shown, Qt::Key_Plus);
    }
    expectZoom(shown, 1600, 400);

    // Ctrl+wheel over the view keeps the picture point under the pointer where it was.
    QWidget& viewport = *shown.form->ui.scrollArea->viewport();
    // At 1600 the view is 6400 by 4800, so it can scroll this far and the point under the pointer
    // lies well inside the picture.
    shown.form->ui.scrollArea->horizontalScrollBar()->setValue(2000);
    shown.form->ui.scrollArea->verticalScrollBar()->setValue(1500);
    const QPoint pointer(150, 120);
    // The view's position is minus the scroll offset, so subtracting it turns the pointer into
    // view coordinates, and dividing by the zoom factor gives picture coordinates. Here that is
    // (2150, 1620) / 16, about (134.4, 101.3).
    const auto pictureUnder = [&] {
        return QPointF(pointer - shown.form->ui.view->pos()) / (zoomOf(shown) / 100.0);
    };
    const QPointF before = pictureUnder();
    // An angle delta of -120 is one notch towards the user, hence one step down from 1600. It goes
    // to the viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(pointer, viewport.mapToGlobal(pointer), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewport, &wheel);
    expectZoom(shown, 800, 400);
    // Scroll bars hold whole pixels, so the point may shift slightly; the tolerance is half a
    // picture pixel. Keeping x at 134.375 at zoom 800 means scrolling to 1075 - 150 = 925.
    EXPECT_NEAR(pictureUnder().x(), before.x(), 0.5);
    EXPECT_NEAR(pictureUnder().y(), before.y(), 0.5);

    keys(shown, Qt::Key_0);
    expectZoom(shown, 100, 400);
    // Down from 100 the steps are fives again, not halvings.
    keys(shown, Qt::Key_Minus);
    expectZoom(shown, 95, 400);
}

TEST(ViewerZoom, TheSliderSetsTheZoomAgainFromItsEnd) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 100);
    shown.form->zoom().zoomTo(400, QPoint());
    QSlider& slider = *shown.form->ui.zoomSlider;
    // Taken and let go where it shows the zoom's nearest end: the zoom is that end.
    slider.setSliderDown(true);
    // The slider reads 100 before and after, so no value change is signalled; taking and releasing
    // the handle must itself count as choosing that zoom.
    slider.setSliderDown(false);
    expectZoom(shown, 100, 400);
    shown.form->zoom().zoomTo(5, QPoint());
    expectZoom(shown, 5, 400);
    // With the zoom at 5 the slider rests on 15, so 50 is a real change of value and arrives by
    // the ordinary signal.
    slider.setValue(50);
    expectZoom(shown, 50, 400);
}

struct TypedZoom {
    const char* name;
    const char* typed;
    int zoom;  // what the zoom is then, from 35
};

void PrintTo(const TypedZoom& c, std::ostream* os) {
    *os << c.name;
}

class ZoomFieldTest : public ::testing::TestWithParam<TypedZoom> {};

// Refused text must vanish as well: expectZoom compares the field's text, so after "1601" the
// field has to read 35 % again.
TEST_P(ZoomFieldTest, TakesAWholeZoomFrom5To1600AndPutsAnyOtherTextBack) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 35);
    QLineEdit& edit = *shown.form->ui.zoomField->lineEdit();
    edit.setFocus();
    edit.selectAll();
    // The selected text is removed first, so that the typed characters are the field's whole
    // content.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(zoomOf(shown), 35) << "nothing happens while typing";
    QTest::keyClick(&edit, Qt::Key_Return);
    expectZoom(shown, GetParam().zoom, 400);
    // The parser is also checked on its own: it returns no value for refused text, and
    // value_or(35) turns that into the zoom the window keeps.
    EXPECT_EQ(app::ZoomField::zoomOf(QString::fromUtf8(GetParam().typed)).value_or(35),
              GetParam().zoom);
}

// Both limits are tested from each side: 5 and 1600 are taken, 4 and 1601 are not. The longest
// number does not fit a 32-bit int and must be refused, not wrapped into range. A decimal is
// refused too, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Typed, ZoomFieldTest,
    ::testing::Values(TypedZoom{"digits", "250", 250}, TypedZoom{"with_its_sign", "250 %", 250},
                      TypedZoom{"sign_without_space", "250%", 250},
                      TypedZoom{"non_breaking_space", "250\u00a0%", 250},
                      TypedZoom{"least", "5", 5}, TypedZoom{"most", "1600", 1600},
                      TypedZoom{"below_the_slider", " 8 ", 8}, TypedZoom{"too_small", "4", 35},
                      TypedZoom{"too_large", "1601", 35},
                      TypedZoom{"far_too_large", "99999999999", 35},
                      TypedZoom{"negative", "-50", 35}, TypedZoom{"decimal", "12,5", 35},
                      TypedZoom{"words", "beaucoup", 35}, TypedZoom{"empty", "", 35},
                      TypedZoom{"sign_alone", "%", 35}),
    RowName());

TEST(ViewerZoom, TheFieldsListFitsTheWindowGivesTheActualSizeAndTheUsualZooms) {
    ShownForm shown;
    shown.openPicture(positionCoded(3000, 2000), 35);
    app::ZoomField& field = *shown.form->ui.zoomField;
    EXPECT_EQ(field.itemText(0), QStringLiteral("Ajuster à la fenêtre (Ctrl+9)"));
    EXPECT_EQ(field.itemText(1), QStringLiteral("Taille réelle (Ctrl+0)"));
    // activated is the signal a combo box emits when the user picks an entry; emitting it here
    // stands for that choice without opening the list.
    emit field.activated(1);
    expectZoom(shown, 100, 3000);
    // The entry is looked up with its non-breaking space; with a plain one findText would return
    // -1.
    emit field.activated(field.findText(QStringLiteral("400\u00a0%")));
    expectZoom(shown, 400, 3000);
    emit field.activated(0);
    // The fitted zoom depends on the window's size, so only its bound is checked: a photo of 3000
    // by 2000 has to shrink.
    EXPECT_LT(zoomOf(shown), 100);
    EXPECT_EQ(field.text(), QStringLiteral("%1\u00a0%").arg(zoomOf(shown)));
}

// In the field the arrows step the zoom as Ctrl+plus and Ctrl+minus do; the wheel over it,
// which would run through the list's entries, changes nothing.
TEST(ViewerZoom, TheFieldsArrowsStepTheZoomAndItsWheelDoesNothing) {
    ShownForm shown;
    shown.openPicture(positionCoded(400, 300), 100);
    app::ZoomField& field = *shown.form->ui.zoomField;
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Up);
    expectZoom(shown, 200, 400);
    // The first press goes from 200 back to 100, the second from 100 to 95, so the arrows cross
    // from doublings to fives.
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    expectZoom(shown, 95, 400);
    const QPoint middle = field.rect().center();
    // A notch each way and a double notch, all without Ctrl; the zoom must still be 95 after the
    // three of them.
    for (const int turn : {120, -120, 240}) {
        QWheelEvent wheel(middle, field.mapToGlobal(middle), QPoint(), QPoint(0, turn),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
    }
    expectZoom(shown, 95, 400);
}

struct FitCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTest : public ::testing::TestWithParam<FitCase> {};

// Ctrl+9 from far in and scrolled: the largest whole zoom at which the whole photo shows in
// the scrolled area, which needs no scroll bar and shows the photo from its corner; Ctrl+0 then
// gives 100 again.
TEST_P(FitTest, CtrlNineShowsTheWholePhotoAtTheLargestZoomThatFits) {
    ShownForm shown;
    const FitCase& c = GetParam();
    shown.openPicture(positionCoded(c.width, c.height), 100);
    // Zoomed in and scrolled to the middle, the window has an offset that the fit must undo.
    shown.form->zoom().zoomTo(800, QPoint(0, 0));
    QScrollArea& box = *shown.form->ui.scrollArea;
    box.horizontalScrollBar()->setValue(box.horizontalScrollBar()->maximum() / 2);
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum() / 2);
    keys(shown, Qt::Key_9);
    // The scroll bars go away through layout events, and the viewport grows by their space; its
    // size is only meaningful after that.
    QApplication::processEvents();
    const int zoom = zoomOf(shown);
    const QSize room = box.viewport()->size();
    EXPECT_LE(app::viewExtent(zoom, c.width), room.width());
    EXPECT_LE(app::viewExtent(zoom, c.height), room.height());
    // At the upper limit no larger zoom exists to compare with. Below it, one percent more must
    // overflow at least one side.
    if (zoom < 1600) {
        EXPECT_TRUE(app::viewExtent(zoom + 1, c.width) > room.width() ||
                    app::viewExtent(zoom + 1, c.height) > room.height())
            << "zoom " << zoom << " is not the largest that fits";
    }
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(shown.form->ui.view->pos(), QPoint(0, 0));
    // What the screen shows: the photo's first and last rows and columns are all there.
    const QImage shot = onScreen(*box.viewport());
    const QSize shownSize(shown.form->ui.view->deviceWidth(), shown.form->ui.view->deviceHeight());
    // Stops the test before the corner checks if the view exceeds the screenshot, since they would
    // read pixels outside it.
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(QRect(QPoint(0, 0), shownSize)));
    const QImage picture = positionCoded(c.width, c.height);
    // Gives the colour a view pixel should have by mapping it back to its nearest picture pixel,
    // each axis on its own.
    const auto source = [&](QPoint at) {
        return picture.pixel(
            static_cast<int>(platform::nearestSourceIndex(at.x(), shownSize.width(), c.width)),
            static_cast<int>(platform::nearestSourceIndex(at.y(), shownSize.height(), c.height)));
    };
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(shownSize.width() - 1, 0), QPoint(0, shownSize.height() - 1),
          QPoint(shownSize.width() - 1, shownSize.height() - 1)}) {
        EXPECT_EQ(shot.pixel(corner), source(corner)) << corner.x() << "," << corner.y();
    }
    keys(shown, Qt::Key_0);
    expectZoom(shown, 100, c.width);
}

// Wide and tall photos make different sides the limit. The tiny one is only 320 by 240 at 1600, so
// the zoom limit can stop it before the window does.
INSTANTIATE_TEST_SUITE_P(Photos, FitTest,
                         ::testing::Values(FitCase{"wide_photo", 6000, 4000},
                                           FitCase{"tall_photo", 1000, 4000},
                                           FitCase{"small_photo", 300, 200},
                                           FitCase{"tiny_photo_stops_at_1600", 20, 15}),
                         RowName());

// An empty picture would fit at every zoom, so a plain search for the largest fit would run up to
// 1600; the zoom must stay at its starting 35.
TEST(ViewerZoom, FitWithoutAPhotoChangesNothing) {
    ShownForm shown;
    keys(shown, Qt::Key_9);
    EXPECT_EQ(zoomOf(shown), 35);
}

// The zoom is the window's for this run, as it has always been: a new window starts at 35.
TEST(ViewerZoom, EveryWindowStartsAtZoom35) {
    {
        // The inner block destroys this window before the next is built, so a zoom kept at closing
        // would show up in the second one.
        ShownForm first;
        first.openPicture(positionCoded(40, 30), 100);
        first.form->zoom().zoomTo(400, QPoint());
    }
    ShownForm next;
    EXPECT_EQ(zoomOf(next), 35);
    EXPECT_EQ(next.form->ui.zoomField->text(), QStringLiteral("35\u00a0%"));
}

}  // namespace
}  // namespace lupora::testing
