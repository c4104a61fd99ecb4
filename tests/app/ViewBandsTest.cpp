// The view is composed in bands on every core: what it shows is, pixel for pixel, the scene
// composed whole on one canvas.
#include "FormFixture.h"
#include "platform/Canvas.h"
#include "render/Composition.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace lupora::app {
namespace {

using testing::firstDifference;
using testing::positionCoded;
using testing::ShownForm;

// Centres fall up to 40 pixels beyond the edges and r runs from 0 to 120, so some circles are cut
// by the border, some can miss the picture and some can have r of 0. The braces evaluate left to
// right, which fixes the order of draws: r, then x, then y.
document::cercle randomCircle(std::mt19937& random, int width, int height) {
    std::uniform_int_distribution<int> x(-40, width + 40);
    std::uniform_int_distribution<int> y(-40, height + 40);
    std::uniform_int_distribution<int> r(0, 120);
    return {r(random), {x(random), y(random)}};
}

TEST(ViewBands, ShowTheSceneComposedWhole) {
    // The seeds are fixed, so a failing scene can be made again from the seed that the trace
    // prints. The sizes and the zoom repeat with any standard library, while the circles repeat
    // only with the same one, as the distributions are left to the implementation.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ShownForm shown;
        // The width ends up in 500 to 799 and the height below in 300 to 599.
        const int width = 500 + static_cast<int>(random() % 300);
        const int height = 300 + static_cast<int>(random() % 300);
        const int zoom = std::array{15, 35, 60, 100}[random() % 4];
        shown.doc.replaceBackground(positionCoded(width, height));
        // Between 0 and 6 pairs; with 0 the background is drawn alone.
        const int pairs = static_cast<int>(random() % 7);
        for (int i = 0; i < pairs; ++i) {
            document::lupora pair{randomCircle(random, width, height),
                                  randomCircle(random, width, height),
                                  std::make_shared<document::Bitmap>()};
            // About one pair in three gets a 17 x 17 picture; the others keep a
            // default-constructed bitmap.
            if (random() % 3 == 0) {
                *pair.image = positionCoded(17, 17);
            }
            shown.doc.cercles.push_back(pair);
        }
        shown.form->SpinEdit1->setValue(1 + static_cast<int>(random() % 9));
        shown.form->TrackBar1->setValue(zoom);
        // The handler is called directly, so the new zoom takes effect whether or not setValue has
        // already set it off.
        shown.form->TrackBar1Change();

        // The size is read after the zoom has been applied, because the reference canvas has to
        // match the zoomed view, not the unscaled background.
        const QSize size(shown.form->PaintBox1->Width(), shown.form->PaintBox1->Height());
        // A new QImage holds undefined pixels, so it is filled before the drawing. Both sides use
        // Format_RGB32, which keeps the comparison to colours alone.
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(0);
        platform::Canvas canvas(whole);
        // Colour and width come from the form's own controls, so the reference is drawn with the
        // pen the user would have chosen.
        const render::FixedOutline outline(shown.form->ColorBox1->Selected(),
                                           shown.form->SpinEdit1->Value());
        // The divisor is a double: a zoom of 35 gives 0.35, where whole numbers would give 0.
        render::drawCircles(shown.doc, canvas, zoom / 100.0, outline);

        const QImage shownPixels =
            shown.form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A wrong size ends the test here, as a comparison of pixels would then say nothing
        // useful.
        ASSERT_EQ(shownPixels.size(), size);
        EXPECT_EQ(firstDifference(shownPixels, whole), QString())
            << width << "x" << height << " at zoom " << zoom << " with " << pairs << " pairs";
        EXPECT_TRUE(shown.dialogs.errors.isEmpty());
    }
}

// The view draws straight into the window's own pixels: what the screen shows of it, scrolled
// to the middle of a picture larger than the window, is the scene composed whole, and the
// window around the view is untouched by it.
TEST(ViewBands, AreDrawnInTheWindowsOwnPixels) {
    ShownForm shown;
    const QSize picture(1400, 1100);
    shown.doc.replaceBackground(positionCoded(picture.width(), picture.height()));
    // Both circles lie near the middle of the 1400 x 1100 picture, where the scrolling below
    // brings the window.
    shown.doc.cercles.push_back({{30, {700, 500}}, {200, {900, 700}}});
    shown.form->resize(700, 500);
    shown.form->TrackBar1->setValue(100);
    shown.form->TrackBar1Change();
    // The pending resize and layout have to be handled first, since the scroll bars' maximum is
    // read next and would otherwise be out of date.
    QApplication::processEvents();
    QScrollArea& scroll = *shown.form->ScrollBox1;
    scroll.horizontalScrollBar()->setValue(scroll.horizontalScrollBar()->maximum() / 2);
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
    shown.form->PaintBox1->Repaint();
    QApplication::processEvents();
    // The rest of the test is about drawing in place, so it stops here if the view was painted
    // another way.
    ASSERT_TRUE(shown.form->PaintBox1->paintedInPlace());

    QImage whole(picture, QImage::Format_RGB32);
    whole.fill(0);
    platform::Canvas canvas(whole);
    render::drawCircles(
        shown.doc, canvas, 1.0,
        render::FixedOutline(shown.form->ColorBox1->Selected(), shown.form->SpinEdit1->Value()));
    QWidget& viewport = *scroll.viewport();
    // The view's position goes negative as it scrolls, so its negation is the scene pixel at the
    // viewport's corner: a view at (-350, -300) shows the scene from (350, 300).
    const QPoint corner = -shown.form->PaintBox1->pos();
    const QImage seen = testing::onScreen(viewport);
    EXPECT_EQ(firstDifference(seen, whole.copy(QRect(corner, viewport.size()))), QString());
    // The scroll bars beside the view show themselves only.
    for (QWidget* bar : {static_cast<QWidget*>(scroll.verticalScrollBar()),
                         static_cast<QWidget*>(scroll.horizontalScrollBar())}) {
        // Each bar is rendered on its own and compared with what the screen holds at its place, so
        // scene pixels spilled over it would show as a difference.
        EXPECT_EQ(firstDifference(testing::onScreen(*bar),
                                  bar->grab().toImage().convertToFormat(QImage::Format_RGB32)),
                  QString());
    }
    EXPECT_TRUE(shown.dialogs.errors.isEmpty());
}

// The view lays its surroundings only where the scene does not cover it in full; and when the
// scene cannot be drawn, they show over the whole view rather than the pixels of the paint
// before.
TEST(ViewBands, LayTheSurroundingsWhereTheSceneDoesNotCover) {
    QWidget window;
    window.resize(200, 150);
    TPaintBox view(&window);
    view.setWidth(160);
    view.setHeight(120);
    const QRect covered(10, 20, 100, 50);
    const QRgb scene = qRgb(12, 200, 34);
    view.OnOpaqueArea = [&] { return covered; };
    QImage solid(1, 1, QImage::Format_RGB32);
    solid.fill(scene);
    view.OnCompose = [&](platform::Canvas& canvas) {
        // QRect's right and bottom are the last pixels inside, 109 and 69 here, so 1 is added to
        // each to give the edges 110 and 70. The 1 x 1 image stretches to one flat colour.
        canvas.StretchDraw(
            {covered.left(), covered.top(), covered.right() + 1, covered.bottom() + 1}, solid);
    };
    bool failing = false;
    int failures = 0;
    // The flag is captured by reference, so the same view first paints normally and later fails,
    // without new handlers.
    view.OnPaint = [&] {
        if (failing) {
            throw std::runtime_error("no scene");
        }
    };
    view.OnPaintFailure = [&](std::exception_ptr) { ++failures; };
    window.show();
    view.Repaint();
    QApplication::processEvents();
    const QRgb surroundings = view.palette().color(view.backgroundRole()).rgb();
    QImage expected(160, 120, QImage::Format_RGB32);
    expected.fill(surroundings);
    // The bounds are inclusive, hence <=: columns 10 to 109 and rows 20 to 69 take the scene's
    // colour.
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int x = covered.left(); x <= covered.right(); ++x) {
            expected.setPixel(x, y, scene);
        }
    }
    EXPECT_TRUE(view.paintedInPlace());
    EXPECT_EQ(firstDifference(testing::onScreen(view), expected), QString());

    // OnOpaqueArea still reports the same covered rectangle, so a view that relied on it alone
    // would leave the earlier scene's pixels there when the scene fails.
    failing = true;
    view.Repaint();
    QApplication::processEvents();
    expected.fill(surroundings);
    EXPECT_EQ(firstDifference(testing::onScreen(view), expected), QString());
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace lupora::app
