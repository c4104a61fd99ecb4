// The view is composed in bands on every core: what it shows is, pixel for pixel, the scene
// composed whole on one canvas.
#include "FormFixture.h"
#include "platform/Canvas.h"
#include "render/Composition.h"
#include "support/Pixels.h"

#include <QPixmap>
#include <QSlider>

#include <gtest/gtest.h>

#include <random>

namespace lupora::app {
namespace {

using testing::firstDifference;
using testing::positionCoded;
using testing::ShownForm;

document::cercle randomCircle(std::mt19937& random, int width, int height) {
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
            document::lupora pair{randomCircle(random, width, height),
                                  randomCircle(random, width, height),
                                  std::make_shared<document::Bitmap>()};
            if (random() % 3 == 0) {
                *pair.image = positionCoded(17, 17);
            }
            shown.doc.cercles.push_back(pair);
        }
        shown.form->SpinEdit1->setValue(1 + static_cast<int>(random() % 9));
        shown.form->TrackBar1->setValue(zoom);
        shown.form->TrackBar1Change();

        const QSize size(shown.form->PaintBox1->Width(), shown.form->PaintBox1->Height());
        QImage whole(size, QImage::Format_RGB32);
        whole.fill(0);
        platform::Canvas canvas(whole);
        const render::FixedOutline outline(shown.form->ColorBox1->Selected(),
                                           shown.form->SpinEdit1->Value());
        render::drawCircles(shown.doc, canvas, zoom / 100.0, outline);

        const QImage shownPixels =
            shown.form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shownPixels.size(), size);
        EXPECT_EQ(firstDifference(shownPixels, whole), QString())
            << width << "x" << height << " at zoom " << zoom << " with " << pairs << " pairs";
        EXPECT_TRUE(shown.dialogs.errors.isEmpty());
    }
}

}  // namespace
}  // namespace lupora::app
