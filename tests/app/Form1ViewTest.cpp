/*
 * Drives the view of a shown main window and checks its size under the zoom, its step caption, the
 * pixels on screen, the report of a failing paint and what closing releases. Each test of the
 * window builds its own ShownForm, changes the document or a control, and reads the result back
 * from the widgets, the screen or the scripted dialogs. Writing to the document's fields paints
 * nothing by itself, so tests that look at the view follow it with a slider change or a Repaint.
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

// Opaque values: a pixel grabbed from the screen as Format_RGB32 carries 0xFF in its top byte.
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

struct ZoomCase {
    const char* name;
    int pictureWidth;
    int pictureHeight;
    // In percent: 4000 pixels at 35 give 1400.
    int zoom;
    int viewWidth;
    int viewHeight;
};

// GoogleTest finds this by the argument's namespace and prints the name for a failing case instead
// of the struct's raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomTest, ViewTakesThePictureSizeTimesTheZoomRoundedHalvesToEven) {
    ShownForm shown;
    const ZoomCase& c = GetParam();
    // The size comes from these two fields alone, so no picture of 4000 x 3000 has to be made.
    shown.doc.width_ = c.pictureWidth;
    shown.doc.height_ = c.pictureHeight;
    shown.form->TrackBar1->setValue(c.zoom);
    // The slider starts at 35, and setting a value it already has emits no signal; the direct call
    // sizes the view in that case too.
    shown.form->TrackBar1Change();
    EXPECT_EQ(shown.form->PaintBox1->Width(), c.viewWidth);
    EXPECT_EQ(shown.form->PaintBox1->Height(), c.viewHeight);
    EXPECT_EQ(shown.form->PaintBox1->size(), QSize(c.viewWidth, c.viewHeight));
}

// At zoom 50 a height of 101 gives 50.5 and goes to 50, while 103 gives 51.5 and goes to 52.
// Rounding halves up would fail the first, cutting them off would fail the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomTest,
    ::testing::Values(ZoomCase{"photo_at_35", 4000, 3000, 35, 1400, 1050},
                      ZoomCase{"photo_at_100", 4000, 3000, 100, 4000, 3000},
                      ZoomCase{"photo_at_15", 4000, 3000, 15, 600, 450},
                      ZoomCase{"half_pixel_goes_down_to_even", 10, 101, 50, 5, 50},
                      ZoomCase{"half_pixel_goes_up_to_even", 10, 103, 50, 5, 52},
                      ZoomCase{"no_picture_yet", 0, 0, 60, 0, 0}),
    RowName());

TEST(Form1View, KeepsItsDesignedSizeAndCaptionUntilTheFirstSizing) {
    ShownForm shown;
    EXPECT_EQ(shown.form->PaintBox1->Width(), 105);
    EXPECT_EQ(shown.form->PaintBox1->Height(), 105);
    // Step 0 has no caption, so this paint leaves the label's designed text.
    shown.form->PaintBox1->Repaint();
    EXPECT_EQ(shown.form->Label4->text(), QStringLiteral("Etape :"));
    EXPECT_EQ(shown.doc.etape, 0);
}

TEST(Form1View, MovingTheSliderSizesAndRepaintsTheView) {
    ShownForm shown;
    shown.doc.replaceBackground(filled(200, 100, kWhite));
    const int* paints = shown.countPaints();
    // No direct call to TrackBar1Change here: going from 35 to 50 must size the view through the
    // slider's own signal.
    shown.form->TrackBar1->setValue(50);
    EXPECT_EQ(shown.form->PaintBox1->Width(), 100);
    EXPECT_EQ(shown.form->PaintBox1->Height(), 50);
    EXPECT_GE(*paints, 1);
}

TEST(Form1View, ScrollBarsAppearWhenTheViewOutgrowsTheWindow) {
    ShownForm shown;
    shown.doc.width_ = 4000;
    shown.doc.height_ = 3000;
    shown.form->TrackBar1->setValue(100);
    QApplication::processEvents();
    const QScrollArea& box = *shown.form->ScrollBox1;
    // The range is what the viewport cannot show, measured once the event loop has laid out the
    // bars.
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 4000 - box.viewport()->width());
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 3000 - box.viewport()->height());
}

struct StepRow {
    const char* name;
    int etape;
};

void PrintTo(const StepRow& row, std::ostream* os) {
    *os << row.name;
}

class StepCaptionTest : public ::testing::TestWithParam<StepRow> {};

TEST_P(StepCaptionTest, PaintWritesWhatTheNextPressDefines) {
    ShownForm shown;
    shown.openPicture(filled(40, 30, kWhite), 100);
    const QLabel& label = *shown.form->Label4;
    const QString before = label.text();
    shown.doc.etape = GetParam().etape;
    shown.form->PaintBox1->Repaint();
    // Where stepCaption has no text, as for 0, the label must keep what it said before the paint.
    EXPECT_EQ(label.text(), app::stepCaption(GetParam().etape).value_or(before));
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(label.text()));
}

INSTANTIATE_TEST_SUITE_P(Steps, StepCaptionTest,
                         ::testing::Values(StepRow{"below_the_steps", -1}, StepRow{"no_picture", 0},
                                           StepRow{"small_centre", 1}, StepRow{"small_radius", 2},
                                           StepRow{"big_centre", 3}, StepRow{"big_radius", 4},
                                           StepRow{"beyond_the_steps", 5}),
                         RowName());

// The texts are spelled out here because the painting test compares the label with stepCaption
// itself and would not notice a wrong one.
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
    DotScene() {
        openPicture(filled(200, 200, kWhite), 100);
        document::lupora pair;
        pair.petitcercle = {5, {30, 150}};
        pair.grandcercle = {10, {170, 150}};
        doc.cercles.push_back(pair);
        doc.etape = 2;
        doc.petitcercle.centre = {100, 50};
        form->PaintBox1->Repaint();
    }
    // Red is the colour box's starting value; after a colour change this row no longer finds the
    // dot.
    QString dotRow() const { return runsInRow(onScreen(*form->PaintBox1), 50, kRed); }
};

// The dot is drawn before the outlines and with whatever pen it finds, so a new width reaches it
// one paint late.
TEST(Form1View, StepTwoDotUsesThePenWidthThePreviousPaintLeft) {
    DotScene scene;
    EXPECT_EQ(scene.dotRow(), QStringLiteral("97..102"));

    // This paint still finds the 1-pixel pen on the view; the pair's outlines leave 5 on it.
    scene.form->SpinEdit1->setValue(5);
    EXPECT_EQ(scene.dotRow(), QStringLiteral("97..102"));
    scene.form->PaintBox1->Repaint();
    const QString wide = scene.dotRow();
    EXPECT_NE(wide, QStringLiteral("97..102"));

    // With no outline drawn any more, nothing sets the pen back to 1.
    scene.doc.cercles.clear();
    scene.form->SpinEdit1->setValue(1);
    scene.form->PaintBox1->Repaint();
    EXPECT_EQ(scene.dotRow(), wide);
}

TEST(Form1View, ColourAndPenWidthRepaintAtOnce) {
    DotScene scene;
    scene.form->ColorBox1->setSelected(platform::rgbToColour(0, 0, 255));
    EXPECT_EQ(runsInRow(onScreen(*scene.form->PaintBox1), 50, 0xFF0000FFu),
              QStringLiteral("97..102"));

    // Row 150 crosses both circles of the pair. It is read after the colour change, so only the
    // pen width can alter it.
    const QString before = runsInRow(onScreen(*scene.form->PaintBox1), 150, 0xFF0000FFu);
    scene.form->SpinEdit1->setValue(3);
    EXPECT_NE(runsInRow(onScreen(*scene.form->PaintBox1), 150, 0xFF0000FFu), before);
}

TEST(Form1View, ColourAndPenWidthRepaintAnEmptyViewWithoutError) {
    ShownForm shown;
    const int* paints = shown.countPaints();
    shown.form->ColorBox1->setCurrentIndex(0);
    shown.form->SpinEdit1->setValue(7);
    // One paint for each of the two changes, even with no picture opened.
    EXPECT_EQ(*paints, 2);
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
}

TEST(Form1View, PaintsOnlyTheRegionTheWindowAsksFor) {
    ShownForm shown;
    shown.openPicture(positionCoded(120, 80), 100);
    std::optional<platform::Rect> clip;
    const std::function<void()> paint = shown.form->PaintBox1->OnPaint;
    // The clip is read while the paint is under way, then the usual handler draws the scene.
    shown.form->PaintBox1->OnPaint = [&] {
        clip = shown.form->PaintBox1->Canvas().clip();
        paint();
    };
    shown.form->PaintBox1->repaint(QRect(10, 20, 30, 5));
    ASSERT_TRUE(clip.has_value());
    // The last two numbers are the right and bottom edges, not a size: 10 + 30 = 40 and 20 + 5 =
    // 25.
    EXPECT_EQ(*clip, (platform::Rect{10, 20, 40, 25}));
    EXPECT_EQ(firstDifference(onScreen(*shown.form->PaintBox1), positionCoded(120, 80)), QString());
}

TEST(Form1View, FailingPaintIsReportedOnceAfterThePaintUntilAPaintSucceeds) {
    ShownForm shown;
    bool fail = true;
    const std::function<void()> paint = shown.form->PaintBox1->OnPaint;
    shown.form->PaintBox1->OnPaint = [&] {
        if (fail) {
            throw std::runtime_error("Échec du dessin");
        }
        paint();
    };
    shown.form->PaintBox1->Repaint();
    shown.form->PaintBox1->Repaint();
    // Nothing is shown from within a paint; the message waits for the event loop.
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(shown.dialogs.errors, QStringList{QStringLiteral("Échec du dessin")});

    fail = false;
    // A paint that succeeds ends the run of failures, so the next failure is told again.
    shown.form->PaintBox1->Repaint();
    fail = true;
    shown.form->PaintBox1->Repaint();
    QApplication::processEvents();
    EXPECT_EQ(shown.dialogs.errors.size(), 2);
}

TEST(Form1View, ClosingTheWindowReleasesEveryPairPictureOnce) {
    auto shown = std::make_unique<ShownForm>();
    std::vector<std::weak_ptr<document::Bitmap>> pictures;
    for (int i = 0; i < 3; ++i) {
        document::lupora pair;
        *pair.image = filled(4, 4, kWhite);
        // Weak, so that watching a picture does not keep it alive.
        pictures.push_back(pair.image);
        shown->doc.cercles.push_back(pair);
    }
    // The last picture now has a second holder in the document, which must let go of it too.
    shown->doc.lu = shown->doc.cercles.back();
    // Only the form goes; the document lives on, so the release has to come from closing the
    // window.
    shown->form.reset();
    for (const auto& picture : pictures) {
        EXPECT_TRUE(picture.expired());
    }
    EXPECT_TRUE(shown->doc.cercles.empty());
}

}  // namespace
}  // namespace lupora::testing
