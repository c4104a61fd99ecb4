/*
 * Checks how a document is painted on a canvas: the background, the markers of a pair being
 * entered, and the finished pairs of circles with their outlines, joining lines and magnified
 * discs. The hand-worked tests paint a small document over solid blue, then read back runs of red
 * or blue and single pixels at positions calculated in advance. The random tests compare pictures
 * instead: a scene painted through a window must equal the same part of the whole scene, or the
 * result of a plain reference that paints the complete background first. Pen and brush settings
 * outlive a call, so the random tests give each painting its own canvas, while one test reuses a
 * canvas to pin what carries over.
 */
#include "render/Composition.h"

#include "platform/Rounding.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace lupora::render {
namespace {

using document::Callout;
using document::Circle;
using document::Document;
using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using ::lupora::testing::regionDifference;
using ::lupora::testing::RowName;
using ::lupora::testing::runsInColumn;
using ::lupora::testing::runsInRow;
using platform::BrushStyle;
using platform::Canvas;
using platform::clRed;

const QRgb kRed = qRgb(255, 0, 0);
// Stands for a canvas pixel that nothing has painted. The exact run checks hold only while no
// background pixel they meet has this colour or kRed.
const QRgb kBlue = qRgb(0, 0, 255);
const document::Outline kRedPen1{1, clRed};

// The small circle comes first, r at (px, py), then the big one, R at (gx, gy). No picture is set,
// so the disc takes its pixels from the background unless a test assigns one.
Callout pair(int r, int px, int py, int R, int gx, int gy) {
    Callout p;
    p.detail = {r, {px, py}};
    p.lens = {R, {gx, gy}};
    return p;
}

Document withPicture(int width, int height) {
    Document doc;
    doc.replaceBackground(positionCoded(width, height));
    return doc;
}

// The cast cuts off the fraction and the 2 extra pixels leave a blue margin beyond the rounded
// background size, so a 200-pixel width at ratio 1 gives an image 202 wide. The canvas is new on
// each call, so no pen width from an earlier painting can reach the result.
QImage compose(const Document& doc, double ratio, const document::Outline& outline = kRedPen1) {
    QImage image = filled(static_cast<int>(doc.work.background.width() * ratio) + 2,
                          static_cast<int>(doc.work.background.height() * ratio) + 2, kBlue);
    Canvas canvas(image);
    drawScene(doc, canvas, ratio, outline);
    return image;
}

TEST(Disc, WorkedGeometryLeavesOutTheRimAndMagnifiesTheSmallCircle) {
    // Big circle R = 10 at (100, 50): a 20-pixel square placed at (90, 40), m = 10.
    const Document doc = withPicture(200, 100);
    const Callout p = pair(5, 30, 60, 10, 100, 50);
    QImage image = filled(200, 100, kBlue);
    Canvas canvas(image);
    drawDisc(p, doc.work.background, canvas, 1.0);
    // The square spans columns 90 to 109. Column 90 is not nearer than m and stays blue, while 109
    // is at distance 9 and is painted, so the disc reaches 9 pixels each way from column 100.
    EXPECT_EQ(runsInRow(image, 50, kBlue), "0..90 110..199") << "pixel 0 of row 10 is at d = 10";
    EXPECT_EQ(runsInColumn(image, 100, kBlue), "0..40 60..99");
    // Each disc pixel shows the source pixel under its centre: 10 x 10 source pixels over 20.
    EXPECT_EQ(image.pixel(91, 50), doc.work.background.pixel(25, 60));
    // Column 19 of the square maps to 25 + floor(39 * 10 / 40) = 34, the last source column;
    // column 1 in the check above maps to 25 + floor(30 / 40) = 25.
    EXPECT_EQ(image.pixel(109, 50), doc.work.background.pixel(34, 60));
    EXPECT_EQ(image.pixel(100, 41), doc.work.background.pixel(30, 55));
}

TEST(Composition, WorkedGeometryDrawsTheBigOutlineOverTheDisc) {
    Document doc = withPicture(200, 100);
    doc.work.callouts.push_back(pair(5, 30, 60, 10, 100, 50));
    const QImage image = compose(doc, 1.0);
    // The outline's box runs from 90 to 111 with the right edge excluded, so the ring takes
    // columns 90 and 110, directly beside the disc's 91 to 109.
    EXPECT_EQ(runsInRow(image, 50, kRed), "90 110");
    EXPECT_EQ(runsInColumn(image, 100, kRed), "40 60");
    EXPECT_EQ(image.pixel(91, 50), doc.work.background.pixel(25, 60));
}

TEST(Composition, HalfRatioExampleLandsOnItsPixels) {
    // Small r = 10 at (200, 300), big R = 40 at (600, 300), ratio 0.5: small outline
    // Ellipse(95, 145, 106, 156), line (105, 150) to (280, 150), disc of side 40 at (280, 130),
    // big outline Ellipse(280, 130, 321, 171).
    Document doc = withPicture(800, 600);
    doc.work.callouts.push_back(pair(10, 200, 300, 40, 600, 300));
    Segment line;
    ASSERT_TRUE(joiningLine(doc.work.callouts[0], 0.5, line));
    EXPECT_EQ(line.x0, 105);
    EXPECT_EQ(line.y0, 150);
    EXPECT_EQ(line.x1, 280);
    EXPECT_EQ(line.y1, 150);
    const QImage image = compose(doc, 0.5);
    // The line starts on the small outline's right edge at 105 and meets the big outline's left
    // edge at 280. The last run is 320 because the box edge 321 is excluded.
    EXPECT_EQ(runsInRow(image, 150, kRed), "95 105..280 320");
    EXPECT_EQ(runsInColumn(image, 100, kRed), "145 155");
    EXPECT_EQ(runsInColumn(image, 300, kRed), "130 170");
    EXPECT_NE(image.pixel(281, 150), kBlue) << "the disc starts right inside the outline";
    // Column 20 of the 40-pixel disc maps to 190 + floor(41 * 20 / 80) = 200, so the small
    // circle's centre appears in the middle of the disc at this ratio too.
    EXPECT_EQ(image.pixel(300, 150), doc.work.background.pixel(200, 300));
}

struct LineCase {
    const char* name;
    Callout pair;
    Segment expected;
};

// GoogleTest finds this overload through the type's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class JoiningLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(JoiningLine, RunsBetweenTheFacingPointsOfTheOutlines) {
    Segment s;
    ASSERT_TRUE(joiningLine(GetParam().pair, 1.0, s));
    EXPECT_EQ(s.x0, GetParam().expected.x0);
    EXPECT_EQ(s.y0, GetParam().expected.y0);
    EXPECT_EQ(s.x1, GetParam().expected.x1);
    EXPECT_EQ(s.y1, GetParam().expected.y1);
}

// In the first row the centres are 50 apart and the direction from small to big is (-0.6, -0.8).
// Going 5 along it from (130, 140) gives (127, 136); going 20 back from (100, 100) gives (112,
// 116). The last three rows have a zero difference in x or y.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoiningLine,
    ::testing::Values(
        LineCase{"small_right_of_big", pair(5, 130, 140, 20, 100, 100), {127, 136, 112, 116}},
        LineCase{"small_left_of_big", pair(5, 100, 100, 20, 130, 140), {103, 104, 118, 124}},
        LineCase{"small_below_big_same_x", pair(5, 50, 90, 10, 50, 20), {50, 85, 50, 30}},
        LineCase{"small_above_big_same_x", pair(5, 50, 20, 10, 50, 90), {50, 25, 50, 80}},
        LineCase{"same_y", pair(5, 10, 40, 10, 60, 40), {15, 40, 50, 40}}),
    RowName());

TEST(Composition, JoiningLinePixelsRunFromTheSmallOutline) {
    Document doc = withPicture(200, 200);
    doc.work.callouts.push_back(pair(5, 130, 140, 20, 100, 100));
    const QImage image = compose(doc, 1.0);
    EXPECT_EQ(image.pixel(127, 136), kRed);
    // The line covers 15 columns and 20 rows, so it steps along y. Ten rows up, at y = 126, x has
    // moved by 7.5, which counts as 8: 127 - 8 = 119.
    EXPECT_EQ(image.pixel(119, 126), kRed) << "step 10 of the line, x offset 7.5 rounded on";
}

TEST(Composition, CoincidentCentresDrawNoLine) {
    Segment s;
    // Equal centres give no direction to draw along. The return value says so, and a caller has to
    // test it before using the segment.
    EXPECT_FALSE(joiningLine(pair(5, 50, 50, 20, 50, 50), 1.0, s));
    Document doc = withPicture(100, 100);
    doc.work.callouts.push_back(pair(5, 50, 50, 20, 50, 50));
    const QImage image = compose(doc, 1.0);
    EXPECT_EQ(runsInRow(image, 50, kRed), "30 70") << "the disc covers the small outline";
}

TEST(Composition, StepTwoDotIsASixPixelDiscOffCentre) {
    Document doc = withPicture(400, 200);
    doc.entry.step = 2;
    doc.entry.detail = {0, {100, 50}};
    const QImage image = compose(doc, 0.5);
    // The centre scales to (50, 25) and the dot's box is (47, 22) to (53, 28) with right and
    // bottom excluded. That leaves three pixels before the centre column and two after it.
    EXPECT_EQ(runsInRow(image, 24, kRed), "47..52");
    EXPECT_EQ(runsInColumn(image, 50, kRed), "22..27");
}

TEST(Composition, TheDotTakesThePenWidthThePreviousPaintLeft) {
    Document doc = withPicture(400, 200);
    doc.work.callouts.push_back(pair(5, 20, 20, 10, 300, 150));
    QImage image = filled(200, 100, kBlue);
    Canvas canvas(image);
    drawScene(doc, canvas, 0.5, document::Outline{3, clRed});
    EXPECT_EQ(canvas.pen.width, 3);
    EXPECT_EQ(canvas.brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.brush.colour, clRed);

    // The same canvas stays in use on purpose: the second painting has no circle outline, so
    // nothing in it replaces the pen width of 3.
    doc.work.callouts.clear();
    doc.entry.step = 2;
    doc.entry.detail = {0, {100, 50}};
    drawScene(doc, canvas, 0.5, document::Outline{9, clRed});
    // The dot would cover 47 to 52 with a 1-pixel pen; the 3-pixel pen adds one pixel on each
    // side. The requested width of 9 plays no part.
    EXPECT_EQ(runsInRow(image, 24, kRed), "46..53") << "the 3-pixel pen of the last paint";
    EXPECT_EQ(canvas.pen.width, 3) << "no outline drawn, so the width stays";
}

struct MarkerCase {
    const char* name;
    int step;
    int smallRadius;
    const char* row50;  // red runs of row 50: small circle at (50, 50), big centre at (150, 50)
};

void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(EntryMarkers, FollowTheStep) {
    Document doc = withPicture(200, 100);
    doc.entry.step = GetParam().step;
    doc.entry.detail = {GetParam().smallRadius, {50, 50}};
    doc.entry.lens = {0, {150, 50}};
    EXPECT_EQ(runsInRow(compose(doc, 1.0), 50, kRed), QString::fromLatin1(GetParam().row50));
}

// The step 4 marker has its box from 147 to 153, right edge excluded, so its ring shows at 147 and
// 152. It is hollow where the step 2 dot is filled, because the brush is clear by then.
INSTANTIATE_TEST_SUITE_P(Steps, EntryMarkers,
                         ::testing::Values(MarkerCase{"no_picture_yet", 0, 10, ""},
                                           MarkerCase{"waiting_for_small_centre", 1, 10, ""},
                                           MarkerCase{"small_centre_dot", 2, 10, "47..52"},
                                           MarkerCase{"small_outline", 3, 10, "40 60"},
                                           MarkerCase{"small_radius_zero_draws_nothing", 3, 0, ""},
                                           MarkerCase{"small_outline_and_big_centre_ring", 4, 10,
                                                      "40 60 147 152"}),
                         RowName());

TEST(Disc, AnExactlyYellowPhotoPixelLetsTheCanvasShow) {
    Document doc = withPicture(100, 100);
    doc.work.background.setPixel(20, 20, qRgb(255, 255, 0));
    QImage image = filled(100, 100, kBlue);
    Canvas canvas(image);
    // r = 5 at (20, 20), R = 5 at (70, 70): one source pixel per disc pixel.
    drawDisc(pair(5, 20, 20, 5, 70, 70), doc.work.background, canvas, 1.0);
    // Column 5 of the square that starts at 65 maps to 15 + floor(11 * 10 / 20) = 20, the yellow
    // pixel. The next column maps to 21 and is painted as usual.
    EXPECT_EQ(image.pixel(70, 70), kBlue);
    EXPECT_EQ(image.pixel(71, 70), doc.work.background.pixel(21, 20));
}

struct KeyCase {
    const char* name;
    QImage::Format format;
    QRgb pixel;  // every pixel of the pair's own picture, as stored
    bool painted;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscTransparency : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DiscTransparency, LeavesOutExactlyTheTransparentColourWhateverItsAlpha) {
    const KeyCase& c = GetParam();
    Callout p = pair(5, 20, 20, 10, 50, 50);
    p.picture = QImage(3, 3, c.format);
    // This fill stores the raw value, so the ARGB32 rows really hold alpha 0. Only the colour bits
    // may decide what is left out: yellow is skipped and near yellow painted, both with alpha 0.
    p.picture.fill(c.pixel);
    QImage image = filled(100, 100, kBlue);
    Canvas canvas(image);
    // An empty background will do here because the pair's own picture is the source of the disc.
    drawDisc(p, QImage(), canvas, 1.0);
    // The disc's square lies at (40, 40); its row 10 runs from square column 1 to 19.
    if (c.painted) {
        EXPECT_EQ(runsInRow(image, 50, kBlue), "0..40 60..99");
        EXPECT_EQ(runsInRow(image, 50, c.pixel | 0xFF000000u), "41..59") << "painted opaque";
    } else {
        EXPECT_EQ(runsInRow(image, 50, kBlue), "0..99");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, DiscTransparency,
    ::testing::Values(
        KeyCase{"pure_yellow_lets_the_canvas_show", QImage::Format_RGB32, qRgb(255, 255, 0), false},
        KeyCase{"one_less_red_is_painted", QImage::Format_RGB32, qRgb(254, 255, 0), true},
        KeyCase{"one_more_blue_is_painted", QImage::Format_RGB32, qRgb(255, 255, 1), true},
        KeyCase{"yellow_of_any_alpha_lets_the_canvas_show", QImage::Format_ARGB32,
                qRgba(255, 255, 0, 0), false},
        KeyCase{"near_yellow_with_alpha_is_painted", QImage::Format_ARGB32, qRgba(254, 255, 0, 0),
                true}),
    RowName());

TEST(Disc, ShowsTheBareBackgroundWhereAnotherPairsOutlineLies) {
    Document doc = withPicture(200, 200);
    // The first pair's small outline and line lie inside the second pair's source square.
    doc.work.callouts.push_back(pair(3, 40, 40, 10, 100, 20));
    doc.work.callouts.push_back(
        pair(20, 40, 40, 20, 150, 150));  // 1:1, (40, 40) shown at (150, 150)
    const QImage image = compose(doc, 1.0);
    // Guards the loop below: without ink inside the second pair's source square, finding none in
    // its disc would prove nothing.
    ASSERT_EQ(image.pixel(43, 40), kRed) << "the first small outline is on the canvas";
    for (int y = 134; y < 167; ++y) {
        for (int x = 134; x < 167; ++x) {
            // Staying under 17 keeps the check clear of the big outline at radius 20. The offset
            // of 110 follows from the 1:1 scale: 150 - 40.
            if ((x - 150) * (x - 150) + (y - 150) * (y - 150) < 17 * 17) {
                ASSERT_EQ(image.pixel(x, y), doc.work.background.pixel(x - 110, y - 110))
                    << x << "," << y;
            }
        }
    }
}

TEST(Composition, LaterPairsLieOnTop) {
    Document doc = withPicture(200, 200);
    doc.work.callouts.push_back(pair(5, 20, 20, 30, 100, 100));
    doc.work.callouts.push_back(pair(5, 180, 180, 30, 110, 100));
    const QImage image = compose(doc, 1.0);
    QImage alone = filled(200, 200, kBlue);
    Canvas canvas(alone);
    drawDisc(doc.work.callouts[1], doc.work.background, canvas, 1.0);
    // This pixel lies inside both discs, 5 pixels from each centre, so it shows which pair was
    // painted last.
    EXPECT_EQ(image.pixel(105, 100), alone.pixel(105, 100));
    // The second outline's left edge is at 110 - 30 = 80, only 20 from the first centre and so
    // well within the first disc.
    EXPECT_EQ(image.pixel(80, 100), kRed) << "the second big outline crosses the first disc";
}

TEST(Composition, ABigRadiusOfZeroDrawsOutlinesAndLineButNoDisc) {
    Document doc = withPicture(100, 100);
    doc.work.callouts.push_back(pair(5, 20, 50, 0, 80, 50));
    QImage image = compose(doc, 1.0);
    // The small outline gives 15 and 25. With a big radius of 0 the facing point is the centre
    // itself, so the red runs on from 25 to 80.
    EXPECT_EQ(runsInRow(image, 50, kRed), "15 25..80");
}

TEST(Composition, APairsOwnPictureFillsItsDisc) {
    Document doc = withPicture(100, 100);
    Callout p = pair(5, 20, 50, 10, 70, 50);
    p.picture = filled(3, 3, qRgb(0, 200, 0));
    p.picture.setPixel(1, 1, qRgb(9, 9, 9));
    doc.work.callouts.push_back(p);
    const QImage image = compose(doc, 1.0);
    // Square column 2 maps to floor(5 * 3 / 40) = 0 and row 5 also to 0, a green corner pixel.
    // Column and row 10 map to floor(21 * 3 / 40) = 1, the marked middle.
    EXPECT_EQ(image.pixel(62, 45), qRgb(0, 200, 0));
    EXPECT_EQ(image.pixel(70, 50), qRgb(9, 9, 9));
}

TEST(Disc, ASourceSquareBeyondThePictureShowsTheNearestEdgePixelThere) {
    const Document doc = withPicture(100, 100);
    QImage image = filled(100, 100, kBlue);
    Canvas canvas(image);
    drawDisc(pair(5, 2, 50, 5, 70, 50), doc.work.background, canvas, 1.0);
    // The source square starts at 2 - 5 = -3, and square column 1 maps to -3 + floor(3 * 10 / 20)
    // = -2, which is held at column 0. Column 3 of the square reaches 0 by itself.
    EXPECT_EQ(image.pixel(66, 50), doc.work.background.pixel(0, 50)) << "source column -2";
    EXPECT_EQ(image.pixel(68, 50), doc.work.background.pixel(0, 50));
}

TEST(Disc, ASmallRadiusOfZeroShowsTheCentrePixelAlone) {
    const Document doc = withPicture(100, 100);
    QImage image = filled(100, 100, kBlue);
    Canvas canvas(image);
    drawDisc(pair(0, 12, 34, 8, 70, 50), doc.work.background, canvas, 1.0);
    // The ranges take in the whole disc, whose square starts at (62, 42). Square corners within
    // them stay blue, hence the two allowed colours.
    for (int y = 43; y < 58; ++y) {
        for (int x = 63; x < 78; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == doc.work.background.pixel(12, 34) || p == kBlue) << x << "," << y;
        }
    }
    EXPECT_EQ(image.pixel(70, 50), doc.work.background.pixel(12, 34));
}

// Scenes for the region checks: pictures, markers, own pictures, extreme values.
Document randomScene(std::mt19937& random) {
    // The engine is taken by reference and callers go on drawing from it, so adding or removing
    // one draw here changes every later scene and window of a test with a fixed seed.
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Document doc = withPicture(in(1, 300), in(1, 200));
    doc.entry.step = in(1, 4);
    doc.entry.detail = {in(0, 30), {in(-20, 320), in(-20, 220)}};
    doc.entry.lens = {0, {in(-20, 320), in(-20, 220)}};
    const int count = in(0, 8);
    for (int i = 0; i < count; ++i) {
        // The ranges include negative and zero radii and centres outside the picture, so random
        // scenes also reach circles that are empty or partly out of view.
        Callout p =
            pair(in(-3, 40), in(-50, 350), in(-50, 250), in(-3, 120), in(-50, 350), in(-50, 250));
        if (in(0, 3) == 0) {
            p.picture = positionCoded(in(1, 40), in(1, 40));
        }
        // About one pair in ten gets values at the ends of the 32-bit range, where sums such as
        // centre plus radius no longer fit in 32 bits.
        if (in(0, 9) == 0) {
            constexpr int kMax = std::numeric_limits<std::int32_t>::max();
            constexpr int kMin = std::numeric_limits<std::int32_t>::min();
            const int extremes[] = {kMax, kMin, kMax - 1, kMin + 1, 1 << 30};
            p.lens.radius = extremes[in(0, 4)];
            p.lens.centre.x = extremes[in(0, 4)];
            p.detail.centre.y = extremes[in(0, 4)];
        }
        doc.work.callouts.push_back(p);
    }
    return doc;
}

TEST(Regions, ComposingARegionGivesThePixelsOfTheWholeComposition) {
    std::mt19937 random(11);
    const double ratios[] = {1.0, 0.35, 0.5, 0.15, 0.73, 1.0 / 3.0};
    for (int round = 0; round < 120; ++round) {
        const Document doc = randomScene(random);
        const double ratio = ratios[round % 6];
        // Widths run from 1 to 4 while the ratios repeat every six rounds, so the same combination
        // returns only after twelve rounds.
        const document::Outline outline{1 + round % 4, platform::rgbToColour(round, 255, 40)};
        QImage whole = filled(320, 220, kBlue);
        Canvas wholeCanvas(whole);
        drawScene(doc, wholeCanvas, ratio, outline);

        auto in = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        const int left = in(0, 300), top = in(0, 200), w = in(1, 80), h = in(1, 80);
        QImage part = filled(w, h, kBlue);
        // Pixel (0, 0) of the part stands for canvas pixel (left, top). A new canvas matters here:
        // a step 2 dot takes the pen width it finds, so a reused one could differ from the whole.
        Canvas partCanvas(part, left, top);
        drawScene(doc, partCanvas, ratio, outline);
        ASSERT_EQ(regionDifference(part, whole, left, top), QString()) << "round " << round;
    }
}

TEST(ExtremeValues, CirclesAnywhereInThe32BitRangeDrawWithoutHarm) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    Document doc = withPicture(300, 200);
    doc.work.callouts.push_back(pair(kMax, kMax, kMin, kMax, kMin, kMax));
    doc.work.callouts.push_back(pair(kMin, 10, 10, kMin, 100, 100));
    doc.work.callouts.push_back(pair(50, 100, 100, kMax, 100, 100));
    // A huge big circle whose outline passes through the picture.
    doc.work.callouts.push_back(pair(5, 20, 20, 2000000000, -2000000000 + 150, 100));
    for (const double ratio : {1.0, 0.35, 0.15}) {
        const QImage image = compose(doc, ratio);
        EXPECT_FALSE(image.isNull());
    }
    const QImage image = compose(doc, 1.0);
    EXPECT_EQ(image.pixel(150, 100), kRed) << "rightmost point of the huge outline";
    // The disc's square starts at -3999999850 and is 4000000000 wide, both too large for 32 bits.
    // Column 149 is its last one and maps to 15 + 9 = 24, the last source column.
    EXPECT_EQ(image.pixel(149, 100), doc.work.background.pixel(24, 20))
        << "its disc, magnified 2e8 times";
}

}  // namespace
}  // namespace lupora::render

namespace lupora::render {
namespace {

// The scene painted in its plainest order: the whole background first, then everything else.
void plainComposition(const Document& doc, Canvas& canvas, double ratio,
                      const document::Outline& outline) {
    using platform::rnd;
    // This reference uses the same drawCircle, joiningLine and drawDisc as the header under test
    // offers, so it checks painting order and background coverage; an error inside drawDisc would
    // appear in the expected picture too.
    canvas.stretchDraw(
        {0, 0, rnd(ratio * doc.work.background.width()), rnd(ratio * doc.work.background.height())},
        doc.work.background);
    canvas.pen.colour = outline.colour;
    canvas.brush = {BrushStyle::Solid, outline.colour};
    // The pen width is left alone, so the step 2 dot takes whatever width the canvas already has,
    // as the carry-over test above expects of drawScene.
    auto marker = [&](const document::Point& c) {
        const auto mx = rnd(ratio * c.x), my = rnd(ratio * c.y);
        canvas.ellipse(mx - 3, my - 3, mx + 3, my + 3);
    };
    if (doc.entry.step == 2) {
        marker(doc.entry.detail.centre);
    }
    // The dot before this line needs the solid brush; from here on circles must stay hollow, or an
    // outline would paint over the disc or background inside it.
    canvas.brush.style = BrushStyle::Clear;
    if (doc.entry.step > 2 && doc.entry.detail.radius > 0) {
        drawCircle(doc.entry.detail, canvas, ratio, outline);
    }
    if (doc.entry.step == 4) {
        marker(doc.entry.lens.centre);
    }
    // Within a pair the disc comes after the small outline and the line, so it hides what it
    // overlaps, and the big outline follows to close its rim. Pairs go in list order, which puts
    // later ones on top.
    for (const Callout& p : doc.work.callouts) {
        drawCircle(p.detail, canvas, ratio, outline);
        Segment s;
        if (joiningLine(p, ratio, s)) {
            canvas.moveTo(s.x0, s.y0);
            canvas.lineTo(s.x1, s.y1);
        }
        drawDisc(p, doc.work.background, canvas, ratio);
        drawCircle(p.lens, canvas, ratio, outline);
    }
}

// Random scenes at the given ratios, each composed over a random region both ways.
struct PlainOrderCase {
    std::uint32_t seed;
    std::vector<double> ratios;
    int rounds;
    // The window's left and top are drawn from -20 up to these two limits, so some windows begin
    // outside the picture.
    int farthestLeft;
    int farthestTop;
    int widest;
    int tallest;
};

// The ASSERT inside leaves only this function, not the calling test, so a test should make this
// call its last step or check for failure after it.
void expectThePlainOrder(const PlainOrderCase& settings) {
    std::mt19937 random(settings.seed);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < settings.rounds; ++round) {
        Document doc = randomScene(random);
        // One round in four adds no yellow to the background. The others add up to 300 pixels,
        // which open holes in discs that show them.
        const int sprinkle = in(0, 3) == 0 ? 0 : in(0, 300);
        for (int i = 0; i < sprinkle; ++i) {
            doc.work.background.setPixel(in(0, doc.work.background.width() - 1),
                                         in(0, doc.work.background.height() - 1),
                                         qRgb(255, 255, 0));
        }
        for (Callout& p : doc.work.callouts) {
            // The check for a picture must come first, as there is no pixel to set otherwise. In a
            // 1 x 1 picture this one pixel makes the whole disc transparent; in a larger one it
            // affects only the top left part.
            if (p.hasOwnPicture() && in(0, 1) == 0) {
                p.picture.setPixel(0, 0, qRgb(255, 255, 0));
            }
        }
        const double ratio =
            settings.ratios[static_cast<std::size_t>(round) % settings.ratios.size()];
        const document::Outline outline{1 + round % 3, platform::rgbToColour(0, 255, round)};
        const int left = in(-20, settings.farthestLeft), top = in(-20, settings.farthestTop);
        const int w = in(1, settings.widest), h = in(1, settings.tallest);
        // Both images start with the same blue, so a background area that drawScene wrongly leaves
        // out stays blue and differs from the reference.
        QImage expected = filled(w, h, kBlue);
        QImage actual = filled(w, h, kBlue);
        Canvas expectedCanvas(expected, left, top);
        Canvas actualCanvas(actual, left, top);
        plainComposition(doc, expectedCanvas, ratio, outline);
        drawScene(doc, actualCanvas, ratio, outline);
        ASSERT_EQ(firstDifference(actual, expected), QString())
            << "round " << round << " ratio " << ratio;
    }
}

// The background is not painted where a disc will cover it anyway; where a disc's source holds
// the transparent colour, whatever lies under it (background or an earlier pair) must show.
TEST(Background, LeftOutUnderDiscsGivesThePixelsOfThePlainOrder) {
    // Five ratios over 200 rounds give 40 scenes for each ratio.
    expectThePlainOrder({23, {1.0, 0.35, 0.5, 0.15, 0.73}, 200, 100, 80, 260, 200});
}

// Zoomed in, where view rows repeat picture rows and lenses repeat theirs.
TEST(Background, LeftOutUnderDiscsGivesThePixelsOfThePlainOrderZoomedIn) {
    // At ratio 6.0 each picture pixel fills six rows and columns. The window may start as far as
    // (400, 300), since the painted scene is larger here.
    expectThePlainOrder({29, {2.0, 3.5, 1.6, 6.0}, 120, 400, 300, 300, 240});
}

}  // namespace
}  // namespace lupora::render

namespace lupora::render {
namespace {

TEST(Background, ShowsUnderADiscWhoseSourceHoldsTheTransparentColour) {
    Document doc = withPicture(200, 120);
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x) {
            doc.work.background.setPixel(x, y, qRgb(255, 255, 0));
        }
    }
    // The disc shows source columns 0 to 39 at double size. Its centre column 40 maps to floor(81
    // * 40 / 160) = 20, inside the yellow block, so the disc has a hole there.
    doc.work.callouts.push_back(pair(20, 20, 20, 40, 120, 60));
    QImage image = filled(200, 120, kBlue);
    Canvas canvas(image);
    drawScene(doc, canvas, 1.0, kRedPen1);
    EXPECT_EQ(image.pixel(120, 60), doc.work.background.pixel(120, 60))
        << "the background shows through";

    Callout dressed = pair(5, 150, 100, 20, 40, 80);
    dressed.picture = filled(4, 4, qRgb(255, 255, 0));
    doc.work.callouts = {dressed};
    // The first painting already put the background at (40, 80). Without this refill the last
    // check would pass even if the second painting left that pixel out.
    image.fill(kBlue);
    drawScene(doc, canvas, 1.0, kRedPen1);
    EXPECT_EQ(image.pixel(40, 80), doc.work.background.pixel(40, 80))
        << "through a yellow own picture";
}

}  // namespace
}  // namespace lupora::render
