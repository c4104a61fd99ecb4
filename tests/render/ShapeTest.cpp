// Callouts in shapes other than the circle, and the sampling each callout chooses.

#include "render/Composition.h"

#include "platform/Rounding.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace lupora::render {
namespace {

using document::Callout;
using document::Circle;
using document::Document;
using document::Sampling;
using document::Shape;
using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::positionCoded;
using ::lupora::testing::regionDifference;
using ::lupora::testing::RowName;
using ::lupora::testing::runsInColumn;
using ::lupora::testing::runsInRow;
using platform::Canvas;

// Pure red is also what platform::clRed resolves to in these tests: the outline pixels are drawn
// with clRed and looked up as kRed.
const QRgb kRed = qRgb(255, 0, 0);
// The fill most canvases start with. textured() keeps its blue at 250 or less, so a canvas pixel
// nobody painted, with blue 255, cannot be mistaken for a photo pixel.
const QRgb kBlue = qRgb(0, 0, 255);
const document::Outline kRedPen1{1, platform::clRed};

// A picture whose every pixel has its own colour: red is x and green is y (below 256), and blue
// varies from pixel to pixel, so that a filtered pixel is told from a copied one. Never yellow.
QImage textured(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue runs from 1 to 250, so red 255 and green 255 never meet blue 0, the yellow that
            // an own picture lets the canvas show through. A step of one column changes blue by 37
            // and a step of one row by 101, modulo 250, so neighbours always differ in it.
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 1 + (x * 37 + y * 101) % 250));
        }
    }
    return image;
}

// The parameters go detail first, then lens: radius, centre x, centre y. The radius is half the
// width; for a rectangle the half height is radius / aspect, so R = 40 with aspect 1.6 reaches 25
// up and down. Sampling and own picture keep their defaults until a test sets them.
Callout callout(Shape shape, double aspect, int r, int px, int py, int R, int gx, int gy) {
    Callout c;
    c.detail = {r, {px, py}};
    c.lens = {R, {gx, gy}};
    c.shape = shape;
    c.aspect = aspect;
    return c;
}

// How far a point lies outside the callout's shape around `circle` (negative inside), computed
// here from the shape's description.
double signedDistance(const Callout& c, const Circle& circle, double x, double y) {
    // The shapes are symmetrical about both axes through the centre, so absolute offsets fold the
    // four quadrants into one.
    const double dx = std::fabs(x - circle.centre.x);
    const double dy = std::fabs(y - circle.centre.y);
    if (c.shape == Shape::Circle) {
        return std::hypot(dx, dy) - circle.radius;
    }
    const double a = circle.radius;
    // Only the rectangle reads the aspect here: with radius 40, an aspect of 0.5 gives a half
    // height of 80.
    const double b = c.shape == Shape::Rectangle ? circle.radius / c.aspect : a;
    const double corner = c.shape == Shape::Rounded ? circle.radius / 4.0 : 0.0;
    // Offsets from the box left when the corner radius is taken off each side; for sharp shapes
    // that is the whole box.
    const double qx = dx - (a - corner);
    const double qy = dy - (b - corner);
    // Outside the inner box the first term is the distance to it, inside the second term is the
    // negative depth; taking the corner radius off moves the zero line out to the outline. For a
    // rounded R = 40 the corner is 10: the point (40, 0) from the centre gives 10 + 0 - 10 = 0,
    // the centre itself 0 - 30 - 10 = -40, and (40, 40) gives 14.14 - 10 = 4.14, outside the
    // rounded corner.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
           corner;
}

// A shape with its aspect, shared by the lens tests, the pixel set test and the transparency test.
// The name ends up in test names and failure messages.
struct ShapeRow {
    const char* name;
    Shape shape;
    double aspect;
};

// Pairs the rendering option given to drawWork with the callout's own sampling. The rows of
// kSamplings fix the rule between them: Design follows the rendering option, while Smooth and
// Nearest hold whatever that option says.
struct SamplingRow {
    const char* name;
    bool smoothRendering;
    Sampling sampling;
    // How far a lens pixel's colour may lie from the detail's point it shows, in source pixels,
    // and whether it is a copy of one source pixel.
    double tolerance;
    bool crisp;
};

// With R = 40 centred on row 100, the wide rectangle covers rows 75 to 125 and the tall one rows
// 20 to 180, so each lens stays inside the 200 rows of the test pictures.
const ShapeRow kShapes[] = {
    {"circle", Shape::Circle, 1},
    {"square", Shape::Square, 1},
    {"rounded", Shape::Rounded, 1},
    {"wide_rectangle", Shape::Rectangle, 1.6},
    {"tall_rectangle", Shape::Rectangle, 0.5},
};

// The exact mapping shows the source pixel under each lens pixel's centre, which lies up to
// 1/2 + 1/2 - 1/(2 x 4) source pixels from the point of the smooth mapping at magnification 4.
const SamplingRow kSamplings[] = {
    {"exact_design", false, Sampling::Design, 0.875, true},
    {"exact_smooth", false, Sampling::Smooth, 0.6, false},
    {"exact_nearest", false, Sampling::Nearest, 0.875, true},
    {"smooth_design", true, Sampling::Design, 0.6, false},
    {"smooth_smooth", true, Sampling::Smooth, 0.6, false},
    {"smooth_nearest", true, Sampling::Nearest, 0.5, true},
};

using LensCase = std::tuple<ShapeRow, SamplingRow>;

// Combine hands over tuples, so the name is put together from both halves, as in
// tall_rectangle_smooth_nearest. GoogleTest needs the names within one instantiation to be unique,
// so each table must keep its own names distinct.
std::string lensCaseName(const ::testing::TestParamInfo<LensCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// The fixture holds no state; each case builds its own document and canvas. Five shapes by six
// samplings make 30 cases.
class LensInShape : public ::testing::TestWithParam<LensCase> {};

// Detail r = 10 at (60, 100), lens R = 40 at (180, 100): magnification 4.
TEST_P(LensInShape, ShowsTheDetailMagnifiedInsideAndThePhotoJustOutside) {
    const auto& [shape, sampling] = GetParam();
    Document doc;
    // At 256 by 200 neither coordinate wraps in textured(), so a pixel's red and green can be read
    // straight back as its column and row.
    doc.replaceBackground(textured(256, 200));
    const QImage& photo = doc.work.background;
    Callout c = callout(shape.shape, shape.aspect, 10, 60, 100, 40, 180, 100);
    c.sampling = sampling.sampling;
    doc.work.callouts.push_back(c);
    QImage image = filled(256, 200, kBlue);
    Canvas canvas(image);
    drawWork(doc.work, canvas, 1.0, kRedPen1, {sampling.smoothRendering, Connector::Line});

    int inside = 0;
    int filtered = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 256; ++x) {
            const double distance = signedDistance(c, c.lens, x, y);
            const QRgb pixel = image.pixel(x, y);
            // The two pixels next to the outline on the inside are left unchecked, as the red pen
            // and its smoothing may colour them.
            if (distance <= -2) {
                ++inside;
                // The inverse of the magnification: an offset from the lens's centre is divided by
                // 40 / 10 = 4 and added to the detail's centre. Lens pixel x = 200 should show
                // source column 60 + 20 / 4 = 65.
                const double u = 60 + (x - 180) / 4.0;
                const double v = 100 + (y - 100) / 4.0;
                ASSERT_LE(std::fabs(qRed(pixel) - u), sampling.tolerance) << x << "," << y;
                ASSERT_LE(std::fabs(qGreen(pixel) - v), sampling.tolerance) << x << "," << y;
                // Red and green name the source pixel, and blue settles whether it was copied.
                // Pixels (60, 100) and (61, 100) have blue 71 and 108, so an even blend near 90
                // matches neither. The two assertions above come first because they keep the
                // looked-up row inside the photo.
                const bool copy = pixel == photo.pixel(qRed(pixel), qGreen(pixel));
                if (sampling.crisp) {
                    ASSERT_TRUE(copy) << "a copy of one photo pixel at " << x << "," << y;
                }
                // Counted for crisp samplings too, where the assertion above already keeps it at
                // 0.
                filtered += copy ? 0 : 1;
            } else if (distance >= 2 && distance <= 3.5 && x >= 180) {
                // The lines join the lens on the detail's side.
                ++outside;
                ASSERT_EQ(pixel, photo.pixel(x, y)) << "the photo just outside, " << x << "," << y;
            }
        }
    }
    // Guards against a loop that checks nothing. The smallest area is the wide rectangle's, 77
    // columns by 47 rows = 3619 pixels at a depth of 2 or more, so 2000 is met by every shape.
    EXPECT_GT(inside, 2000);
    EXPECT_GT(outside, 100);
    if (!sampling.crisp) {
        // A quarter is asked rather than the whole area, since a filter can give a plain copy
        // where the mapped point falls on a source pixel's centre, as at x = 200, where u is
        // exactly 65.
        EXPECT_GT(filtered, inside / 4) << "the smooth resampling blends its neighbours";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LensInShape,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::ValuesIn(kSamplings)),
                         lensCaseName);

// A type of its own, although it takes the same parameters as LensInShape, so that the two suites
// are instantiated and named separately.
class EdgeClamped : public ::testing::TestWithParam<LensCase> {};

// A detail reaching past the photo's left edge, r = 10 at (4, 100): where it does, the lens
// shows the photo's leftmost column.
TEST_P(EdgeClamped, ShowsTheNearestEdgePixelPastTheEdge) {
    const auto& [shape, sampling] = GetParam();
    Document doc;
    doc.replaceBackground(textured(256, 200));
    const QImage& photo = doc.work.background;
    Callout c = callout(shape.shape, shape.aspect, 10, 4, 100, 40, 180, 100);
    c.sampling = sampling.sampling;
    doc.work.callouts.push_back(c);
    // Makes sure the case tests what it is meant to: the detail spans columns -6 to 14, so part of
    // it has no photo beneath.
    ASSERT_TRUE(detailReachesPastEdge(c, photo.size()));
    QImage image = filled(256, 200, kBlue);
    Canvas canvas(image);
    drawWork(doc.work, canvas, 1.0, kRedPen1, {sampling.smoothRendering, Connector::Line});
    int past = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (signedDistance(c, c.lens, x, y) > -2) {
                continue;
            }
            const double u = 4 + (x - 180) / 4.0;
            const double v = 100 + (y - 100) / 4.0;
            // The margin of 1.5 is wider than the largest tolerance, 0.875, so a slightly shifted
            // mapping still falls past the edge. Solved for x it means x < 158: at 157, u is 4 -
            // 23 / 4 = -1.75.
            if (u < -1.5) {
                ++past;
                // The row is taken from the pixel's own green, since the exact mapping may be off
                // by up to the tolerance. The clamp keeps the lookup inside the photo even if the
                // green is wrong, as it is read before the assertions below have judged it.
                const QRgb edge =
                    photo.pixel(0, std::clamp(static_cast<int>(qGreen(image.pixel(x, y))), 0, 199));
                // Red 0 is column 0 of textured(), so this alone shows that the column was
                // clamped, blended or not; green then shows that the rows still follow the lens.
                ASSERT_EQ(qRed(image.pixel(x, y)), 0) << x << "," << y;
                ASSERT_LE(std::fabs(qGreen(image.pixel(x, y)) - v), sampling.tolerance);
                if (sampling.crisp) {
                    ASSERT_EQ(image.pixel(x, y), edge) << x << "," << y;
                }
            }
        }
    }
    // The columns that count are 142 to 157, so the loop must have met a good part of the lens's
    // left side.
    EXPECT_GT(past, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeClamped,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::ValuesIn(kSamplings)),
                         lensCaseName);

// A callout against a picture of 100 by 80, with the answer expected from detailReachesPastEdge.
// The lens plays no part in the expected answers.
struct PastEdgeRow {
    const char* name;
    Callout callout;
    bool past;
};

// GoogleTest finds PrintTo by the argument's type, so it has to stay in the row's namespace.
// Without it a failing case would print the row's raw bytes instead of its name; the other row
// types here have one for the same reason.
void PrintTo(const PastEdgeRow& row, std::ostream* os) {
    *os << row.name;
}

// Rows come in pairs around each limit, one pixel apart, so that an answer off by one fails on one
// side or the other.
class DetailPastEdge : public ::testing::TestWithParam<PastEdgeRow> {};

TEST_P(DetailPastEdge, SaysWhetherTheDetailLeavesThePicture) {
    EXPECT_EQ(detailReachesPastEdge(GetParam().callout, QSize(100, 80)), GetParam().past);
}

// Takes its callout by value, so a row can wrap a temporary. The 2 x 2 picture's content does not
// matter here, only that there is one.
Callout withOwnPicture(Callout c) {
    c.picture = filled(2, 2, kBlue);
    return c;
}

// Touching counts as inside: centre 90 with radius 10 ends at 100, the width, and is false, while
// 91 ends at 101 and is true. Radius 0 is judged by its centre pixel: 99 is the last column and
// inside, 100 is past. The rectangles show that the half height counts, not the radius: 10 / 4 =
// 2.5 fits above row 3, but 10 / 0.5 = 20 does not fit above row 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailPastEdge,
    ::testing::Values(
        PastEdgeRow{"inside", callout(Shape::Circle, 1, 10, 50, 40, 20, 0, 0), false},
        PastEdgeRow{"touching_the_left_edge", callout(Shape::Square, 1, 10, 10, 40, 20, 0, 0),
                    false},
        PastEdgeRow{"touching_the_bottom_right_corner",
                    callout(Shape::Rounded, 1, 10, 90, 70, 20, 0, 0), false},
        PastEdgeRow{"past_the_left_edge", callout(Shape::Circle, 1, 10, 9, 40, 20, 0, 0), true},
        PastEdgeRow{"past_the_right_edge", callout(Shape::Square, 1, 10, 91, 40, 20, 0, 0), true},
        PastEdgeRow{"past_the_top_edge", callout(Shape::Rounded, 1, 10, 50, 9, 20, 0, 0), true},
        PastEdgeRow{"past_the_bottom_edge", callout(Shape::Circle, 1, 10, 50, 71, 20, 0, 0), true},
        PastEdgeRow{"tall_rectangle_past_the_top",
                    callout(Shape::Rectangle, 0.5, 10, 50, 15, 20, 0, 0), true},
        PastEdgeRow{"wide_rectangle_within_the_rows",
                    callout(Shape::Rectangle, 4, 10, 50, 3, 20, 0, 0), false},
        PastEdgeRow{"radius_zero_on_the_picture", callout(Shape::Circle, 1, 0, 99, 79, 20, 0, 0),
                    false},
        PastEdgeRow{"radius_zero_beside_it", callout(Shape::Circle, 1, 0, 100, 40, 20, 0, 0), true},
        PastEdgeRow{"own_picture_shows_no_detail",
                    withOwnPicture(callout(Shape::Circle, 1, 10, 0, 0, 20, 50, 40)), false}),
    RowName());

// Runs are written as first..last, or a single number for a run of one pixel, with a space between
// runs.
struct OutlineRow {
    const char* name;
    Shape shape;
    double aspect;
    int pen;
    // Red runs of the centre row 100 and the centre column 180 of a lens R = 40 at (180, 100),
    // and of its top row.
    const char* row;
    const char* column;
    // The row where the shape's upper edge lies: 60 for half height 40, 80 for the wide
    // rectangle's 20 and 20 for the tall one's 80.
    int topRow;
    const char* top;
};

void PrintTo(const OutlineRow& row, std::ostream* os) {
    *os << row.name;
}

class ExactOutline : public ::testing::TestWithParam<OutlineRow> {};

TEST_P(ExactOutline, LiesOnTheShapesPixelsAsACircleOfTheSamePenWould) {
    const OutlineRow& row = GetParam();
    Callout c = callout(row.shape, row.aspect, 5, 20, 100, 40, 180, 100);
    QImage image = filled(256, 200, kBlue);
    Canvas canvas(image);
    // The render options are left to their default here, unlike in the smooth tests, which pass
    // them.
    drawOutline(c, c.lens, canvas, 1.0, {row.pen, platform::clRed});
    EXPECT_EQ(runsInRow(image, 100, kRed), QString::fromLatin1(row.row));
    EXPECT_EQ(runsInColumn(image, 180, kRed), QString::fromLatin1(row.column));
    EXPECT_EQ(runsInRow(image, row.topRow, kRed), QString::fromLatin1(row.top));
}

// A pen of 1 marks 180 - 40 = 140 and 180 + 40 = 220. The second pixel of pen 2 goes on the
// outside of each side, giving 139..140 and 220..221, and pen 3 has one pixel on either side of
// the line. The rounded square's top row stops at 147 and 213 because its corners curve away.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactOutline,
    ::testing::Values(
        OutlineRow{"circle", Shape::Circle, 1, 1, "140 220", "60 140", 60, "174..186"},
        OutlineRow{"square", Shape::Square, 1, 1, "140 220", "60 140", 60, "140..220"},
        OutlineRow{"square_pen_2", Shape::Square, 1, 2, "139..140 220..221", "59..60 140..141", 60,
                   "139..221"},
        OutlineRow{"square_pen_3", Shape::Square, 1, 3, "139..141 219..221", "59..61 139..141", 60,
                   "139..221"},
        OutlineRow{"rounded", Shape::Rounded, 1, 1, "140 220", "60 140", 60, "147..213"},
        OutlineRow{"wide_rectangle", Shape::Rectangle, 2, 1, "140 220", "80 120", 80, "140..220"},
        OutlineRow{"tall_rectangle", Shape::Rectangle, 0.5, 1, "140 220", "20 180", 20,
                   "140..220"}),
    RowName());

// With a 1-pixel pen, the exact outline is the border of the shape's pixel set (its pixels with
// a 4-neighbour outside), as a circle's outline is the border of its ellipse's set: the centres
// within the box of half extents s + 1/2, its corners rounded to c + 1/2 for a rounded square.
TEST(ExactOutline, IsTheBorderOfTheShapesPixelSet) {
    // The circle is skipped since the set built below is a box with optional rounded corners.
    for (const ShapeRow& shape : kShapes) {
        if (shape.shape == Shape::Circle) {
            continue;
        }
        for (const int radius : {3, 8, 13, 40, 57}) {
            const Callout c = callout(shape.shape, shape.aspect, 5, 20, 100, radius, 128, 100);
            const double a = radius + 0.5;
            // The half height is rounded to whole pixels before the half is added: radius 13 at
            // aspect 1.6 gives 8.125, so 8 and then 8.5. At radius 57 the tall rectangle reaches
            // 114 rows from the centre, past the picture's top and bottom, so there the sides are
            // what is compared.
            const double b = static_cast<double>(platform::rnd(radius / c.aspect)) + 0.5;
            const double corner = shape.shape == Shape::Rounded ? radius / 4.0 + 0.5 : 0.0;
            const auto inSet = [&](int x, int y) {
                // Measured from where the corner begins, so a value up to 0 lies on the straight
                // part and one above `corner` lies outside the box.
                const double qx = std::fabs(x - 128.0) - (a - corner);
                const double qy = std::fabs(y - 100.0) - (b - corner);
                if (qx > corner || qy > corner) {
                    return false;
                }
                // On a straight part the box test is enough; in a corner the point must also lie
                // within the corner's circle. For R = 40 in the shape's top row, qy is 10 and the
                // corner 10.5, so qx may reach the root of 10.25, about 3.2: the row goes 33
                // pixels either side of the centre, the 147..213 of the table above.
                return qx <= 0 || qy <= 0 || qx * qx + qy * qy <= corner * corner;
            };
            QImage image = filled(256, 200, kBlue);
            Canvas canvas(image);
            drawOutline(c, c.lens, canvas, 1.0, kRedPen1);
            for (int y = 1; y < 199; ++y) {
                for (int x = 1; x < 255; ++x) {
                    // Only the four direct neighbours count. With all eight, the pixels on the
                    // inner side of a rounded corner's steps would turn into border as well and
                    // the outline would grow thicker there.
                    const bool border = inSet(x, y) && (!inSet(x - 1, y) || !inSet(x + 1, y) ||
                                                        !inSet(x, y - 1) || !inSet(x, y + 1));
                    // Compared both ways, so a missing border pixel fails as well as a stray red
                    // one.
                    ASSERT_EQ(image.pixel(x, y) == kRed, border)
                        << shape.name << " radius " << radius << " at " << x << "," << y;
                }
            }
        }
    }
}

// The ratio scales the shape but not the pen, which is given in canvas pixels.
struct StrokeRow {
    const char* name;
    Shape shape;
    double aspect;
    double ratio;
    int pen;
};

void PrintTo(const StrokeRow& row, std::ostream* os) {
    *os << row.name;
}

// Fractional ratios put the outline between pixel centres, where the coverage of each pixel
// matters most.
class SmoothOutline : public ::testing::TestWithParam<StrokeRow> {};

// The stroke against the shape's outline sampled 8 x 8 times per pixel: a point is inked within
// pen / 2 of the outline, sharp corners staying sharp outside (the shape grown by pen / 2 as a
// box), rounded ones growing round. On average within a quarter of a level, every pixel within
// 20 (the coverage takes each boundary as straight across a pixel). Measured: means up to 0.1,
// largest 13; the exact outline misses by up to 211 at fractional positions.
TEST_P(SmoothOutline, InksWhatTheIdealStrokeCovers) {
    const StrokeRow& row = GetParam();
    const Callout c = callout(row.shape, row.aspect, 5, 20, 100, 40, 180, 100);
    // White under a red pen keeps red at 255 throughout, so the green channel alone tells how much
    // of a pixel is inked: 255 for none, 0 for all.
    QImage image = filled(256, 200, qRgb(255, 255, 255));
    Canvas canvas(image);
    drawOutline(c, c.lens, canvas, row.ratio, {row.pen, platform::clRed}, {true, Connector::Line});
    const double half = row.pen / 2.0;
    const auto inked = [&](double x, double y) {
        // In picture coordinates the stroke is pen / (2 ratio) wide on each side.
        const double d = signedDistance(c, c.lens, x / row.ratio, y / row.ratio) * row.ratio;
        if (c.shape == Shape::Rounded) {
            return std::fabs(d) <= half;
        }
        // Sharp corners: outside, the box grown by pen / 2 along each axis.
        const double dx = std::fabs(x / row.ratio - 180) * row.ratio - 40 * row.ratio;
        // Half the shape's height in picture coordinates, 40 except for rectangles: 25 at aspect
        // 1.6 and 80 at aspect 0.5.
        const double height = c.shape == Shape::Rectangle ? 40 / row.aspect : 40;
        const double dy = std::fabs(y / row.ratio - 100) * row.ratio - height * row.ratio;
        // The plain distance would round the outer corners. With pen 5, half is 2.5: a point 2
        // past the corner along both axes is 2.83 away, yet belongs to the sharp stroke, so the
        // outer limit is taken per axis. The distance still serves for the inner limit, as inside
        // the box it is the depth below the nearest side.
        return d >= -half && dx <= half && dy <= half;
    };
    double total = 0;
    int worst = 0;
    int count = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 256; ++x) {
            int hits = 0;
            for (int j = 0; j < 8; ++j) {
                for (int i = 0; i < 8; ++i) {
                    // Pixel centres lie on whole coordinates, so pixel x covers x - 0.5 to x +
                    // 0.5. The samples sit in the middle of the 8 x 8 cells, the first at x -
                    // 0.4375 and the last at x + 0.4375.
                    hits += inked(x - 0.5 + (i + 0.5) / 8, y - 0.5 + (j + 0.5) / 8) ? 1 : 0;
                }
            }
            // Half covered means 32 hits of 64, 255 x 0.5 = 127.5, rounded to 128.
            const int expected = static_cast<int>(std::lround(255 * (1 - hits / 64.0)));
            const int gap = std::abs(qGreen(image.pixel(x, y)) - expected);
            total += gap;
            worst = std::max(worst, gap);
            ++count;
        }
    }
    // The mean is taken over all 51200 pixels, most of them far from the stroke, so it limits the
    // total error to 12800 levels; the largest gap is checked as well because one bad pixel would
    // vanish in that mean.
    EXPECT_LT(total / count, 0.25);
    EXPECT_LE(worst, 20);
}

// At ratio 1.37 the lens's right side lies at 220 x 1.37 = 301, off the 256 columns, so that row
// also draws a shape cut by the canvas edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothOutline,
    ::testing::Values(StrokeRow{"square_pen_1", Shape::Square, 1, 1.0, 1},
                      StrokeRow{"square_pen_3_fractional_ratio", Shape::Square, 1, 0.73, 3},
                      StrokeRow{"rounded_pen_1", Shape::Rounded, 1, 1.0, 1},
                      StrokeRow{"rounded_pen_4_fractional_ratio", Shape::Rounded, 1, 1.37, 4},
                      StrokeRow{"wide_rectangle_pen_2", Shape::Rectangle, 1.6, 0.9, 2},
                      StrokeRow{"tall_rectangle_pen_5_fractional_ratio", Shape::Rectangle, 0.5, 1.1,
                                5}),
    RowName());

TEST(SmoothOutline, InksTheShapesBoundaryAtThePenWidth) {
    // A square R = 40 at (180, 100), pen 2: the stroke covers 179 to 181 from the centre's
    // column... on each side, fully where it lies whole over a pixel.
    Callout c = callout(Shape::Square, 1, 5, 20, 100, 40, 180, 100);
    QImage image = filled(256, 200, qRgb(255, 255, 255));
    Canvas canvas(image);
    drawOutline(c, c.lens, canvas, 1.0, {2, platform::clRed}, {true, Connector::Line});
    // The stroke spans x in [139, 141]: pixels 139 and 141 half inked, 140 wholly.
    EXPECT_EQ(image.pixel(140, 100), kRed);
    // Pixel 139 covers 138.5 to 139.5 and the stroke begins at 139, so half of it is inked: green
    // and blue fall from 255 to 128 while red stays.
    EXPECT_EQ(image.pixel(139, 100), qRgb(255, 128, 128));
    EXPECT_EQ(image.pixel(141, 100), qRgb(255, 128, 128));
    EXPECT_EQ(image.pixel(138, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(142, 100), qRgb(255, 255, 255));
    // At the corner the stroke fills the square from 139 to 141 across and 59 to 61 down, which
    // holds the whole of pixel (140, 60).
    EXPECT_EQ(image.pixel(140, 60), kRed) << "the corner stays sharp";
    // The outline leaves the inside of the shape unpainted.
    EXPECT_EQ(image.pixel(180, 100), qRgb(255, 255, 255));
}

TEST(OwnPicture, IsStretchedOverARectanglesBoxAndClippedToIt) {
    // Four rows over a tall rectangle, the top two of one colour and the bottom two of another:
    // half height 80, so each colour over 80 rows, from 20 to 100 and from 100 to 180.
    QImage own(1, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        own.setPixel(0, y, y < 2 ? qRgb(0, 200, 0) : qRgb(200, 0, 200));
    }
    // Both renderings must agree here, so the pixels checked lie well away from row 100, where the
    // two colours meet and a filter could blend them.
    for (const bool smooth : {false, true}) {
        Callout c = callout(Shape::Rectangle, 0.5, 5, 20, 100, 40, 180, 100);
        c.picture = own;
        QImage image = filled(256, 200, kBlue);
        Canvas canvas(image);
        // The photo passed is a null image: a callout with its own picture has to be drawn from
        // that picture alone.
        drawDisc(c, QImage(), canvas, 1.0, {smooth, Connector::Line});
        // Each picture row is stretched over 160 / 4 = 40 canvas rows, so row 30 falls in the
        // first and row 170 in the last.
        EXPECT_EQ(image.pixel(180, 30), qRgb(0, 200, 0)) << smooth;
        EXPECT_EQ(image.pixel(180, 170), qRgb(200, 0, 200)) << smooth;
        // Row 15 is above the shape's top at 20, and below, column 135 is left of its side at 140;
        // both must keep the canvas's blue.
        EXPECT_EQ(image.pixel(180, 15), kBlue) << smooth;
        EXPECT_EQ(image.pixel(135, 100), kBlue) << smooth;
    }
}

TEST(OwnPicture, ItsTransparentColourLetsTheCanvasShowInEveryShape) {
    for (const ShapeRow& shape : kShapes) {
        for (const bool smooth : {false, true}) {
            Callout c = callout(shape.shape, shape.aspect, 5, 20, 100, 40, 180, 100);
            // Yellow is the transparent colour. The right column is then overwritten with green,
            // which leaves the left half of the lens, x from 140 to 180, transparent and the right
            // half opaque.
            c.picture = filled(2, 2, qRgb(255, 255, 0));
            c.picture.setPixel(1, 0, qRgb(0, 200, 0));
            c.picture.setPixel(1, 1, qRgb(0, 200, 0));
            QImage image = filled(256, 200, kBlue);
            Canvas canvas(image);
            drawDisc(c, QImage(), canvas, 1.0, {smooth, Connector::Line});
            // Pixels 160 and 200 are in the middle of the two halves and inside every shape of
            // kShapes, the wide rectangle included.
            EXPECT_EQ(image.pixel(160, 100), kBlue) << shape.name << " " << smooth;
            EXPECT_EQ(image.pixel(200, 100), qRgb(0, 200, 0)) << shape.name << " " << smooth;
        }
    }
}

TEST(ExtremeValues, ShapesAnywhereInThe32BitRangeAndAnyRatioDrawWithoutHarm) {
    // Sums and differences of these values leave the 32-bit range: centre kMax plus radius kMax,
    // for one, or the negation of kMin.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    Document doc;
    doc.replaceBackground(positionCoded(300, 200));
    for (const Shape shape : {Shape::Square, Shape::Rounded, Shape::Rectangle}) {
        // Besides the extreme but valid ratios, this has values with which radius / aspect is not
        // a number, zero, negative or a division by zero.
        for (const double aspect : {0.01, 100.0, kNotANumber, kInfinite, -1.0, 0.0}) {
            for (const Sampling sampling :
                 {Sampling::Design, Sampling::Smooth, Sampling::Nearest}) {
                doc.work.callouts.push_back(
                    callout(shape, aspect, kMax, kMax, kMin, kMax, kMin, kMax));
                // A negative radius whose absolute value does not fit in 32 bits, around an
                // ordinary centre.
                doc.work.callouts.push_back(callout(shape, aspect, kMin, 10, 10, kMin, 100, 100));
                doc.work.callouts.push_back(callout(shape, aspect, 50, 100, 100, kMax, 100, 100));
                // A lens far larger than the picture whose right side still crosses it:
                // -2000000000 + 150 + 2000000000 = 150.
                doc.work.callouts.push_back(
                    callout(shape, aspect, 5, 20, 20, 2000000000, -2000000000 + 150, 100));
                // Ordinary sizes, so that the odd aspects are also met by a callout lying in view.
                doc.work.callouts.push_back(callout(shape, aspect, 30, 0, 0, 80, 150, 100));
                // The 5 must equal the number of callouts pushed just above. The iterator is taken
                // after the pushes, as growing the vector may move its elements.
                for (auto it = doc.work.callouts.end() - 5; it != doc.work.callouts.end(); ++it) {
                    it->sampling = sampling;
                }
            }
        }
    }
    // All 270 callouts, 5 for each of 3 shapes, 6 aspects and 3 samplings, are drawn into one
    // canvas at each ratio and rendering.
    for (const double ratio : {1.0, 0.35, 0.01, 3.0}) {
        for (const bool smooth : {false, true}) {
            QImage image = filled(300, 200, kBlue);
            Canvas canvas(image);
            drawScene(doc, canvas, ratio, {3, platform::clRed}, {smooth, Connector::Tangents});
            EXPECT_FALSE(image.isNull());
        }
    }
    // The results are not looked at: what counts is that the calls come back with such values.
    for (const Callout& c : doc.work.callouts) {
        outerLinePoints(c);
        detailReachesPastEdge(c, QSize(300, 200));
    }
}

// `lines` is false when one shape lies within the other, touching from inside included, for then
// their hull is the outer shape and has no side between the two.
struct LinesRow {
    const char* name;
    Callout callout;
    bool lines;  // whether there are outer lines
};

void PrintTo(const LinesRow& row, std::ostream* os) {
    *os << row.name;
}

// The properties are checked with signedDistance, independently of how outerLinePoints finds its
// points.
class OuterLines : public ::testing::TestWithParam<LinesRow> {};

// Each line from the detail's outline to the lens's, crossing neither shape, with both shapes
// wholly on one side: a side of the hull of the two.
TEST_P(OuterLines, BridgeTheTwoShapesAlongTheirHull) {
    const Callout& c = GetParam().callout;
    const auto lines = outerLinePoints(c);
    ASSERT_EQ(lines.has_value(), GetParam().lines);
    // connectorPoints must agree with outerLinePoints: both lines, or none at all.
    EXPECT_EQ(connectorPoints(c, Connector::Tangents).size(), lines ? 2u : 0u);
    if (!lines) {
        return;
    }
    // The same side given twice would pass every check in the loop below, so the two must differ.
    EXPECT_NE((*lines)[0], (*lines)[1]);
    for (const auto& [x0, y0, x1, y1] : *lines) {
        EXPECT_NEAR(signedDistance(c, c.detail, x0, y0), 0, 1e-6) << "starts on the detail";
        EXPECT_NEAR(signedDistance(c, c.lens, x1, y1), 0, 1e-6) << "ends on the lens";
        // Follows the line in 400 steps, both ends included. The allowance of 1e-6 lets it run
        // along a side, as between equal squares side by side, without counting as a crossing.
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double x = x0 + t * (x1 - x0);
            const double y = y0 + t * (y1 - y0);
            ASSERT_GE(signedDistance(c, c.detail, x, y), -1e-6) << "t " << t;
            ASSERT_GE(signedDistance(c, c.lens, x, y), -1e-6) << "t " << t;
        }
        // Every point of both shapes on one side of the line.
        const double length = std::hypot(x1 - x0, y1 - y0);
        // Starting from 0 stands for the line itself, so each value moves only if some point lies
        // on that side.
        double lowest = 0;
        double highest = 0;
        for (const Circle* circle : {&c.detail, &c.lens}) {
            // Twice the radius, because the tall rectangles, with aspect 0.5, are that high;
            // points outside the shape are dropped by the distance test below.
            for (double y = circle->centre.y - 2.0 * circle->radius;
                 y <= circle->centre.y + 2.0 * circle->radius; y += 0.5) {
                for (double x = circle->centre.x - circle->radius;
                     x <= circle->centre.x + circle->radius; x += 0.5) {
                    if (signedDistance(c, *circle, x, y) <= 0) {
                        // The cross product over the line's length is the signed distance from it.
                        // For a line from (0, 0) to (10, 0), the point (3, 4) gives (10 x 4 - 0 x
                        // 3) / 10 = 4.
                        const double side = ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / length;
                        lowest = std::min(lowest, side);
                        highest = std::max(highest, side);
                    }
                }
            }
        }
        // A line through either shape would leave points on both sides and make both comparisons
        // fail.
        EXPECT_TRUE(lowest >= -1e-6 || highest <= 1e-6) << lowest << " " << highest;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OuterLines,
    ::testing::Values(
        LinesRow{"square_apart", callout(Shape::Square, 1, 10, 60, 100, 40, 180, 100), true},
        LinesRow{"square_diagonal", callout(Shape::Square, 1, 10, 60, 60, 40, 180, 150), true},
        LinesRow{"square_equal_side_by_side", callout(Shape::Square, 1, 20, 60, 100, 20, 180, 100),
                 true},
        LinesRow{"square_overlapping", callout(Shape::Square, 1, 20, 100, 100, 40, 130, 100), true},
        LinesRow{"square_inside", callout(Shape::Square, 1, 10, 120, 100, 40, 130, 100), false},
        LinesRow{"square_touching_from_inside",
                 callout(Shape::Square, 1, 10, 160, 100, 40, 130, 100), false},
        LinesRow{"square_concentric", callout(Shape::Square, 1, 10, 100, 100, 40, 100, 100), false},
        LinesRow{"square_same", callout(Shape::Square, 1, 30, 100, 100, 30, 100, 100), false},
        LinesRow{"lens_inside_detail", callout(Shape::Square, 1, 50, 100, 100, 20, 110, 90), false},
        LinesRow{"rounded_apart", callout(Shape::Rounded, 1, 10, 60, 100, 40, 180, 100), true},
        LinesRow{"rounded_diagonal", callout(Shape::Rounded, 1, 12, 50, 170, 44, 170, 60), true},
        LinesRow{"rounded_overlapping", callout(Shape::Rounded, 1, 20, 100, 100, 40, 125, 110),
                 true},
        LinesRow{"rounded_inside_near_a_corner",
                 callout(Shape::Rounded, 1, 8, 158, 128, 40, 130, 100), false},
        LinesRow{"rounded_past_a_rounded_corner",
                 callout(Shape::Rounded, 1, 8, 164, 134, 40, 130, 100), true},
        LinesRow{"rounded_concentric", callout(Shape::Rounded, 1, 10, 100, 100, 30, 100, 100),
                 false},
        LinesRow{"wide_rectangle_below", callout(Shape::Rectangle, 2, 10, 100, 180, 40, 110, 60),
                 true},
        LinesRow{"tall_rectangle_diagonal",
                 callout(Shape::Rectangle, 0.5, 10, 40, 150, 30, 160, 100), true},
        LinesRow{"rectangle_inside", callout(Shape::Rectangle, 3, 10, 110, 100, 40, 100, 100),
                 false},
        LinesRow{"circle_tangents", callout(Shape::Circle, 1, 10, 60, 100, 40, 180, 100), true},
        LinesRow{"circle_inside", callout(Shape::Circle, 1, 10, 110, 100, 40, 100, 100), false}),
    RowName());

TEST(OuterLines, AreTheCirclesOuterTangentsAndDrawnForEitherConnectorSetting) {
    const Callout circle = callout(Shape::Circle, 1, 10, 60, 100, 40, 180, 100);
    // Compared for equality, not nearness, so for circles both functions must give the same points
    // in the same order.
    EXPECT_EQ(outerLinePoints(circle), outerTangentPoints(circle));
    EXPECT_EQ(connectorPoints(circle, Connector::Line).size(), 1u) << "the joining line";

    // A square's lines whatever the setting, drawn from corner to corner.
    Document doc;
    doc.replaceBackground(filled(256, 200, qRgb(255, 255, 255)));
    doc.work.callouts.push_back(callout(Shape::Square, 1, 10, 60, 100, 40, 180, 100));
    const auto lines = outerLinePoints(doc.work.callouts[0]);
    ASSERT_TRUE(lines);
    EXPECT_EQ(connectorPoints(doc.work.callouts[0], Connector::Tangents).size(), 2u);
    // For a circle the setting chooses between one joining line and two tangents; for a square
    // both settings must draw the two outer lines.
    for (const Connector connector : {Connector::Line, Connector::Tangents}) {
        QImage image = filled(256, 200, qRgb(255, 255, 255));
        Canvas canvas(image);
        drawWork(doc.work, canvas, 1.0, kRedPen1, {false, connector});
        for (const auto& [x0, y0, x1, y1] : *lines) {
            // The midpoint is clear of both shapes' outlines, so red there can come only from the
            // connector. The upper line runs from (50, 90) to (140, 60), with its middle at (95,
            // 75).
            EXPECT_EQ(image.pixel(static_cast<int>(platform::rnd((x0 + x1) / 2)),
                                  static_cast<int>(platform::rnd((y0 + y1) / 2))),
                      kRed);
        }
        // On the centre row between the detail's side at 70 and the lens's at 140, where a line
        // from centre to centre would pass.
        EXPECT_EQ(image.pixel(100, 100), qRgb(255, 255, 255)) << "no centre line";
    }
}

// Scenes of callouts in every shape, ratio and sampling, as the circles' region checks use.
Document shapedScene(std::mt19937& random) {
    // Both limits are included. The generator is the caller's, so each draw shifts those that
    // follow: adding or removing one here changes all later scenes of a seed.
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Document doc;
    doc.replaceBackground(positionCoded(in(1, 300), in(1, 200)));
    // One scene in three gets up to 200 yellow pixels in its photo, the colour that is transparent
    // in an own picture.
    if (in(0, 2) == 0) {
        for (int i = in(0, 200); i > 0; --i) {
            doc.work.background.setPixel(in(0, doc.work.background.width() - 1),
                                         in(0, doc.work.background.height() - 1),
                                         qRgb(255, 255, 0));
        }
    }
    // Read only for rectangles below; other shapes keep aspect 1. The last two make a lens very
    // tall or almost flat.
    const double aspects[] = {0.3, 0.5, 1.6, 3, 0.01, 100};
    const int count = in(0, 6);
    for (int i = 0; i < count; ++i) {
        // The casts count on the enumerators being numbered from 0 to 3; a shape added later is
        // not drawn until the range is widened. Radii start at -3 and centres lie up to 50 outside
        // the largest photo, so empty and partly hidden callouts occur too.
        Callout c = callout(static_cast<Shape>(in(0, 3)), 1, in(-3, 40), in(-50, 350), in(-50, 250),
                            in(-3, 120), in(-50, 350), in(-50, 250));
        if (c.shape == Shape::Rectangle) {
            c.aspect = aspects[in(0, 5)];
        }
        c.sampling = static_cast<Sampling>(in(0, 2));
        // One callout in four shows its own picture, and half of those have a yellow pixel in the
        // top left corner.
        if (in(0, 3) == 0) {
            c.picture = positionCoded(in(1, 60), in(1, 60));
            if (in(0, 1) == 0) {
                c.picture.setPixel(0, 0, qRgb(255, 255, 0));
            }
        }
        // One callout in 13 mixes extreme values with ordinary ones: the lens's y and the detail's
        // x keep what was drawn above.
        if (in(0, 12) == 0) {
            constexpr int kMax = std::numeric_limits<std::int32_t>::max();
            constexpr int kMin = std::numeric_limits<std::int32_t>::min();
            const int extremes[] = {kMax, kMin, kMax - 1, kMin + 1, 1 << 30};
            c.lens.radius = extremes[in(0, 4)];
            c.lens.centre.x = extremes[in(0, 4)];
            c.detail.centre.y = extremes[in(0, 4)];
        }
        doc.work.callouts.push_back(c);
    }
    return doc;
}

// A fixed seed per rendering lets a failing round be run again; the failure message names the
// round.
struct RenderingRow {
    const char* name;
    bool smooth;
    unsigned seed;
};

void PrintTo(const RenderingRow& row, std::ostream* os) {
    *os << row.name;
}

// Its two tests share shapedScene but compare different things: a part with the whole, and
// drawWork with a plain sequence of calls.
class ShapedRegions : public ::testing::TestWithParam<RenderingRow> {};

// The view paints clip rectangles, the save bands of rows: each must hold the pixels of the
// whole canvas.
TEST_P(ShapedRegions, ComposingARegionOrABandGivesThePixelsOfTheWholeComposition) {
    std::mt19937 random(GetParam().seed);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const double ratios[] = {1.0, 0.35, 0.5, 0.73, 2.0, 1.0 / 3.0};
    for (int round = 0; round < 120; ++round) {
        const Document doc = shapedScene(random);
        // Taken in turn rather than at random, so each ratio gets 20 of the 120 rounds.
        const double ratio = ratios[round % 6];
        const RenderOptions options{GetParam().smooth,
                                    round % 2 ? Connector::Tangents : Connector::Line};
        const document::Outline outline{1 + round % 4, platform::rgbToColour(round, 255, 40)};
        // Whole and part start from the same blue, so pixels the scene does not reach compare
        // equal as well.
        QImage whole = filled(320, 220, kBlue);
        Canvas wholeCanvas(whole);
        drawScene(doc, wholeCanvas, ratio, outline, options);

        // A band as the save composes it (whole rows) or a region as the view does.
        const bool band = round % 3 == 0;
        const int top = in(0, 200), h = in(1, 48);
        // A band takes the full width of 320 from column 0; a region gets its own left edge and a
        // width of up to 80.
        const int left = band ? 0 : in(0, 300), w = band ? 320 : in(1, 80);
        QImage part = filled(w, h, kBlue);
        // The canvas is given the position of its top left pixel, so the same scene coordinates
        // land in the smaller image without changing the drawing calls.
        Canvas partCanvas(part, left, top);
        drawScene(doc, partCanvas, ratio, outline, options);
        ASSERT_EQ(regionDifference(part, whole, left, top), QString()) << "round " << round;
    }
}

// The background is left out under lenses that will cover it: the pixels must be those of the
// plainest order, whatever the canvas held before.
TEST_P(ShapedRegions, LeavingTheBackgroundOutUnderLensesGivesThePixelsOfThePlainOrder) {
    // One past the seed of the test above, so that this one meets other scenes.
    std::mt19937 random(GetParam().seed + 1);
    const double ratios[] = {1.0, 0.35, 0.5, 0.73, 3.0};
    for (int round = 0; round < 150; ++round) {
        const Document doc = shapedScene(random);
        const double ratio = ratios[round % 5];
        const RenderOptions options{GetParam().smooth,
                                    round % 3 ? Connector::Line : Connector::Tangents};
        const document::Outline outline{1 + round % 3, platform::rgbToColour(0, 255, round)};
        const int w = static_cast<int>(platform::rnd(ratio * doc.work.background.width()));
        const int h = static_cast<int>(platform::rnd(ratio * doc.work.background.height()));
        // A narrow photo can shrink to nothing: one column at ratio 0.35 rounds to 0, which leaves
        // no image to compare.
        if (w == 0 || h == 0) {
            continue;
        }
        QImage expected = filled(w, h, kBlue);
        Canvas expectedCanvas(expected);
        // The reference: the whole background first, then each callout over it in the document's
        // order, with nothing left out.
        expectedCanvas.stretchDraw({0, 0, w, h}, doc.work.background);
        for (const Callout& c : doc.work.callouts) {
            drawCallout(c, doc.work.background, expectedCanvas, ratio, outline, options);
        }
        // A pixel that neither the background nor a lens painted keeps the fill. With two
        // different fills it cannot match the expected colour both times.
        for (const QRgb before : {kBlue, qRgb(255, 0, 255)}) {
            QImage actual = filled(w, h, before);
            Canvas actualCanvas(actual);
            drawWork(doc.work, actualCanvas, ratio, outline, options);
            ASSERT_EQ(firstDifference(actual, expected), QString()) << "round " << round;
        }
    }
}

// The second test adds 1 to the seed, so 41 and 43 give four different streams: 41, 42, 43 and 44.
// Consecutive seeds here would make the two renderings share one.
INSTANTIATE_TEST_SUITE_P(Renderings, ShapedRegions,
                         ::testing::Values(RenderingRow{"exact", false, 41},
                                           RenderingRow{"smooth", true, 43}),
                         RowName());

}  // namespace
}  // namespace lupora::render
