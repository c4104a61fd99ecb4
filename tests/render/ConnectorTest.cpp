#include "render/Composition.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace lupora::render {
namespace {

using document::Callout;
using document::Document;
using ::lupora::testing::filled;
using ::lupora::testing::firstDifference;
using ::lupora::testing::RowName;
using platform::Canvas;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const document::Outline kRedPen1{1, platform::clRed};
const RenderOptions kTangents{false, Connector::Tangents};

Callout pair(int r, int px, int py, int R, int gx, int gy) {
    Callout p;
    p.detail = {r, {px, py}};
    p.lens = {R, {gx, gy}};
    p.picture = filled(4, 4, qRgb(0, 160, 0));  // the disc in one colour, apart from the ink
    return p;
}

// The pair alone on a white picture, with the given connector.
QImage composed(const Callout& p, const RenderOptions& options) {
    Document doc;
    doc.replaceBackground(filled(300, 260, kWhite));
    doc.work.callouts.push_back(p);
    QImage image = filled(300, 260, kWhite);
    Canvas canvas(image);
    drawWork(doc.work, canvas, 1.0, kRedPen1, options);
    return image;
}

// The pair without any connector: outlines and disc only.
QImage withoutConnector(const Callout& p) {
    QImage image = filled(300, 260, kWhite);
    Canvas canvas(image);
    drawCircle(p.detail, canvas, 1.0, kRedPen1);
    drawDisc(p, QImage(), canvas, 1.0);
    drawCircle(p.lens, canvas, 1.0, kRedPen1);
    return image;
}

struct TangentRow {
    const char* name;
    Callout pair;
    // Both tangents, each from the small circle to the big one, in either order; none when
    // one circle lies inside the other.
    std::optional<std::array<Segment, 2>> expected;
};

void PrintTo(const TangentRow& row, std::ostream* os) {
    *os << row.name;
}

bool sameSegment(const Segment& a, const Segment& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Written to a stream: g++ 12 at -O3 takes a chain of std::string sums for overlapping copies
// (-Wrestrict), a known false warning of its own.
std::string text(const Segment& s) {
    std::ostringstream out;
    out << '(' << s.x0 << ',' << s.y0 << ")-(" << s.x1 << ',' << s.y1 << ')';
    return out.str();
}

class OuterTangents : public ::testing::TestWithParam<TangentRow> {};

// Radii and distances are chosen so that the tangent points fall on whole pixels: with
// (R - r) / d = 0.6 the normals are (-0.6, +-0.8) turned towards the big circle's side.
TEST_P(OuterTangents, TouchBothCirclesAndAreDrawnFromTheSmallOutlineToTheBigOne) {
    const TangentRow& row = GetParam();
    const auto tangents = outerTangents(row.pair, 1.0);
    ASSERT_EQ(tangents.has_value(), row.expected.has_value());
    const QImage image = composed(row.pair, kTangents);
    if (!tangents) {
        EXPECT_EQ(firstDifference(image, withoutConnector(row.pair)), QString())
            << "nothing is drawn for the pair's connector";
        return;
    }
    const auto& [a, b] = *tangents;
    const auto& [ea, eb] = *row.expected;
    EXPECT_TRUE((sameSegment(a, ea) && sameSegment(b, eb)) ||
                (sameSegment(a, eb) && sameSegment(b, ea)))
        << text(a) << " " << text(b);

    for (const Segment& s : *tangents) {
        // The pixels of the digital line that lie exactly on the segment: every g-th step, g the
        // greatest common divisor of its extents. All of them, ends included, are ink: the
        // segment runs outside both discs.
        const std::int64_t dx = s.x1 - s.x0;
        const std::int64_t dy = s.y1 - s.y0;
        const std::int64_t g = std::gcd(std::abs(dx), std::abs(dy));
        ASSERT_GT(g, 0);
        for (std::int64_t k = 0; k <= g; ++k) {
            const int x = static_cast<int>(s.x0 + k * dx / g);
            const int y = static_cast<int>(s.y0 + k * dy / g);
            EXPECT_EQ(image.pixel(x, y), kRed) << text(s) << " at " << x << "," << y;
        }
    }
    EXPECT_NE(firstDifference(image, withoutConnector(row.pair)), QString());
}

using T = std::array<Segment, 2>;

INSTANTIATE_TEST_SUITE_P(
    Pairs, OuterTangents,
    ::testing::Values(TangentRow{"apart_big_right", pair(5, 100, 150, 35, 150, 150),
                                 T{Segment{97, 154, 129, 178}, Segment{97, 146, 129, 122}}},
                      TangentRow{"touching_big_right", pair(10, 100, 100, 40, 150, 100),
                                 T{Segment{94, 108, 126, 132}, Segment{94, 92, 126, 68}}},
                      TangentRow{"overlapping_big_right", pair(15, 100, 100, 45, 150, 100),
                                 T{Segment{91, 112, 123, 136}, Segment{91, 88, 123, 64}}},
                      TangentRow{"big_left", pair(10, 150, 100, 40, 100, 100),
                                 T{Segment{156, 92, 124, 68}, Segment{156, 108, 124, 132}}},
                      TangentRow{"big_below", pair(10, 100, 60, 40, 100, 110),
                                 T{Segment{92, 54, 68, 86}, Segment{108, 54, 132, 86}}},
                      TangentRow{"big_above", pair(10, 100, 160, 40, 100, 110),
                                 T{Segment{108, 166, 132, 134}, Segment{92, 166, 68, 134}}},
                      TangentRow{"equal_radii_parallel", pair(20, 60, 100, 20, 200, 100),
                                 T{Segment{60, 120, 200, 120}, Segment{60, 80, 200, 80}}},
                      TangentRow{"small_inside_big", pair(5, 100, 100, 40, 110, 100), std::nullopt},
                      TangentRow{"small_touching_big_from_inside", pair(10, 120, 100, 40, 150, 100),
                                 std::nullopt},
                      TangentRow{"big_inside_small", pair(60, 150, 130, 20, 160, 130),
                                 std::nullopt},
                      TangentRow{"same_circle", pair(20, 100, 100, 20, 100, 100), std::nullopt},
                      TangentRow{"same_centre", pair(10, 100, 100, 30, 100, 100), std::nullopt}),
    RowName());

TEST(OuterTangents, AtAnotherRatioAreTheTangentsScaledThenRounded) {
    // Tangents (88, 166)-(152, 214) and (88, 134)-(152, 86) at ratio 1.
    const Callout p = pair(20, 100, 150, 80, 200, 150);
    const auto half = outerTangents(p, 0.5);
    ASSERT_TRUE(half.has_value());
    std::vector<std::int64_t> ends;
    for (const Segment& s : *half) {
        ends.insert(ends.end(), {s.x0, s.y0, s.x1, s.y1});
    }
    EXPECT_TRUE((ends == std::vector<std::int64_t>{44, 83, 76, 107, 44, 67, 76, 43}) ||
                (ends == std::vector<std::int64_t>{44, 67, 76, 43, 44, 83, 76, 107}));
}

TEST(Connector, TheLineIsTheDefaultAndTangentsReplaceIt) {
    const Callout apart = pair(10, 40, 130, 40, 200, 130);
    EXPECT_EQ(composed(apart, {}).pixel(100, 130), kRed) << "the centre line";
    EXPECT_EQ(composed(apart, kTangents).pixel(100, 130), kWhite) << "no centre line";
}

}  // namespace
}  // namespace lupora::render
