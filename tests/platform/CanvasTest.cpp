/*
 * Checks what Canvas paints by reading pixels back from the QImage it draws into. The ellipse and
 * line tables draw on a white image and compare the coloured runs of a chosen row or column,
 * written as text, with the expected ones. The scaling tests draw positionCoded pictures and
 * compare with worked examples or with nearestSourceIndex. The region tests draw the same figures
 * whole and in parts, by canvas origin or by clip, and ask for equal pixels. Random rounds use
 * fixed seeds and print their numbers on failure.
 */
#include "platform/Canvas.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace lupora::platform {
namespace {

using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using ::lupora::testing::RowName;
using ::lupora::testing::runsInColumn;
using ::lupora::testing::runsInRow;

// These are QRgb values as an image returns them, while pens and brushes take a Colour, whose low
// byte is red: clRed is 0x000000FF but kRed is 0xFFFF0000. A pixel must be compared with these,
// not with a Colour.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

QImage blank(int w = 200, int h = 120) {
    return filled(w, h, kWhite);
}

struct EllipseCase {
    const char* name;
    // {90, 40, 111, 61} covers columns 90 to 110 and rows 40 to 60: centre pixel (100, 50), radius
    // 10. The corners may come in reversed order, and equal left and right hold no pixels.
    Rect box;
    int penWidth;
    int row;              // a row to look at
    // Runs are separated by a space and written first..last, both ends painted, or as a bare
    // number for a single pixel. "88..92 108..112" is two runs of five pixels; an empty text means
    // none.
    const char* rowRuns;  // red runs expected in that row
    int column;           // a column to look at
    const char* colRuns;  // red runs expected in that column
};

// gtest finds this overload through the namespace of EllipseCase and uses it to print the row in
// failure messages. Moved to another namespace it would no longer be found, and the row would
// print as raw bytes.
void PrintTo(const EllipseCase& c, std::ostream* os) {
    *os << c.name;
}

// The leading :: is needed: inside lupora::platform a plain testing would find lupora::testing
// first.
class EllipseOutline : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseOutline, CoversExactlyTheExpectedPixels) {
    const EllipseCase& c = GetParam();
    QImage image = blank();
    Canvas canvas(image);
    canvas.pen = {clRed, c.penWidth};
    // Without a fill the pen alone leaves pixels, so a row through the figure shows its left and
    // right sides as separate runs and a column shows top and bottom.
    canvas.brush.style = BrushStyle::Clear;
    canvas.ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_EQ(runsInRow(image, c.row, kRed), QString::fromLatin1(c.rowRuns));
    EXPECT_EQ(runsInColumn(image, c.column, kRed), QString::fromLatin1(c.colRuns));
}

// A pen of 5 spreads two pixels to both sides of outline pixel 90, giving 88..92; a pen of 2 puts
// its second pixel outside, 89 beside 90 and 111 beside 110. With radius 5 and a pen of 15, the
// bands reach seven pixels inwards from 95 and from 105, to 102 and 98, so they overlap and become
// one run, 88..112.
INSTANTIATE_TEST_SUITE_P(
    Boxes, EllipseOutline,
    ::testing::Values(
        // Right and bottom edges are outside the figure: 2s + 1 pixels across.
        EllipseCase{
            "circle_through_its_middle_row", {90, 40, 111, 61}, 1, 50, "90 110", 100, "40 60"},
        EllipseCase{"circle_top_row_is_flat", {90, 40, 111, 61}, 1, 40, "97..103", 90, "47..53"},
        EllipseCase{"reversed_box_is_the_same", {111, 61, 90, 40}, 1, 50, "90 110", 100, "40 60"},
        EllipseCase{
            "even_box_is_centred_between_pixels", {47, 22, 53, 28}, 1, 24, "47 52", 49, "22 27"},
        EllipseCase{"one_pixel_box", {5, 5, 6, 6}, 1, 5, "5", 5, "5"},
        EllipseCase{"flat_box_is_a_line", {10, 5, 20, 6}, 1, 5, "10..19", 15, "5"},
        EllipseCase{"empty_box_draws_nothing", {10, 5, 10, 30}, 1, 10, "", 10, ""},
        EllipseCase{"wide_pen_centred_on_the_outline",
                    {90, 40, 111, 61},
                    5,
                    50,
                    "88..92 108..112",
                    100,
                    "38..42 58..62"},
        EllipseCase{"even_pen_grows_outwards_evenly",
                    {90, 40, 111, 61},
                    2,
                    50,
                    "89..90 110..111",
                    100,
                    "39..40 60..61"},
        EllipseCase{"pen_below_one_draws_as_one", {90, 40, 111, 61}, 0, 50, "90 110", 100, "40 60"},
        EllipseCase{"pen_wider_than_the_circle_fills_it",
                    {95, 45, 106, 56},
                    15,
                    50,
                    "88..112",
                    100,
                    "38..62"}),
    RowName());

TEST(Ellipse, CircleOutlinesAreSymmetricAndClosed) {
    // s is the radius: the box from 50 - s to 50 + s + 1 holds 2s + 1 pixels centred on pixel 50.
    // The largest, s = 40, spans 10 to 90 and stays clear of the image edge.
    for (int s = 0; s <= 40; ++s) {
        QImage image = blank(100, 100);
        Canvas canvas(image);
        canvas.pen = {clRed, 1};
        canvas.brush.style = BrushStyle::Clear;
        canvas.ellipse(50 - s, 50 - s, 50 + s + 1, 50 + s + 1);
        // Index 0 is skipped because its mirror, 100 - 0, lies outside the 100-pixel image.
        for (int y = 1; y < 100; ++y) {
            for (int x = 1; x < 100; ++x) {
                const bool on = image.pixel(x, y) == kRed;
                // Swapping x and y and mirroring left to right together imply the top to bottom
                // mirror as well, so it needs no third comparison.
                ASSERT_EQ(on, image.pixel(y, x) == kRed) << "s=" << s << " at " << x << "," << y;
                ASSERT_EQ(on, image.pixel(100 - x, y) == kRed) << "s=" << s;
            }
        }
        // Closed: walking from the centre to the right edge crosses the outline.
        EXPECT_EQ(runsInRow(image, 50, kRed),
                  s == 0 ? QString("50") : QStringLiteral("%1 %2").arg(50 - s).arg(50 + s));
        // Thin: no 2 x 2 block of outline pixels except for the tiniest circles.
        if (s >= 2) {
            // The bounds stop one short of the edge so that x + 1 and y + 1 stay inside the image.
            for (int y = 0; y + 1 < 100; ++y) {
                for (int x = 0; x + 1 < 100; ++x) {
                    ASSERT_FALSE(image.pixel(x, y) == kRed && image.pixel(x + 1, y) == kRed &&
                                 image.pixel(x, y + 1) == kRed && image.pixel(x + 1, y + 1) == kRed)
                        << "s=" << s << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Ellipse, SolidBrushFillsUnderThePen) {
    QImage image = blank();
    Canvas canvas(image);
    canvas.pen = {clRed, 1};
    canvas.brush = {BrushStyle::Solid, rgbToColour(0, 0, 255)};
    canvas.ellipse(90, 40, 111, 61);
    // Pen and brush share the row without a gap: 90 and 110 are red, 91 to 109 blue, and 89 just
    // outside is still white.
    EXPECT_EQ(runsInRow(image, 50, kRed), "90 110");
    EXPECT_EQ(runsInRow(image, 50, kBlue), "91..109");
    EXPECT_EQ(image.pixel(89, 50), kWhite);

    // The 6 x 6 marker of a centre being entered, pen and brush of one colour.
    QImage dot = blank();
    Canvas dotCanvas(dot);
    dotCanvas.pen = {clRed, 1};
    dotCanvas.brush = {BrushStyle::Solid, clRed};
    dotCanvas.ellipse(47, 22, 53, 28);
    EXPECT_EQ(runsInRow(dot, 24, kRed), "47..52");
    // The top row of the 6 x 6 box loses one pixel at both ends, 48..51 instead of 47..52, which
    // is what rounds the corners.
    EXPECT_EQ(runsInRow(dot, 22, kRed), "48..51");
    EXPECT_EQ(runsInColumn(dot, 49, kRed), "22..27");
}

struct LineCase {
    const char* name;
    // The Rect serves as two points here, not as an area, so its right may be less than its left,
    // as in the leftward line.
    Rect from_to;  // x0, y0, x1, y1
    int penWidth;
    int row;
    const char* rowRuns;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineTo : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTo, PaintsTheExpectedRun) {
    const LineCase& c = GetParam();
    QImage image = blank();
    Canvas canvas(image);
    canvas.pen = {clRed, c.penWidth};
    canvas.moveTo(c.from_to.left, c.from_to.top);
    canvas.lineTo(c.from_to.right, c.from_to.bottom);
    // Red has to be read before the blue step below: in the wide pen row the blue pixel at (30,
    // 10) would split the run 8..32 in two.
    EXPECT_EQ(runsInRow(image, c.row, kRed), QString::fromLatin1(c.rowRuns));

    // The pen is left at the end point: a one-pixel step on from there paints that point alone.
    canvas.pen = {rgbToColour(0, 0, 255), 1};
    // There is no moveTo before this call, so it starts wherever the first lineTo left the pen.
    // After {0, 0, 10, 3} it runs from (10, 3) to (11, 3), leaves its own end out and paints (10,
    // 3).
    canvas.lineTo(c.from_to.right + 1, c.from_to.bottom);
    EXPECT_EQ(runsInRow(image, static_cast<int>(c.from_to.bottom), kBlue),
              QString::number(c.from_to.right));
    EXPECT_EQ(runsInColumn(image, static_cast<int>(c.from_to.right), kBlue),
              QString::number(c.from_to.bottom));
}

// The line from (0, 0) to (10, 3) has height 0.3x: x = 5 gives 1.5, which goes up to row 2, x = 8
// gives 2.4 and x = 9 gives 2.7, row 3, hence 5..8. A pen of 5 reaches two pixels past both end
// points on its middle row, 8..32, but one less at the edge row, 9..31, because its tip is round.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTo,
    ::testing::Values(LineCase{"end_point_left_out", {10, 10, 20, 10}, 1, 10, "10..19"},
                      LineCase{"leftwards_leaves_out_its_end", {20, 10, 10, 10}, 1, 10, "11..20"},
                      LineCase{"vertical_leaves_out_its_end", {15, 5, 15, 10}, 1, 10, ""},
                      LineCase{"diagonal_row", {0, 0, 5, 5}, 1, 3, "3"},
                      LineCase{"shallow_half_rounds_towards_the_end", {0, 0, 10, 3}, 1, 2, "5..8"},
                      LineCase{"zero_length_draws_nothing", {7, 7, 7, 7}, 1, 7, ""},
                      LineCase{"wide_pen_middle_row", {10, 10, 30, 10}, 5, 10, "8..32"},
                      LineCase{"wide_pen_edge_row", {10, 10, 30, 10}, 5, 8, "9..31"},
                      LineCase{"wide_pen_outside_its_reach", {10, 10, 30, 10}, 5, 13, ""}),
    RowName());

TEST(Scaling, StretchDrawTakesThePixelUnderEachCentre) {
    // A 4 x 4 picture halved keeps its pixels 1 and 3; a 3-pixel row into 2 keeps 0 and 2.
    const QImage source = positionCoded(4, 4);
    QImage image = blank(10, 10);
    Canvas canvas(image);
    // Target pixel i shows source pixel floor((i + 0.5) * source / target): 4 into 2 gives 1.0 and
    // 3.0.
    canvas.stretchDraw({0, 0, 2, 2}, source);
    EXPECT_EQ(image.pixel(0, 0), source.pixel(1, 1));
    EXPECT_EQ(image.pixel(1, 1), source.pixel(3, 3));
    EXPECT_EQ(image.pixel(2, 2), kWhite);

    const QImage three = positionCoded(3, 1);
    // Here the centres fall at 0.75 and 2.25, so the middle source pixel is passed over.
    canvas.stretchDraw({5, 5, 7, 6}, three);
    EXPECT_EQ(image.pixel(5, 5), three.pixel(0, 0));
    EXPECT_EQ(image.pixel(6, 5), three.pixel(2, 0));

    // Enlarging repeats pixels without any blend.
    const QImage two = positionCoded(2, 2);
    QImage big = blank(6, 6);
    Canvas bigCanvas(big);
    bigCanvas.stretchDraw({0, 0, 6, 6}, two);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Two pixels over six: targets 0 to 2 show source 0 and targets 3 to 5 show source 1,
            // which is x / 3 in integers.
            ASSERT_EQ(big.pixel(x, y), two.pixel(x / 3, y / 3)) << x << "," << y;
        }
    }
}

// Enlarged and reduced, with runs left out on some rows: every pixel outside the runs is the
// source pixel under its centre, every pixel in them untouched, whichever rows show the same
// source row as the row above; a reversed rectangle draws nothing.
TEST(Scaling, StretchDrawLeavingOutRunsTakesThePixelUnderEachCentreElsewhere) {
    std::mt19937 random(31);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        const QImage source = positionCoded(in(1, 30), in(1, 30));
        const int w = in(1, 60), h = in(1, 60);
        const int left = in(-10, 20), top = in(-10, 20);
        // Sizes from -2 upwards bring in reversed and empty rectangles, for which `inside` is
        // false at each pixel and the image must stay white. Corners from -10, and sizes up to 80,
        // let the target stick out of the image on any side.
        const Rect dest{left, top, left + in(-2, 80), top + in(-2, 80)};
        std::vector<RowRun> leaveOut;
        for (int y = 0; y < h; ++y) {
            // About a third of the rows get one run, added in rising y, so the list is sorted and
            // has at most one run per row. A run may begin left of column 0, or at w, wholly
            // outside the image.
            if (in(0, 2) == 0) {
                const int from = in(-5, w);
                leaveOut.push_back({y, from, from + in(0, 12)});
            }
        }
        QImage image = blank(w, h);
        Canvas canvas(image);
        canvas.stretchDraw(dest, source, leaveOut);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom;
                const bool leftOut =
                    std::any_of(leaveOut.begin(), leaveOut.end(), [&](const RowRun& run) {
                        // Unlike a Rect, a RowRun includes its right end: a run from 4 to 4 leaves
                        // out pixel 4.
                        return run.y == y && x >= run.left && x <= run.right;
                    });
                QRgb expected = kWhite;
                if (inside && !leftOut) {
                    // Offsets count from the corner of dest, even when that lies outside the
                    // image: with dest.left at -10, column 0 asks for offset 10. Being inside dest
                    // also means that its width and height are above zero.
                    const auto sx = nearestSourceIndex(x - dest.left, dest.width(), source.width());
                    const auto sy =
                        nearestSourceIndex(y - dest.top, dest.height(), source.height());
                    expected = source.pixel(static_cast<int>(sx), static_cast<int>(sy));
                }
                ASSERT_EQ(image.pixel(x, y), expected)
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

// Paints `sourceRect` of `source` over `dest` of the image as NearestScaling shows it.
void copyNearest(QImage& image, const Rect& dest, const QImage& source, const Rect& sourceRect) {
    const NearestScaling scaling(source, dest, sourceRect, dest.left, dest.right);
    for (std::int64_t y = dest.top; y < dest.bottom; ++y) {
        // Rows are written through a raw pointer without clipping, so dest must lie within the
        // image and the image must have 32-bit pixels.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        // The pointer handed over belongs to column dest.left, not to column 0. The callback
        // receives the target pixel by reference and decides how the source pixel goes in; here it
        // overwrites.
        scaling.copyRow(scaling.sourceRow(y), dest.left, dest.right, row + dest.left,
                        [](QRgb& to, QRgb pixel) { to = pixel; });
    }
}

TEST(Scaling, BeyondTheSourceIsBlackAndAnEmptySourceRepeatsItsCorner) {
    const QImage source = positionCoded(8, 8);
    QImage image = blank(8, 8);
    // Both rectangles are four pixels wide, so target column x shows source column x - 2. Pixel
    // (1, 3) asks for source (-1, 1): one coordinate outside is enough for black.
    copyNearest(image, {0, 0, 4, 4}, source, {-2, -2, 2, 2});
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 3), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), source.pixel(0, 0));
    EXPECT_EQ(image.pixel(3, 3), source.pixel(1, 1));

    // A source rectangle without width or height gives no step from one target pixel to the next,
    // so all sixteen show source pixel (5, 6).
    copyNearest(image, {4, 4, 8, 8}, source, {5, 6, 5, 6});
    for (int y = 4; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            ASSERT_EQ(image.pixel(x, y), source.pixel(5, 6));
        }
    }
}

// Draws the same random figures on a whole canvas and on canvases standing for parts of it:
// every part must come out as the same pixels of the whole.
TEST(Regions, APartOfTheCanvasGetsThePixelsOfTheWhole) {
    std::mt19937 random(7);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const QImage picture = positionCoded(37, 23);
    for (int round = 0; round < 60; ++round) {
        struct Op {
            int kind;
            std::int64_t a, b, c, d;
            int width;
            bool solid;
        };
        std::vector<Op> ops;
        for (int i = 0; i < 12; ++i) {
            const bool huge = coord(0, 5) == 0;
            // Two to the 33rd is past the 32-bit range, hence the 64-bit fields of Op. It is taken
            // from the left and added to the right and bottom, so a huge box or line stretches
            // across the canvas columns.
            const std::int64_t far = huge ? (std::int64_t{1} << 33) : 0;
            ops.push_back({coord(0, 3), coord(-60, 260) - far, coord(-60, 180),
                           coord(-60, 260) + far, coord(-60, 180) + far, coord(1, 9),
                           coord(0, 1) == 1});
        }
        auto paint = [&](QImage& target, std::int64_t ox, std::int64_t oy) {
            // The origin is the place of the target's pixel (0, 0) on the whole canvas, and
            // figures keep their whole-canvas coordinates. With origin (150, 90), point (160, 95)
            // lands on target pixel (10, 5).
            Canvas canvas(target, ox, oy);
            for (const Op& op : ops) {
                // The pen colour carries the kind and the width, so kind 1 with width 5 draws in
                // (60, 100, 7). Overlapping figures that differ in either stay distinguishable,
                // and the order of painting shows.
                canvas.pen = {rgbToColour(op.kind * 60, op.width * 20, 7), op.width};
                canvas.brush = {op.solid ? BrushStyle::Solid : BrushStyle::Clear, clRed};
                switch (op.kind) {
                    case 0:
                        canvas.ellipse(op.a, op.b, op.c, op.d);
                        break;
                    case 1:
                        canvas.moveTo(op.a, op.b);
                        canvas.lineTo(op.c, op.d);
                        break;
                    case 2:
                        canvas.stretchDraw({op.a, op.b, op.c, op.d}, picture);
                        break;
                    default:  // unscaled, copied row by row
                        canvas.stretchDraw(
                            {op.a, op.b, op.a + picture.width(), op.b + picture.height()}, picture);
                }
            }
        };
        QImage whole = blank(200, 120);
        paint(whole, 0, 0);
        const Rect part{coord(0, 150), coord(0, 90), 0, 0};
        QImage piece = blank(coord(1, 50), coord(1, 30));
        paint(piece, part.left, part.top);
        const QImage expected = whole.copy(static_cast<int>(part.left), static_cast<int>(part.top),
                                           piece.width(), piece.height());
        // Pixels of the piece beyond the whole canvas stay white in both.
        QImage clippedExpected = blank(piece.width(), piece.height());
        for (int y = 0; y < piece.height(); ++y) {
            for (int x = 0; x < piece.width(); ++x) {
                if (part.left + x < 200 && part.top + y < 120) {
                    clippedExpected.setPixel(x, y, expected.pixel(x, y));
                } else {
                    clippedExpected.setPixel(x, y, piece.pixel(x, y));
                }
            }
        }
        ASSERT_EQ(firstDifference(piece, clippedExpected), QString()) << "round " << round;
    }
}

// A one-pixel line drawn on bands a few rows high, or a few columns wide, as a save and the
// view cut their work, gives in each band the pixels of the line drawn whole: lines of every
// slope and direction, ends inside and far outside the canvas.
TEST(Regions, ThinLinesCutIntoBandsGiveTheWholeLine) {
    std::mt19937 random(11);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 400; ++round) {
        // The same distance is added to x0 and taken from x1, so the middle of the line stays near
        // the canvas columns while its ends lie up to three times 2^31 away.
        const std::int64_t far = coord(0, 4) == 0 ? (std::int64_t{1} << 31) * coord(-3, 3) : 0;
        const std::int64_t x0 = coord(-80, 200) + far;
        const std::int64_t y0 = coord(-80, 160);
        const std::int64_t x1 = coord(-80, 200) - far;
        const std::int64_t y1 = coord(-80, 160) + (round % 3 == 0 ? far : 0);
        const auto draw = [&](QImage& target, const Rect& clip) {
            // A band starts with a new Canvas and draws the full line from its true start; the
            // clip alone selects the part. Shortening the line to the band instead could change
            // how its steps round.
            Canvas canvas(target);
            canvas.setClip(clip);
            canvas.pen = {clRed, 1};
            canvas.moveTo(x0, y0);
            canvas.lineTo(x1, y1);
        };
        QImage whole = blank(120, 80);
        draw(whole, {0, 0, 120, 80});
        QImage banded = blank(120, 80);
        const bool rows = round % 2 == 0;
        const int thickness = coord(1, 7);
        // The last band may pass the image edge: with a thickness of 7 it covers rows 77 to 83 of
        // an image with 80.
        for (int from = 0; from < (rows ? 80 : 120); from += thickness) {
            draw(banded,
                 rows ? Rect{0, from, 120, from + thickness} : Rect{from, 0, from + thickness, 80});
        }
        ASSERT_EQ(firstDifference(banded, whole), QString())
            << "round " << round << ": (" << x0 << "," << y0 << ") to (" << x1 << "," << y1
            << "), bands of " << thickness << (rows ? " rows" : " columns");
    }
}

TEST(Regions, AClipRectangleKeepsEverythingElseUntouched) {
    QImage image = blank(100, 100);
    Canvas canvas(image);
    canvas.setClip({20, 20, 40, 40});
    canvas.pen = {clRed, 3};
    canvas.brush = {BrushStyle::Solid, clRed};
    // The circle has radius 50 around the middle, and the far corner of the clip at (20, 20) is
    // about 42 away, so the fill covers the clip completely. The clip must therefore be solid red
    // and the rest white.
    canvas.ellipse(0, 0, 100, 100);
    canvas.moveTo(0, 30);
    canvas.lineTo(100, 30);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
            ASSERT_EQ(image.pixel(x, y) == kRed, inside) << x << "," << y;
        }
    }
}

TEST(HugeFigures, ACircleFarBeyond32BitsStillLandsOnItsPixels) {
    // Radius 3e9, centre 3e9 to the left: its rightmost pixel is (50, 50).
    const std::int64_t s = 3000000000;
    QImage image = blank(100, 100);
    Canvas canvas(image);
    canvas.pen = {clRed, 1};
    canvas.brush.style = BrushStyle::Clear;
    // The centre lies at column 50 - s. Over the 100 visible rows the curve leaves column 50 by at
    // most 50 * 50 / (2 * 3e9), under a millionth of a pixel, so that column is red from top to
    // bottom.
    canvas.ellipse(50 - 2 * s, 50 - s, 50 + 1, 50 + s + 1);
    EXPECT_EQ(runsInRow(image, 50, kRed), "50");
    EXPECT_EQ(runsInColumn(image, 50, kRed), "0..99");
}

}  // namespace
}  // namespace lupora::platform

namespace lupora::platform {
namespace {

TEST(Scaling, StepwiseSourceIndicesMatchTheDirectFormula) {
    std::mt19937_64 random(3);
    auto in = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
    };
    for (int round = 0; round < 2000; ++round) {
        const bool huge = round % 10 == 0;
        // The target size starts at 1 because indices are divided by it, while the source size may
        // be zero or negative. Two sizes near 2^40 have a product near 2^80, which does not fit in
        // 64 bits.
        const std::int64_t destSize = huge ? in(1, std::int64_t{1} << 40) : in(1, 500);
        const std::int64_t sourceSize =
            huge ? in(-(std::int64_t{1} << 40), std::int64_t{1} << 40) : in(-300, 3000);
        // The walk may begin up to 50 pixels before the target and run past its end, so both ways
        // of counting must agree outside it too.
        const std::int64_t first = in(-50, destSize);
        const std::int64_t count = in(0, 300);
        forEachNearestSourceIndex(
            first, count, destSize, sourceSize, [&](std::int64_t k, std::int64_t index) {
                // k counts from 0 at `first`, not from the start of the target. A failing ASSERT
                // inside the lambda leaves the lambda alone, so the walk goes on.
                ASSERT_EQ(index, nearestSourceIndex(first + k, destSize, sourceSize))
                    << destSize << " " << sourceSize << " " << first + k;
            });
    }
}

}  // namespace
}  // namespace lupora::platform
