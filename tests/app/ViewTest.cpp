/*
 * Checks the picture view inside the main window: how it is sized, what makes it repaint, and what
 * a paint leaves behind in the step caption, the pen and the error dialogs. The window tests build
 * a ShownForm, change its document or its controls, and then read widget sizes, count paints or
 * look at the pixels on screen. Fields written straight into the document need a resizeView, a
 * paintNow or a control change after them before the view is checked. A paint that throws reaches
 * the recorded dialogs only once events are processed.
 */
#include "FormFixture.h"
#include "app/StepCaption.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace lupora::testing {
namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Picture size in pixels, zoom in percent, and the view size expected from them in device pixels.
struct ZoomCase {
    const char* name;
    int pictureWidth;
    int pictureHeight;
    int zoom;
    int viewWidth;
    int viewHeight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ZoomCase; failures then print the case's name instead of its raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomTest, ViewTakesThePictureSizeTimesTheZoomRoundedHalvesToEven) {
    ShownForm shown;
    const ZoomCase& c = GetParam();
    shown.doc.work.background = QImage(c.pictureWidth, c.pictureHeight, QImage::Format_RGB32);
    shown.form->ui.zoomSlider->setValue(c.zoom);
    // QSlider emits nothing when set to the value it already has, as in the case at 35, the zoom
    // of a new window, so the sizing is asked for explicitly.
    shown.form->resizeView();
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), c.viewWidth);
    EXPECT_EQ(shown.form->ui.view->deviceHeight(), c.viewHeight);
    EXPECT_EQ(shown.form->ui.view->size(), QSize(c.viewWidth, c.viewHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomTest,
    ::testing::Values(ZoomCase{"photo_at_35", 4000, 3000, 35, 1400, 1050},
                      ZoomCase{"photo_at_100", 4000, 3000, 100, 4000, 3000},
                      ZoomCase{"photo_at_15", 4000, 3000, 15, 600, 450},
                      ZoomCase{"half_pixel_goes_down_to_even", 10, 101, 50, 5, 50},
                      ZoomCase{"half_pixel_goes_up_to_even", 10, 103, 50, 5, 52},
                      ZoomCase{"no_picture_yet", 0, 0, 60, 0, 0}),
    RowName());

// Step 0 has no caption of its own, so even a paint leaves the designed "Etape :" in place.
TEST(View, KeepsItsDesignedSizeAndCaptionUntilTheFirstSizing) {
    ShownForm shown;
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 105);
    EXPECT_EQ(shown.form->ui.view->deviceHeight(), 105);
    shown.form->ui.view->paintNow();
    EXPECT_EQ(shown.form->ui.stepLabel->text(), QStringLiteral("Etape :"));
    EXPECT_EQ(shown.doc.entry.step, 0);
}

TEST(View, MovingTheSliderSizesAndRepaintsTheView) {
    ShownForm shown;
    shown.doc.replaceBackground(filled(200, 100, kWhite));
    const int* paints = shown.countPaints();
    shown.form->ui.zoomSlider->setValue(50);
    EXPECT_EQ(shown.form->ui.view->deviceWidth(), 100);
    EXPECT_EQ(shown.form->ui.view->deviceHeight(), 50);
    // Only a lower bound: the resize may bring paints of its own besides the one for the slider.
    EXPECT_GE(*paints, 1);
}

TEST(View, ScrollBarsAppearWhenTheViewOutgrowsTheWindow) {
    ShownForm shown;
    shown.doc.work.background = QImage(4000, 3000, QImage::Format_RGB32);
    shown.form->ui.zoomSlider->setValue(100);
    // The scroll area settles its bars and viewport through events; the ranges are read after
    // that. Each maximum is the part that does not fit, so a viewport 700 wide would give 3300.
    QApplication::processEvents();
    const QScrollArea& box = *shown.form->ui.scrollArea;
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 4000 - box.viewport()->width());
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 3000 - box.viewport()->height());
}

struct StepRow {
    const char* name;
    int step;
};

void PrintTo(const StepRow& row, std::ostream* os) {
    *os << row.name;
}

class StepCaptionTest : public ::testing::TestWithParam<StepRow> {};

// A step without a caption must leave the previous text alone, hence value_or(before). The
// expected text comes from stepCaption itself; the wording is pinned separately in the StepCaption
// test.
TEST_P(StepCaptionTest, PaintWritesWhatTheNextPressDefines) {
    ShownForm shown;
    shown.openPicture(filled(40, 30, kWhite), 100);
    const QLabel& label = *shown.form->ui.stepLabel;
    const QString before = label.text();
    shown.doc.entry.step = GetParam().step;
    shown.form->ui.view->paintNow();
    EXPECT_EQ(label.text(), app::stepCaption(GetParam().step).value_or(before));
    // The label must also be refitted to its text on each change, neither cutting it off nor
    // keeping the width of a longer caption.
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(label.text()));
}

INSTANTIATE_TEST_SUITE_P(Steps, StepCaptionTest,
                         ::testing::Values(StepRow{"below_the_steps", -1}, StepRow{"no_picture", 0},
                                           StepRow{"small_centre", 1}, StepRow{"small_radius", 2},
                                           StepRow{"big_centre", 3}, StepRow{"big_radius", 4},
                                           StepRow{"beyond_the_steps", 5}),
                         RowName());

TEST(StepCaption, NamesEachStepOfTheEntry) {
    EXPECT_EQ(app::stepCaption(1),
              QStringLiteral("Etape 1 : définition du centre du petit cercle"));
    EXPECT_EQ(app::stepCaption(2), QStringLiteral("Etape 2 : définition du rayon du petit cercle"));
    EXPECT_EQ(app::stepCaption(3),
              QStringLiteral("Etape 3 : définition du centre du grand cercle"));
    EXPECT_EQ(app::stepCaption(4), QStringLiteral("Etape 4 : définition du rayon du grand cercle"));
    EXPECT_EQ(app::stepCaption(0), std::nullopt);
}

// A white picture with one pair far from the step-2 dot at (100, 50), at zoom 100: the row of
// the dot's centre shows the dot's width and nothing else.
struct DotScene : ShownForm {
    // A circle is its radius, then its centre: the detail spans rows 145 to 155 and the lens 140
    // to 160, well clear of row 50. The closing paint shows the dot and leaves the outlines' pen
    // width on the view.
    DotScene() {
        openPicture(filled(200, 200, kWhite), 100);
        document::Callout pair;
        pair.detail = {5, {30, 150}};
        pair.lens = {10, {170, 150}};
        doc.work.callouts.push_back(pair);
        doc.entry.step = 2;
        doc.entry.detail.centre = {100, 50};
        form->ui.view->paintNow();
    }
    QString dotRow() const { return runsInRow(onScreen(*form->ui.view), 50, kRed); }
};

TEST(View, StepTwoDotUsesThePenWidthThePreviousPaintLeft) {
    DotScene scene;
    EXPECT_EQ(scene.dotRow(), QStringLiteral("97..102"));

    // This paint still finds the 1-pixel pen on the view; the pair's outlines leave 5 on it.
    scene.form->ui.penWidthField->setValue(5);
    EXPECT_EQ(scene.dotRow(), QStringLiteral("97..102"));
    scene.form->ui.view->paintNow();
    // The previous paint left 5 on the pen, so the dot grows one paint after the field changed.
    const QString wide = scene.dotRow();
    EXPECT_NE(wide, QStringLiteral("97..102"));

    // With no outline drawn any more, nothing sets the pen back to 1.
    scene.doc.work.callouts.clear();
    // The pairs must be gone before this change: the field repaints at once, and outlines drawn
    // then would leave the pen at 1.
    scene.form->ui.penWidthField->setValue(1);
    // This is the second paint since the field went to 1, so a dot that is still wide is more than
    // a delay of one paint.
    scene.form->ui.view->paintNow();
    EXPECT_EQ(scene.dotRow(), wide);
}

// The test requests no paint itself: the new pixels must come from the repaint that each control
// sets off.
TEST(View, ColourAndPenWidthRepaintAtOnce) {
    DotScene scene;
    scene.form->ui.colourList->setColour(platform::rgbToColour(0, 0, 255));
    EXPECT_EQ(runsInRow(onScreen(*scene.form->ui.view), 50, 0xFF0000FFu),
              QStringLiteral("97..102"));

    // Row 150 runs through the centres of both circles, so a thicker outline shows there
    // immediately; the dot in row 50 would lag by one paint.
    const QString before = runsInRow(onScreen(*scene.form->ui.view), 150, 0xFF0000FFu);
    scene.form->ui.penWidthField->setValue(3);
    EXPECT_NE(runsInRow(onScreen(*scene.form->ui.view), 150, 0xFF0000FFu), before);
}

TEST(View, ColourAndPenWidthRepaintAnEmptyViewWithoutError) {
    ShownForm shown;
    const int* paints = shown.countPaints();
    shown.form->ui.colourList->setCurrentIndex(0);
    shown.form->ui.penWidthField->setValue(7);
    // The count is exact: one paint for the colour and one for the pen width, with no picture
    // loaded.
    EXPECT_EQ(*paints, 2);
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
}

TEST(View, PaintsOnlyTheRegionTheWindowAsksFor) {
    ShownForm shown;
    shown.openPicture(positionCoded(120, 80), 100);
    std::optional<platform::Rect> clip;
    // The handler is copied before it is replaced; calling onPaint from inside the wrapper would
    // recurse without end.
    const std::function<void()> paint = shown.form->ui.view->onPaint;
    shown.form->ui.view->onPaint = [&] {
        clip = shown.form->ui.view->canvas().clip();
        paint();
    };
    // QWidget::repaint paints before it returns, so the clip is already recorded on the next line.
    // The QRect is position and size, the clip is edges with right and bottom exclusive: 10 + 30 =
    // 40 and 20 + 5 = 25.
    shown.form->ui.view->repaint(QRect(10, 20, 30, 5));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(*clip, (platform::Rect{10, 20, 40, 25}));
    EXPECT_EQ(firstDifference(onScreen(*shown.form->ui.view), positionCoded(120, 80)), QString());
}

TEST(View, FailingPaintIsReportedOnceAfterThePaintUntilAPaintSucceeds) {
    ShownForm shown;
    bool fail = true;
    const std::function<void()> paint = shown.form->ui.view->onPaint;
    shown.form->ui.view->onPaint = [&] {
        if (fail) {
            throw std::runtime_error("Échec du dessin");
        }
        paint();
    };
    shown.form->ui.view->paintNow();
    shown.form->ui.view->paintNow();
    // Two paints have failed, yet nothing is reported until the event loop runs, and then only
    // once for both.
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(shown.dialogs.errors, QStringList{QStringLiteral("Échec du dessin")});

    fail = false;
    // A successful paint arms the report again; without it the next failure would count as part of
    // the same run and stay silent.
    shown.form->ui.view->paintNow();
    fail = true;
    shown.form->ui.view->paintNow();
    QApplication::processEvents();
    EXPECT_EQ(shown.dialogs.errors.size(), 2);
}

TEST(View, ClosingTheWindowReleasesEveryPairPictureOnce) {
    auto shown = std::make_unique<ShownForm>();
    // The test keeps a copy of each picture: once nothing else holds its pixels, the copy is
    // their only owner.
    std::vector<QImage> pictures;
    for (int i = 0; i < 3; ++i) {
        document::Callout pair;
        pair.picture = filled(4, 4, kWhite);
        // QImage shares its pixels between copies, so this adds an owner without duplicating the
        // data.
        pictures.push_back(pair.picture);
        shown->doc.work.callouts.push_back(pair);
    }
    // Only the window is destroyed; the document outlives it and can still be inspected for
    // leftover pairs.
    shown->form.reset();
    for (QImage& picture : pictures) {
        // isDetached is true only when no other QImage shares the pixels, which shows that the
        // pair's copy has been released.
        EXPECT_TRUE(picture.isDetached());
    }
    EXPECT_TRUE(shown->doc.work.callouts.empty());
}

}  // namespace
}  // namespace lupora::testing
