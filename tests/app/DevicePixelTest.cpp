#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/ViewZoom.h"
#include "support/Pixels.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

namespace lupora::testing {
namespace {

// Run at several QT_SCALE_FACTOR values: at zoom 100 each picture pixel must land on a device
// pixel of its own, and a press on that device pixel must come back as the same pixel.
class DevicePixels : public ::testing::Test {
  protected:
    // Odd sizes, so that no scale divides them evenly.
    static constexpr int kWidth = 61;
    static constexpr int kHeight = 47;

    void SetUp() override {
        shown_.openPicture(positionCoded(kWidth, kHeight), 100);
        // The view sits below the band at a logical position that, at fractional ratios, falls
        // between device pixels.
        QApplication::processEvents();
    }

    app::PictureView& view() { return *shown_.form->ui.view; }
    qreal ratio() { return view().devicePixelRatio(); }

    // The window as it is drawn, in device pixels. On a real display (run under Xvfb with
    // QT_QPA_PLATFORM=xcb) it is what the display server holds.
    QImage windowPixels() {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QTest::qWait(200);
            return shown_.form->screen()
                ->grabWindow(shown_.form->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        }
        return shown_.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Where the window shows the picture's top-left pixel, found by its colour, which no other
    // pixel of the picture or the window has.
    QPoint pictureCorner(const QImage& shot) {
        const QRgb topLeft = positionCoded(1, 1).pixel(0, 0);
        QPoint found(-1, -1);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) == topLeft) {
                    EXPECT_EQ(found, QPoint(-1, -1)) << "seen twice";
                    found = {x, y};
                }
            }
        }
        return found;
    }

    // Presses the device pixel `device` of the window, as the window system reports a press
    // there: at the pixel's corner, or at its centre.
    QPoint press(const QPointF& device) {
        const QPointF scene = device / ratio();
        const QPointF local = scene - QPointF(view().mapTo(shown_.form.get(), QPoint(0, 0)));
        QPoint got(-1, -1);
        view().onPress = [&got](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            got = {x, y};
        };
        QMouseEvent event(QEvent::MouseButtonPress, local, scene, view().mapToGlobal(local),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
        return got;
    }

    ShownForm shown_;
};

TEST_F(DevicePixels, ViewSizeFollowsTheDeviceSize) {
    EXPECT_EQ(view().deviceWidth(), kWidth);
    EXPECT_EQ(view().deviceHeight(), kHeight);
    EXPECT_EQ(view().width(), static_cast<int>(std::ceil(kWidth / ratio() - 1e-9)));
    EXPECT_EQ(view().height(), static_cast<int>(std::ceil(kHeight / ratio() - 1e-9)));
}

TEST_F(DevicePixels, EachPicturePixelIsOneDevicePixelAndAPressOnItFindsIt) {
    const QImage shot = windowPixels();
    const QImage picture = positionCoded(kWidth, kHeight);
    const QPoint corner = pictureCorner(shot);
    ASSERT_NE(corner, QPoint(-1, -1));
    int wrong = 0;
    for (int y = 0; y < kHeight && wrong < 5; ++y) {
        for (int x = 0; x < kWidth && wrong < 5; ++x) {
            const QPoint device = corner + QPoint(x, y);
            if (shot.pixel(device) != picture.pixel(x, y)) {
                ADD_FAILURE() << "picture pixel " << x << "," << y << " not at device pixel "
                              << device.x() << "," << device.y();
                ++wrong;
            }
            for (const QPointF within : {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(0.99, 0.99)}) {
                const QPoint hit = press(QPointF(device) + within);
                if (hit != QPoint(x, y)) {
                    ADD_FAILURE() << "press at device " << device.x() + within.x() << ","
                                  << device.y() + within.y() << " gave " << hit.x() << ","
                                  << hit.y() << " for " << x << "," << y;
                    ++wrong;
                }
            }
        }
    }
}

// At a whole ratio the view draws straight into the window's own pixels, which the test above
// reads on a real display; at a fractional one the view's logical corner can fall between device
// pixels, and its paint goes through a buffer of its own.
TEST_F(DevicePixels, AtAWholeRatioTheViewDrawsInTheWindowsOwnPixels) {
    view().paintNow();
    EXPECT_EQ(view().paintedInPlace(), ratio() == std::floor(ratio())) << "ratio " << ratio();
}

TEST_F(DevicePixels, PressBeyondTheDeviceSizeIsNotInTheView) {
    const QPoint corner = pictureCorner(windowPixels());
    EXPECT_EQ(press(QPointF(corner + QPoint(kWidth - 1, 0))), QPoint(kWidth - 1, 0));
    EXPECT_EQ(press(QPointF(corner + QPoint(kWidth, 0))), QPoint(-1, -1));
    EXPECT_EQ(press(QPointF(corner + QPoint(0, kHeight))), QPoint(-1, -1));
}

// Through the window's own press handler: at zoom 50 the device pixel pressed, divided by the
// ratio, is the picture position that the entry takes.
TEST_F(DevicePixels, APressInTheViewEntersThePicturePixelUnderIt) {
    shown_.openPicture(positionCoded(kWidth, kHeight), 50);
    QApplication::processEvents();
    const QPointF origin = QPointF(view().mapTo(shown_.form.get(), QPoint(0, 0))) * ratio();
    const QPointF device(std::round(origin.x()) + 10 + 0.5, std::round(origin.y()) + 7 + 0.5);
    const QPointF scene = device / ratio();
    const QPointF local = scene - QPointF(view().mapTo(shown_.form.get(), QPoint(0, 0)));
    QMouseEvent event(QEvent::MouseButtonPress, local, scene, view().mapToGlobal(local),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &event);
    EXPECT_EQ(shown_.doc.entry.step, 2);
    EXPECT_EQ(shown_.doc.entry.detail.centre, (document::Point{20, 14}));
}

// Drags in "Déplacer ou agrandir les cercles" at zoom 35, at this run's scale: the device
// pixels under the pointer decide, as for a press. Device (70, 35) is picture (200, 100) and
// (84, 42) is (240, 120); (24, 17) is (69, 49), 19.03 from the small centre, and (28, 17) is
// (80, 49), 30.02 from it; (17, 17) is (49, 49) and (10, 30) is (29, 86). Then (10, 30) again,
// inside the moved small circle, and (20, 45) is (57, 129); (91, 55) is (260, 157), on the big
// outline, and (96, 60) is (274, 171), 55.79 from the big centre (220, 157).
TEST_F(DevicePixels, DragsMoveAndResizeOnThePicturePixelsUnderThePointer) {
    shown_.openPicture(positionCoded(300, 200), 35);
    QApplication::processEvents();
    document::Callout pair;
    pair.detail = {20, {50, 50}};
    pair.lens = {40, {200, 100}};
    shown_.doc.work.callouts = {pair};
    app::MainWindow& form = *shown_.form;
    form.ui.actionGroup->setIndex(3);

    dragInView(form, {70, 35}, {84, 42});
    EXPECT_EQ(shown_.doc.work.callouts[0].lens, (document::Circle{40, {240, 120}}));
    dragInView(form, {24, 17}, {28, 17});
    EXPECT_EQ(shown_.doc.work.callouts[0].detail, (document::Circle{31, {50, 50}}));
    dragInView(form, {17, 17}, {10, 30}, Qt::ShiftModifier);
    EXPECT_EQ(shown_.doc.work.callouts[0].detail, (document::Circle{31, {30, 87}}));
    EXPECT_EQ(shown_.doc.work.callouts[0].lens, (document::Circle{40, {220, 157}}));
    dragInView(form, {10, 30}, {20, 45});
    EXPECT_EQ(shown_.doc.work.callouts[0].detail, (document::Circle{31, {58, 130}}));
    EXPECT_EQ(shown_.doc.work.callouts[0].lens, (document::Circle{40, {220, 157}}));
    dragInView(form, {91, 55}, {96, 60});
    EXPECT_EQ(shown_.doc.work.callouts[0].lens, (document::Circle{56, {220, 157}}));
    EXPECT_EQ(shown_.doc.work.callouts[0].detail, (document::Circle{31, {58, 130}}));
    EXPECT_EQ(form.history().stack().count(), 5);
}

// Picture position that a pixel of positionCoded() stands for.
QPoint codedPosition(QRgb pixel) {
    const int high = qBlue(pixel) - 1;
    return {qRed(pixel) + 256 * (high % 16), qGreen(pixel) + 256 * (high / 16)};
}

// A picture larger than the window, scrolled a few logical pixels at a time: every scroll puts
// the view's corner elsewhere between device pixels, and the mapping must hold at each.
TEST_F(DevicePixels, HoldsWhereverScrollingPutsTheView) {
    shown_.openPicture(positionCoded(2600, 1900), 100);
    QScrollArea& box = *shown_.form->ui.scrollArea;
    for (const int step : {1, 2, 3, 5}) {
        box.horizontalScrollBar()->setValue(step);
        box.verticalScrollBar()->setValue(2 * step);
        QApplication::processEvents();
        const QImage shot = windowPixels();
        // The device pixels that lie wholly inside the viewport.
        const QRectF area = QRectF(
            QRect(box.viewport()->mapTo(shown_.form.get(), QPoint(0, 0)), box.viewport()->size()));
        const QRect inside(QPoint(static_cast<int>(std::ceil(area.left() * ratio())),
                                  static_cast<int>(std::ceil(area.top() * ratio()))),
                           QPoint(static_cast<int>(std::floor(area.right() * ratio())) - 1,
                                  static_cast<int>(std::floor(area.bottom() * ratio())) - 1));
        const QPoint shift = codedPosition(shot.pixel(inside.topLeft())) - inside.topLeft();
        int wrong = 0;
        for (int y = inside.top(); y <= inside.bottom() && wrong < 5; ++y) {
            for (int x = inside.left(); x <= inside.right() && wrong < 5; ++x) {
                if (codedPosition(shot.pixel(x, y)) != QPoint(x, y) + shift) {
                    ADD_FAILURE() << "scroll " << step << ": device " << x << "," << y;
                    ++wrong;
                }
            }
        }
        for (const QPoint device : {inside.topLeft(), inside.topLeft() + QPoint(1, 1),
                                    inside.topLeft() + QPoint(7, 3), inside.bottomRight()}) {
            EXPECT_EQ(press(QPointF(device)), device + shift) << "scroll " << step;
        }
    }
}

// Zoomed in beyond 100 and scrolled: each picture pixel is a square of zoom / 100 device pixels
// across, counted from the view's device corner, and a press through the window enters the
// pixel that the screen shows under the pointer, wherever in its square it lands.
TEST_F(DevicePixels, AboveOneHundredEachPicturePixelIsASquareAndAPressTakesTheOneShown) {
    shown_.openPicture(positionCoded(300, 200), 100);
    app::MainWindow& form = *shown_.form;
    QScrollArea& box = *form.ui.scrollArea;
    for (const int zoom : {400, 1600}) {
        form.zoom().zoomTo(zoom, QPoint(0, 0));
        ASSERT_EQ(view().deviceWidth(), 300 * zoom / 100);
        const int side = zoom / 100;
        box.horizontalScrollBar()->setValue(37 * side + 5);
        box.verticalScrollBar()->setValue(23 * side + 3);
        QApplication::processEvents();
        const QImage shot = windowPixels();
        const QRectF area =
            QRectF(QRect(box.viewport()->mapTo(&form, QPoint(0, 0)), box.viewport()->size()));
        // The device pixels wholly inside the viewport that the view covers.
        const QPoint viewCorner = view().grid().firstPixel();
        const QRect inside =
            QRect(QPoint(static_cast<int>(std::ceil(area.left() * ratio())),
                         static_cast<int>(std::ceil(area.top() * ratio()))),
                  QPoint(static_cast<int>(std::floor(area.right() * ratio())) - 1,
                         static_cast<int>(std::floor(area.bottom() * ratio())) - 1))
                .intersected(QRect(viewCorner, QSize(view().deviceWidth(), view().deviceHeight())));
        int wrong = 0;
        for (int y = inside.top(); y <= inside.bottom() && wrong < 5; ++y) {
            for (int x = inside.left(); x <= inside.right() && wrong < 5; ++x) {
                const QPoint inView = QPoint(x, y) - viewCorner;
                const QPoint expected(inView.x() / side, inView.y() / side);
                if (codedPosition(shot.pixel(x, y)) != expected) {
                    ADD_FAILURE() << "zoom " << zoom << ": device " << x << "," << y << " shows "
                                  << codedPosition(shot.pixel(x, y)).x() << ","
                                  << codedPosition(shot.pixel(x, y)).y();
                    ++wrong;
                }
            }
        }
        // The first and last device pixels of a square, one inside it, and the viewport's far
        // corner.
        const QPoint first =
            inside.topLeft() + QPoint(2 * side, side) -
            QPoint((inside.left() - viewCorner.x()) % side, (inside.top() - viewCorner.y()) % side);
        for (const QPoint device : {first, first + QPoint(side - 1, side - 1),
                                    first + QPoint(side / 2, 1), inside.bottomRight()}) {
            for (const QPointF within : {QPointF(0.01, 0.01), QPointF(0.99, 0.99)}) {
                const QPointF scene = (QPointF(device) + within) / ratio();
                const QPointF local = scene - QPointF(view().mapTo(&form, QPoint(0, 0)));
                QMouseEvent event(QEvent::MouseButtonPress, local, scene, view().mapToGlobal(local),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&view(), &event);
                const QPoint shown = codedPosition(shot.pixel(device));
                EXPECT_EQ(shown_.doc.entry.step, 2) << "zoom " << zoom;
                EXPECT_EQ(shown_.doc.entry.detail.centre, (document::Point{shown.x(), shown.y()}))
                    << "zoom " << zoom << ": device " << device.x() + within.x() << ","
                    << device.y() + within.y();
                form.abandonEntry();
            }
        }
    }
}

}  // namespace
}  // namespace lupora::testing
