// Callouts' labels: where they are placed, and the pixels they paint.

#include "render/Labels.h"

#include "render/Composition.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace lupora::render {
namespace {

using document::Callout;
using document::LabelKind;
using document::LabelPlace;
using document::Shape;
using document::Work;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using ::lupora::testing::RowName;
using platform::Canvas;
using platform::Rect;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
const document::Outline kRedPen2{2, platform::clRed};

Callout numbered(int r, int px, int py, int R, int gx, int gy, LabelPlace place = LabelPlace::Auto,
                 bool atDetail = false) {
    Callout callout;
    callout.detail = {r, {px, py}};
    callout.lens = {R, {gx, gy}};
    callout.label = {LabelKind::Number, {}, place, atDetail};
    return callout;
}

Work workOf(std::vector<Callout> callouts) {
    Work work;
    work.background = positionCoded(kWidth, kHeight);
    work.callouts = std::move(callouts);
    work.outline = kRedPen2;
    return work;
}

Work withoutLabels(Work work) {
    for (Callout& callout : work.callouts) {
        callout.label = {};
    }
    return work;
}

QImage composed(const Work& work, const RenderOptions& options) {
    QImage image(work.background.width(), work.background.height(), QImage::Format_RGB32);
    image.fill(0xFF000000u);
    Canvas canvas(image);
    drawWork(work, canvas, 1.0, work.outline, options);
    return image;
}

bool inside(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Whether the pixel lies on a detail or a lens, its outline included.
bool onShape(const Work& work, int x, int y) {
    for (const Callout& callout : work.callouts) {
        for (document::Circle circle : {callout.detail, callout.lens}) {
            circle.radius += work.outline.penWidth;
            if (callout.contains(circle, {x, y})) {
                return true;
            }
        }
    }
    return false;
}

struct PlacementRow {
    const char* name;
    std::vector<Callout> callouts;
};

void PrintTo(const PlacementRow& row, std::ostream* os) {
    *os << row.name;
}

class LabelPlacement : public ::testing::TestWithParam<PlacementRow> {};

// Each label lies inside the picture, over no detail, lens or other label, and paints pixels
// there only: the composition with labels differs from the one without inside the plates, never
// on a shape.
TEST_P(LabelPlacement, LabelsStayInsideThePictureAndOffEveryShape) {
    const Work work = workOf(GetParam().callouts);
    const std::vector<PlacedLabel> placed = placeLabels(work, 1.0, work.outline);
    std::size_t wanted = 0;
    for (const Callout& callout : work.callouts) {
        wanted += callout.label.atDetail ? 2 : 1;
    }
    ASSERT_EQ(placed.size(), wanted);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Rect& plate = placed[i].plate;
        SCOPED_TRACE("label " + std::to_string(i) + " at " + std::to_string(plate.left) + "," +
                     std::to_string(plate.top) + " " + std::to_string(plate.width()) + "x" +
                     std::to_string(plate.height()));
        EXPECT_GE(plate.left, 0);
        EXPECT_GE(plate.top, 0);
        EXPECT_LE(plate.right, kWidth);
        EXPECT_LE(plate.bottom, kHeight);
        EXPECT_GT(plate.height(), 10);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(plate.intersected(placed[j].plate).isEmpty()) << "over label " << j;
        }
    }
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "exact");
        const QImage labelled = composed(work, {smooth});
        const QImage plain = composed(withoutLabels(work), {smooth});
        std::vector<int> painted(placed.size(), 0);
        int stray = 0;
        int overShapes = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (labelled.pixel(x, y) == plain.pixel(x, y)) {
                    continue;
                }
                bool inPlate = false;
                for (std::size_t i = 0; i < placed.size(); ++i) {
                    if (inside(placed[i].plate, x, y)) {
                        ++painted[i];
                        inPlate = true;
                    }
                }
                stray += inPlate ? 0 : 1;
                overShapes += onShape(work, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(stray, 0);
        EXPECT_EQ(overShapes, 0);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_GT(painted[i], placed[i].plate.width() * placed[i].plate.height() / 2)
                << "label " << i << " is hardly drawn";
        }
    }
}

// A 400 x 300 picture; lenses of radius 40 against each edge and in each corner, their details
// towards the middle, so that the side away from the connector often lies outside the picture.
INSTANTIATE_TEST_SUITE_P(
    Rows, LabelPlacement,
    ::testing::Values(
        PlacementRow{"lens_in_the_top_left_corner", {numbered(10, 200, 150, 40, 42, 42)}},
        PlacementRow{"lens_at_the_top_edge", {numbered(10, 200, 220, 40, 200, 42)}},
        PlacementRow{"lens_in_the_top_right_corner", {numbered(10, 200, 150, 40, 357, 42)}},
        PlacementRow{"lens_at_the_right_edge", {numbered(10, 150, 150, 40, 357, 150)}},
        PlacementRow{"lens_in_the_bottom_right_corner", {numbered(10, 200, 150, 40, 357, 257)}},
        PlacementRow{"lens_at_the_bottom_edge", {numbered(10, 200, 80, 40, 200, 257)}},
        PlacementRow{"lens_in_the_bottom_left_corner", {numbered(10, 200, 150, 40, 42, 257)}},
        PlacementRow{"lens_at_the_left_edge", {numbered(10, 250, 150, 40, 42, 150)}},
        PlacementRow{"lens_past_the_corner", {numbered(10, 200, 150, 40, 10, 10)}},
        PlacementRow{"chosen_corner_outside_the_picture",
                     {numbered(10, 200, 150, 40, 42, 42, LabelPlace::TopLeft)}},
        PlacementRow{"chosen_corner_inside",
                     {numbered(10, 200, 150, 40, 100, 100, LabelPlace::BottomRight)}},
        PlacementRow{"lens_as_high_as_the_picture", {numbered(10, 40, 150, 145, 250, 150)}},
        PlacementRow{"details_in_the_four_corners_labelled_too",
                     {numbered(10, 12, 12, 30, 130, 100, LabelPlace::Auto, true),
                      numbered(10, 388, 12, 30, 270, 100, LabelPlace::Auto, true),
                      numbered(10, 12, 288, 30, 130, 200, LabelPlace::Auto, true),
                      numbered(10, 388, 288, 30, 270, 200, LabelPlace::Auto, true)}},
        PlacementRow{"neighbouring_lenses",
                     {numbered(8, 60, 40, 40, 120, 150), numbered(8, 200, 40, 40, 205, 150),
                      numbered(8, 340, 40, 40, 290, 150)}},
        PlacementRow{"six_lenses_joined_across_the_picture",
                     {numbered(6, 380, 280, 30, 40, 40), numbered(6, 20, 280, 30, 200, 40),
                      numbered(6, 200, 280, 30, 360, 40), numbered(6, 380, 20, 30, 40, 260),
                      numbered(6, 20, 20, 30, 200, 260, LabelPlace::Auto, true),
                      numbered(6, 200, 20, 30, 360, 260)}},
        PlacementRow{"square_and_rectangle_in_corners",
                     [] {
                         Callout square = numbered(10, 200, 150, 40, 42, 257);
                         square.shape = Shape::Square;
                         Callout rectangle = numbered(10, 200, 150, 60, 338, 42);
                         rectangle.shape = Shape::Rectangle;
                         rectangle.aspect = 2;
                         return std::vector<Callout>{square, rectangle};
                     }()}),
    RowName());

// The chosen corner is taken when it is free; automatic, the label sits on the side of the lens
// away from its detail.
TEST(Labels, TakeTheChosenCornerOrTheSideAwayFromTheConnector) {
    const Work chosen = workOf({numbered(10, 300, 250, 40, 150, 150, LabelPlace::BottomLeft)});
    const Rect plate = placeLabels(chosen, 1.0, chosen.outline).at(0).plate;
    EXPECT_LT(plate.right, 150 - 20);
    EXPECT_GT(plate.top, 150 + 20);

    // Over the connector too: the detail lies up to the left, past the corner chosen.
    const Work over = workOf({numbered(10, 40, 40, 40, 150, 150, LabelPlace::TopLeft)});
    const Rect topLeft = placeLabels(over, 1.0, over.outline).at(0).plate;
    EXPECT_LT(topLeft.right, 150 - 20);
    EXPECT_LT(topLeft.bottom, 150 - 20);

    const Work away = workOf({numbered(10, 300, 150, 40, 150, 150)});
    const Rect left = placeLabels(away, 1.0, away.outline).at(0).plate;
    EXPECT_LE(left.right, 150 - 40);
    EXPECT_LT(left.top, 150);
    EXPECT_GT(left.bottom, 150);
}

// The letters follow the lens's size and the ratio the work is drawn at.
TEST(Labels, GrowWithTheLensAndTheRatio) {
    const Work small = workOf({numbered(10, 300, 150, 40, 150, 150)});
    const Work large = workOf({numbered(10, 300, 150, 80, 150, 150)});
    const int smallHeight =
        static_cast<int>(placeLabels(small, 1.0, small.outline)[0].plate.height());
    const int largeHeight =
        static_cast<int>(placeLabels(large, 1.0, large.outline)[0].plate.height());
    const int zoomedHeight =
        static_cast<int>(placeLabels(small, 2.0, small.outline)[0].plate.height());
    EXPECT_NEAR(largeHeight, 2 * smallHeight, 3);
    EXPECT_NEAR(zoomedHeight, 2 * smallHeight, 3);
}

// The plate is the colour set against the ink, the text and border in the ink.
TEST(Labels, AreWrittenInTheCalloutsColourOnAPlateSetAgainstIt) {
    for (const auto& [colour, paper] : {std::pair{platform::clRed, qRgb(255, 255, 255)},
                                        std::pair{platform::clYellow, qRgb(0, 0, 0)}}) {
        Work work = workOf({numbered(10, 300, 150, 60, 150, 150)});
        work.outline.colour = colour;
        const QImage image = composed(work, {});
        const Rect plate = placeLabels(work, 1.0, work.outline)[0].plate;
        const QRgb ink = platform::resolveColour(colour) | 0xFF000000u;
        int inks = 0;
        int papers = 0;
        for (auto y = plate.top; y < plate.bottom; ++y) {
            for (auto x = plate.left; x < plate.right; ++x) {
                const QRgb pixel = image.pixel(static_cast<int>(x), static_cast<int>(y));
                inks += pixel == ink ? 1 : 0;
                papers += pixel == (paper | 0xFF000000u) ? 1 : 0;
            }
        }
        EXPECT_GT(inks, 40);
        EXPECT_GT(papers, static_cast<int>(plate.width() * plate.height() / 3));
    }
}

// Drawn band by band, as the view and the JPEG writer draw, the labels give the whole
// composition's pixels; a label of no kind draws nothing, wherever it would sit.
TEST(Labels, PaintTheSamePixelsInBandsAndNothingWithoutAKind) {
    Work work = workOf({numbered(10, 300, 150, 60, 150, 150, LabelPlace::Auto, true),
                        numbered(10, 40, 260, 40, 330, 60)});
    work.callouts[1].label = {LabelKind::Text, QString::fromUtf8("Détail é|%"), LabelPlace::TopLeft,
                              false};
    for (const bool smooth : {false, true}) {
        const QImage whole = composed(work, {smooth});
        QImage banded(kWidth, kHeight, QImage::Format_RGB32);
        for (int top = 0; top < kHeight; top += 37) {
            const int rows = std::min(37, kHeight - top);
            QImage band(kWidth, rows, QImage::Format_RGB32);
            band.fill(0xFF000000u);
            Canvas canvas(band, 0, top);
            canvas.setClip({0, top, kWidth, top + rows});
            drawWork(work, canvas, 1.0, work.outline, {smooth});
            for (int y = 0; y < rows; ++y) {
                std::copy_n(reinterpret_cast<const QRgb*>(band.constScanLine(y)), kWidth,
                            reinterpret_cast<QRgb*>(banded.scanLine(top + y)));
            }
        }
        EXPECT_EQ(firstDifference(banded, whole), QString());
    }
    Work none = work;
    for (Callout& callout : none.callouts) {
        callout.label.kind = LabelKind::None;
    }
    EXPECT_TRUE(placeLabels(none, 1.0, none.outline).empty());
    EXPECT_EQ(firstDifference(composed(none, {}), composed(withoutLabels(work), {})), QString());
}

// Works where no label fits: pictures smaller than a plate, circles of radius 0, far outside the
// picture or wider than it, the widest pen, drawn at ratios that make plates thinner than their
// border. Each is drawn whole and in bands of one row without touching a pixel outside the
// canvas, and its labels stay inside the picture as far as it goes.
TEST(Labels, FitWhereverTheyCanInWorksWhereNoneFits) {
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(40, 7)}) {
        for (const double ratio : {0.35, 1.0, 4.0}) {
            Work work;
            work.background = positionCoded(size.width(), size.height());
            work.outline = {document::kMaxPenWidth, platform::clRed};
            work.callouts = {numbered(0, 0, 0, 0, 0, 0, LabelPlace::TopLeft, true),
                             numbered(3, -500, 900, 1000, 20, 3, LabelPlace::Auto, true),
                             numbered(1, 2, 1, 2, 1, 1, LabelPlace::BottomRight, false)};
            work.callouts[2].label = {LabelKind::Text, QString(40, u'W'), LabelPlace::Auto, true};
            const auto width = static_cast<int>(std::lround(ratio * size.width()));
            const auto height = static_cast<int>(std::lround(ratio * size.height()));
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                         " at " + std::to_string(ratio));
            for (const Rect& plate : [&] {
                     std::vector<Rect> plates;
                     for (const PlacedLabel& label : placeLabels(work, ratio, work.outline)) {
                         plates.push_back(label.plate);
                     }
                     return plates;
                 }()) {
                // A plate larger than the picture starts at its edge.
                EXPECT_GE(plate.left, 0);
                EXPECT_TRUE(plate.left == 0 || plate.right <= width);
                EXPECT_GE(plate.top, 0);
                EXPECT_TRUE(plate.top == 0 || plate.bottom <= height);
            }
            // Whole, inside a frame of untouched pixels, and one row at a time.
            QImage framed(width + 20, height + 20, QImage::Format_RGB32);
            framed.fill(0xFF123456u);
            Canvas canvas(framed, -10, -10);
            canvas.setClip({0, 0, width, height});
            drawWork(work, canvas, ratio, work.outline, {true});
            for (int y = 0; y < framed.height(); ++y) {
                for (int x = 0; x < framed.width(); ++x) {
                    if (x < 10 || y < 10 || x >= width + 10 || y >= height + 10) {
                        ASSERT_EQ(framed.pixel(x, y), 0xFF123456u) << x << "," << y;
                    }
                }
            }
            for (int top = 0; top < height; ++top) {
                QImage row(width, 1, QImage::Format_RGB32);
                Canvas band(row, 0, top);
                drawWork(work, band, ratio, work.outline, {});
            }
        }
    }
}

}  // namespace
}  // namespace lupora::render
