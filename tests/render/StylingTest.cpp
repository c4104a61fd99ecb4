// A callout's own style (colour, pen, dash, halo, shadow) and the work's spotlight, in pixels.

#include "render/Composition.h"
#include "render/Styling.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lupora::render {
namespace {

using document::Callout;
using document::Dash;
using document::Work;
using ::lupora::testing::filled;
using ::lupora::testing::positionCoded;
using ::lupora::testing::regionDifference;
using platform::Canvas;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGrey = qRgb(200, 160, 120);
const document::Outline kRedPen1{1, platform::clRed};

Callout callout(int r, int px, int py, int R, int gx, int gy) {
    Callout c;
    c.detail = {r, {px, py}};
    c.lens = {R, {gx, gy}};
    return c;
}

QImage composed(const Work& work, const RenderOptions& options = {}) {
    QImage image = filled(work.background.width(), work.background.height(), kBlue);
    Canvas canvas(image);
    drawWork(work, canvas, 1.0, work.outline, options);
    return image;
}

Work plainWork(int width = 400, int height = 300) {
    Work work;
    work.background = filled(width, height, kGrey);
    work.outline = kRedPen1;
    return work;
}

class BothRenderings : public ::testing::TestWithParam<bool> {};

// The second callout has its own blue outline; the first keeps the work's red, as before.
TEST_P(BothRenderings, OwnColourIsDrawnWhileTheOthersKeepTheWorks) {
    Work work = plainWork();
    work.callouts = {callout(10, 40, 60, 40, 140, 80), callout(10, 40, 220, 40, 300, 200)};
    work.callouts[1].style.colour = platform::rgbToColour(0, 0, 255);
    work.outline.penWidth = 3;
    const QImage image = composed(work, {GetParam(), Connector::Line});
    // The lenses' rightmost outline pixels, in the middle of the pen.
    EXPECT_EQ(image.pixel(180, 80), kRed);
    EXPECT_EQ(image.pixel(340, 200), kBlue);
    EXPECT_EQ(image.pixel(30, 60), kRed);    // the first detail's outline
    EXPECT_EQ(image.pixel(30, 220), kBlue);  // the second's
}

// The own pen is as wide as it says, the others' stay the work's.
TEST_P(BothRenderings, OwnPenWidthIsDrawnWhileTheOthersKeepTheWorks) {
    Work work = plainWork();
    work.callouts = {callout(10, 40, 60, 40, 140, 80), callout(10, 40, 220, 40, 300, 200)};
    work.callouts[1].style.penWidth = 7;
    const QImage image = composed(work, {GetParam(), Connector::Line});
    const auto inked = [&](int y, int from, int to) {
        int count = 0;
        for (int x = from; x <= to; ++x) {
            count += qRed(image.pixel(x, y)) > 220 && qGreen(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(inked(80, 175, 190), 1);
    EXPECT_EQ(inked(200, 330, 350), 7);
}

INSTANTIATE_TEST_SUITE_P(Style, BothRenderings, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "smooth" : "exact"; });

// Spotlight 50: a pixel far from every callout has half its brightness, within rounding, and the
// lens and the inside of the detail are unchanged.
TEST(Spotlight, HalvesFarPixelsAndLeavesLensesAndDetailsAlone) {
    Work work;
    work.background = positionCoded(400, 300);
    work.outline = kRedPen1;
    work.callouts = {callout(15, 60, 60, 50, 250, 150)};
    const QImage plain = composed(work);
    work.spotlight.dimming = 50;
    const QImage dimmed = composed(work);
    for (const QPoint far : {QPoint(390, 10), QPoint(10, 290), QPoint(150, 280)}) {
        const QRgb before = plain.pixel(far);
        const QRgb after = dimmed.pixel(far);
        EXPECT_NEAR(qRed(after), qRed(before) / 2.0, 0.5) << far.x() << "," << far.y();
        EXPECT_NEAR(qGreen(after), qGreen(before) / 2.0, 0.5) << far.x() << "," << far.y();
        EXPECT_NEAR(qBlue(after), qBlue(before) / 2.0, 0.5) << far.x() << "," << far.y();
    }
    for (int y = 110; y <= 190; ++y) {
        for (int x = 210; x <= 290; ++x) {
            if ((x - 250) * (x - 250) + (y - 150) * (y - 150) >= 48 * 48) {
                continue;
            }
            ASSERT_EQ(dimmed.pixel(x, y), plain.pixel(x, y)) << "lens at " << x << "," << y;
        }
    }
    for (int y = 50; y <= 70; ++y) {
        for (int x = 50; x <= 70; ++x) {
            ASSERT_EQ(dimmed.pixel(x, y), plain.pixel(x, y)) << "detail at " << x << "," << y;
        }
    }
    work.spotlight.dimming = 100;
    EXPECT_EQ(composed(work).pixel(390, 10), qRgb(0, 0, 0));
}

// A lens whose own picture lets the photo show through shows it at full strength.
TEST(Spotlight, LeavesThePhotoSeenThroughALensAlone) {
    Work work;
    work.background = positionCoded(400, 300);
    work.outline = kRedPen1;
    work.callouts = {callout(15, 60, 60, 50, 250, 150)};
    work.callouts[0].picture = filled(20, 20, qRgb(255, 255, 0));
    const QImage plain = composed(work);
    work.spotlight.dimming = 70;
    const QImage dimmed = composed(work);
    EXPECT_EQ(dimmed.pixel(250, 150), work.background.pixel(250, 150));
    EXPECT_EQ(dimmed.pixel(230, 140), plain.pixel(230, 140));
}

// At another ratio (the view's zoom) the same: far pixels halved, the detail's inside as it was.
TEST(Spotlight, HalvesFarPixelsAtTheViewsZoomToo) {
    Work work;
    work.background = positionCoded(400, 300);
    work.outline = kRedPen1;
    work.callouts = {callout(30, 80, 80, 50, 250, 150)};
    const auto at = [&](double ratio) {
        QImage image = filled(300, 225, kBlue);
        Canvas canvas(image);
        drawWork(work, canvas, ratio, work.outline);
        return image;
    };
    for (const double ratio : {0.5, 0.75}) {
        work.spotlight.dimming = 0;
        const QImage plain = at(ratio);
        work.spotlight.dimming = 50;
        const QImage dimmed = at(ratio);
        const QPoint far(static_cast<int>(380 * ratio), static_cast<int>(280 * ratio));
        EXPECT_NEAR(qRed(dimmed.pixel(far)), qRed(plain.pixel(far)) / 2.0, 0.5) << ratio;
        EXPECT_NEAR(qGreen(dimmed.pixel(far)), qGreen(plain.pixel(far)) / 2.0, 0.5) << ratio;
        const QPoint detail(static_cast<int>(85 * ratio), static_cast<int>(75 * ratio));
        EXPECT_EQ(dimmed.pixel(detail), plain.pixel(detail)) << ratio;
    }
}

// With a blur of 2, a far pixel is the mean of the 5 x 5 pixels around it, halved; the lens and
// the detail's inside stay as they are.
TEST(Spotlight, BlursFarPixelsOverTheirNeighbours) {
    Work work;
    work.background = positionCoded(400, 300);
    work.outline = kRedPen1;
    work.callouts = {callout(15, 60, 60, 50, 250, 150)};
    const QImage plain = composed(work);
    work.spotlight = {50, 2};
    const QImage blurred = composed(work);
    for (const QPoint far : {QPoint(390, 10), QPoint(150, 280), QPoint(399, 299)}) {
        int sums[3] = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb pixel = work.background.pixel(std::clamp(far.x() + dx, 0, 399),
                                                         std::clamp(far.y() + dy, 0, 299));
                sums[0] += qRed(pixel);
                sums[1] += qGreen(pixel);
                sums[2] += qBlue(pixel);
            }
        }
        const QRgb after = blurred.pixel(far);
        EXPECT_NEAR(qRed(after), sums[0] / 25.0 / 2, 1) << far.x() << "," << far.y();
        EXPECT_NEAR(qGreen(after), sums[1] / 25.0 / 2, 1) << far.x() << "," << far.y();
        EXPECT_NEAR(qBlue(after), sums[2] / 25.0 / 2, 1) << far.x() << "," << far.y();
    }
    EXPECT_EQ(blurred.pixel(250, 150), plain.pixel(250, 150));
    EXPECT_EQ(blurred.pixel(62, 58), plain.pixel(62, 58));
}

// The outline stays at full strength over the dimmed photo.
TEST(Spotlight, OutlinesKeepTheirColour) {
    Work work = plainWork();
    work.callouts = {callout(10, 40, 60, 40, 140, 80)};
    work.spotlight.dimming = 80;
    const QImage image = composed(work);
    EXPECT_EQ(image.pixel(180, 80), kRed);
    EXPECT_EQ(image.pixel(30, 60), kRed);
}

// A straight joining line, dashed with a pen of 1 (a unit of 2 pixels): dashes of 6 pixels and
// gaps of 4 from the detail's outline on; dotted: 2 and 2.
TEST(Dashes, LeaveGapsOfTheirLengthAlongTheConnector) {
    struct Case {
        Dash dash;
        int on;
        int off;
    };
    for (const Case& each : {Case{Dash::Dashed, 6, 4}, Case{Dash::Dotted, 2, 2}}) {
        Work work = plainWork();
        work.callouts = {callout(10, 50, 100, 30, 200, 100)};
        work.callouts[0].style.dash = each.dash;
        const QImage image = composed(work);
        // The line runs from x = 60 (the detail's outline) to x = 170 (the lens's).
        for (int x = 63; x < 167; ++x) {
            const bool on = (x - 60) % (each.on + each.off) < each.on;
            ASSERT_EQ(image.pixel(x, 100) == kRed, on) << "at x = " << x;
            if (!on) {
                ASSERT_EQ(image.pixel(x, 100), kGrey) << "at x = " << x;
            }
        }
    }
}

// Around the lens, a whole number of periods: a pen of 3 gives dashes of 9 and gaps of 6, fitted
// to the perimeter of 2 pi 40 (17 periods, each 0.986 as long). The connector meets the lens
// 6 degrees right of its top, in the middle of the first dash.
TEST(Dashes, LeaveGapsOfTheirLengthAroundTheOutline) {
    for (const bool smooth : {false, true}) {
        Work work = plainWork();
        work.outline.penWidth = 3;
        work.callouts = {callout(10, 262, 41, 40, 250, 150)};
        work.callouts[0].style.dash = Dash::Dashed;
        const QImage image = composed(work, {smooth, Connector::Line});
        constexpr int kSteps = 7200;
        std::vector<bool> inked(kSteps);
        for (int i = 0; i < kSteps; ++i) {
            const double angle = 2 * std::numbers::pi * i / kSteps;
            const QRgb pixel =
                image.pixel(static_cast<int>(std::lround(250 + 40 * std::cos(angle))),
                            static_cast<int>(std::lround(150 + 40 * std::sin(angle))));
            inked[static_cast<std::size_t>(i)] = qRed(pixel) > 200 && qGreen(pixel) < 100;
        }
        // The gaps: runs of steps without ink, going round from an inked step.
        int start = 0;
        while (!inked[static_cast<std::size_t>(start)]) {
            ++start;
        }
        std::vector<double> gaps;
        int run = 0;
        for (int k = 1; k <= kSteps; ++k) {
            if (!inked[static_cast<std::size_t>((start + k) % kSteps)]) {
                ++run;
            } else if (run > 0) {
                gaps.push_back(2 * std::numbers::pi * 40 * run / kSteps);
                run = 0;
            }
        }
        QString shown;
        for (const double gap : gaps) {
            shown += QString::number(gap, 'f', 1) + QLatin1Char(' ');
        }
        ASSERT_EQ(gaps.size(), 17u) << (smooth ? "smooth " : "exact ") << shown.toStdString();
        for (const double gap : gaps) {
            EXPECT_NEAR(gap, 6 * 0.986, 1.6) << (smooth ? "smooth" : "exact");
        }
    }
}

// The halo: outside the pen, in its colour, on both sides; the photo beyond it.
TEST(Halo, BordersTheLinesOnBothSides) {
    Work work = plainWork();
    work.outline.penWidth = 3;
    work.callouts = {callout(10, 50, 150, 40, 250, 150)};
    work.callouts[0].style.halo = platform::clWhite;
    const QImage image = composed(work);
    // Pen 3 at x = 289..291, the halo of 3 + 2 * 2 = 7 pixels across at 287..293.
    EXPECT_EQ(image.pixel(290, 150), kRed);
    EXPECT_EQ(image.pixel(292, 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(288, 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(295, 150), kGrey);
    // Along the connector, above and below it.
    EXPECT_EQ(image.pixel(120, 150), kRed);
    EXPECT_EQ(image.pixel(120, 148), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(120, 152), qRgb(255, 255, 255));
}

// The shadow darkens below and to the right of the lens, not above and to its left, and leaves
// the lens alone.
TEST(Shadow, FallsBelowAndRightOfTheLens) {
    Work work;
    work.background = positionCoded(400, 300);
    work.outline = kRedPen1;
    work.callouts = {callout(10, 50, 150, 60, 250, 150)};
    const QImage plain = composed(work);
    work.callouts[0].style.shadow = true;
    const QImage shadowed = composed(work);
    const auto brightness = [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); };
    EXPECT_LT(brightness(shadowed.pixel(250 + 45, 150 + 45)),
              brightness(plain.pixel(250 + 45, 150 + 45)));
    EXPECT_LT(brightness(shadowed.pixel(250, 150 + 64)), brightness(plain.pixel(250, 150 + 64)));
    EXPECT_EQ(shadowed.pixel(250 - 45, 150 - 45), plain.pixel(250 - 45, 150 - 45));
    for (int y = 100; y <= 200; ++y) {
        for (int x = 200; x <= 300; ++x) {
            if ((x - 250) * (x - 250) + (y - 150) * (y - 150) < 57 * 57) {
                ASSERT_EQ(shadowed.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// Every style at once, composed in bands, gives the pixels of the whole composition.
TEST(Styles, BandsGiveTheWholeCompositionsPixels) {
    for (const bool smooth : {false, true}) {
        Work work;
        work.background = positionCoded(300, 240);
        work.outline = {2, platform::clRed};
        work.callouts = {callout(12, 60, 60, 45, 200, 120), callout(8, 40, 200, 30, 120, 190)};
        for (Callout& c : work.callouts) {
            c.style = {platform::rgbToColour(10, 200, 30), 4, Dash::Dashed, platform::clWhite,
                       true};
        }
        work.callouts[1].shape = document::Shape::Rounded;
        work.callouts[1].style.dash = Dash::Dotted;
        work.spotlight = {60, 3};
        const RenderOptions options{smooth, Connector::Tangents};
        const QImage whole = composed(work, options);
        for (int top = 0; top < 240; top += 37) {
            const int rows = std::min(37, 240 - top);
            QImage band = filled(300, rows, kBlue);
            Canvas canvas(band, 0, top);
            drawWork(work, canvas, 1.0, work.outline, options);
            ASSERT_EQ(regionDifference(band, whole, 0, top), QString())
                << (smooth ? "smooth" : "exact") << " band at " << top;
        }
    }
}

TEST(BoxPosition, GoesRoundClockwiseFromTheTopsMiddle) {
    const smooth::RoundedBox box{0, 0, 30, 20, 8};
    const double perimeter = styling::boxPerimeter(box);
    EXPECT_NEAR(perimeter, 4 * 22 + 4 * 12 + 2 * std::numbers::pi * 8, 1e-9);
    EXPECT_NEAR(styling::boxPosition(box, 0, -20), 0, 1e-9);
    EXPECT_NEAR(styling::boxPosition(box, 30, 0), 22 + std::numbers::pi * 4 + 12, 1e-9);
    EXPECT_NEAR(styling::boxPosition(box, 0, 20), perimeter / 2, 1e-9);
    EXPECT_NEAR(styling::boxPosition(box, -30, 0), perimeter * 3 / 4, 1e-9);
    EXPECT_NEAR(styling::boxPosition(box, -10, -20), perimeter - 10, 1e-9);
}

}  // namespace
}  // namespace lupora::render
