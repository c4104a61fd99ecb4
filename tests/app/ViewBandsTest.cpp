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

document::Circle randomCircle(std::mt19937& random, int width, int height) {
    std::uniform_int_distribution<int> x(-40, width + 40);
    std::uniform_int_distribution<int> y(-40, height + 40);
    std::uniform_int_distribution<int> r(0, 120);
    return {r(random), {x(random), y(random)}};
}

TEST(ViewBands, ShowTheSceneComposedWhole) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ShownForm shown;
        const int width = 500 + static_cast<int>(random() % 300);
        const int height = 300 + static_cast<int>(random() % 300);
        const int zoom = std::array{15, 35, 60, 100}[random() % 4];
        shown.doc.replaceBackground(positionCoded(width, height));
        const int pairs = static_cast<int>(random() % 7);
        for (int i = 0; i < pairs; ++i) {
            document::Callout pair{randomCircle(random, width, height),
                                   randomCircle(random, width, height), document::Picture()};
            if (random() % 3 == 0) {
                pair.picture = positionCoded(17, 17);
            }
            // The even seeds label their callouts, at the details too: each band places and
            // draws the labels of the whole scene.
            if (seed % 2 == 0) {
                pair.label = {i % 2 == 0 ? document::LabelKind::Number : document::LabelKind::Text,
                              QStringLiteral("Voir ici"), document::LabelPlace::Auto, i % 3 == 0};
            }
            shown.doc.work.callouts.push_back(pair);
        }
        shown.form->ui.penWidthField->setValue(1 + static_cast<int>(random() % 9));
        shown.form->ui.zoomSlider->setValue(zoom);
        shown.form->resizeView();

        const QSize size(shown.form->ui.view->deviceWidth(), shown.form->ui.view->deviceHeight());
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(0);
        platform::Canvas canvas(whole);
        const document::Outline outline{shown.form->ui.penWidthField->value(),
                                        shown.form->ui.colourList->colour()};
        render::drawScene(shown.doc, canvas, zoom / 100.0, outline);

        const QImage shownPixels =
            shown.form->ui.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    shown.doc.work.callouts.push_back({{30, {700, 500}}, {200, {900, 700}}});
    shown.form->resize(700, 500);
    shown.form->ui.zoomSlider->setValue(100);
    shown.form->resizeView();
    QApplication::processEvents();
    QScrollArea& scroll = *shown.form->ui.scrollArea;
    scroll.horizontalScrollBar()->setValue(scroll.horizontalScrollBar()->maximum() / 2);
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
    shown.form->ui.view->paintNow();
    QApplication::processEvents();
    ASSERT_TRUE(shown.form->ui.view->paintedInPlace());

    QImage whole(picture, QImage::Format_RGB32);
    whole.fill(0);
    platform::Canvas canvas(whole);
    render::drawScene(shown.doc, canvas, 1.0,
                      document::Outline{shown.form->ui.penWidthField->value(),
                                        shown.form->ui.colourList->colour()});
    QWidget& viewport = *scroll.viewport();
    const QPoint corner = -shown.form->ui.view->pos();
    const QImage seen = testing::onScreen(viewport);
    EXPECT_EQ(firstDifference(seen, whole.copy(QRect(corner, viewport.size()))), QString());
    // The scroll bars beside the view show themselves only.
    for (QWidget* bar : {static_cast<QWidget*>(scroll.verticalScrollBar()),
                         static_cast<QWidget*>(scroll.horizontalScrollBar())}) {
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
    PictureView view(&window);
    view.setDeviceWidth(160);
    view.setDeviceHeight(120);
    const QRect covered(10, 20, 100, 50);
    const QRgb scene = qRgb(12, 200, 34);
    view.onOpaqueArea = [&] { return covered; };
    QImage solid(1, 1, QImage::Format_RGB32);
    solid.fill(scene);
    view.onCompose = [&](platform::Canvas& canvas) {
        canvas.stretchDraw(
            {covered.left(), covered.top(), covered.right() + 1, covered.bottom() + 1}, solid);
    };
    bool failing = false;
    int failures = 0;
    view.onPaint = [&] {
        if (failing) {
            throw std::runtime_error("no scene");
        }
    };
    view.onPaintFailure = [&](std::exception_ptr) { ++failures; };
    window.show();
    view.paintNow();
    QApplication::processEvents();
    const QRgb surroundings = view.palette().color(view.backgroundRole()).rgb();
    QImage expected(160, 120, QImage::Format_RGB32);
    expected.fill(surroundings);
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int x = covered.left(); x <= covered.right(); ++x) {
            expected.setPixel(x, y, scene);
        }
    }
    EXPECT_TRUE(view.paintedInPlace());
    EXPECT_EQ(firstDifference(testing::onScreen(view), expected), QString());

    failing = true;
    view.paintNow();
    QApplication::processEvents();
    expected.fill(surroundings);
    EXPECT_EQ(firstDifference(testing::onScreen(view), expected), QString());
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace lupora::app
