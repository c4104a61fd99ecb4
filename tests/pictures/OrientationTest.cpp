/*
 * Holds toUpright and placeStoredRows to one hand-written table that says, for orientations 0 to
 * 8, where each stored pixel must land. expectTable walks the stored picture and looks up each
 * pixel at its landing place, once for a picture turned whole and once for pictures assembled from
 * groups of rows. A last test covers numbers outside 1 to 8.
 */
#include "pictures/Orientation.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lupora::pictures {
namespace {

using testing::positionCoded;
using testing::RowName;

// Where stored pixel (x, y) of a W x H picture must land, written out row by row.
struct TableRow {
    const char* name;
    std::uint8_t orientation;
    bool swapsSides;
    // W and H are the stored sides, before any swap. For orientation 6 and 37 x 83 stored pixels,
    // (0, 0) lands at (83 - 1 - 0, 0) = (82, 0), the top right corner of the 83 x 37 result.
    std::function<QPoint(int x, int y, int W, int H)> landing;
};

void PrintTo(const TableRow& row, std::ostream* os) {
    *os << row.name;
}

const TableRow kTable[] = {
    {"o1_as_stored", 1, false, [](int x, int y, int, int) { return QPoint(x, y); }},
    {"o2_mirror_left_right", 2, false,
     [](int x, int y, int W, int) { return QPoint(W - 1 - x, y); }},
    {"o3_turn_180", 3, false,
     [](int x, int y, int W, int H) { return QPoint(W - 1 - x, H - 1 - y); }},
    {"o4_mirror_top_bottom", 4, false,
     [](int x, int y, int, int H) { return QPoint(x, H - 1 - y); }},
    {"o5_transpose", 5, true, [](int x, int y, int, int) { return QPoint(y, x); }},
    {"o6_turn_90_clockwise", 6, true,
     [](int x, int y, int, int H) { return QPoint(H - 1 - y, x); }},
    {"o7_turn_270_then_mirror", 7, true,
     [](int x, int y, int W, int H) { return QPoint(H - 1 - y, W - 1 - x); }},
    {"o8_turn_90_counter_clockwise", 8, true,
     [](int x, int y, int W, int) { return QPoint(y, W - 1 - x); }},
    {"o0_unknown_as_stored", 0, false, [](int x, int y, int, int) { return QPoint(x, y); }},
};

// Every pixel of `upright` checked against where the table sends each stored pixel.
void expectTable(const TableRow& row, const QImage& stored, const QImage& upright) {
    // The size is asserted first, so the landing places stay inside `upright`. As each landing is
    // one-to-one and the areas are equal, walking the stored pixels covers the upright ones too.
    const int W = stored.width();
    const int H = stored.height();
    ASSERT_EQ(upright.size(), row.swapsSides ? QSize(H, W) : QSize(W, H));
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QPoint to = row.landing(x, y, W, H);
            ASSERT_EQ(upright.pixel(to), stored.pixel(x, y))
                << "stored (" << x << ", " << y << ") should land at (" << to.x() << ", " << to.y()
                << ")";
        }
    }
}

class OrientationTable : public ::testing::TestWithParam<TableRow> {};

TEST_P(OrientationTable, WholePictureLandsWhereTheTableSays) {
    // Wider than high, odd sizes and more rows than one band: every asymmetry shows.
    const QImage stored = positionCoded(37, 83);
    expectTable(GetParam(), stored, toUpright(stored, GetParam().orientation));
}

TEST_P(OrientationTable, RowsPlacedInAnyGroupingGiveTheSamePicture) {
    const QImage stored = positionCoded(29, 21);
    const TableRow& row = GetParam();
    // Of 21 rows, groups of 5 leave one row over and groups of 8 leave five; 1 and 21 are the
    // extremes of single rows and the whole picture.
    for (int group : {1, 5, 8, 21}) {
        const QSize size = uprightSize(stored.size(), row.orientation);
        QImage upright(size, QImage::Format_RGB32);
        // Gives pixels that no group writes a known value instead of leftover memory.
        upright.fill(Qt::black);
        // Groups placed last first, to show the order of bands does not matter.
        for (int y0 = ((stored.height() - 1) / group) * group; y0 >= 0; y0 -= group) {
            // The group placed first is the short one: for 8, y0 starts at (20 / 8) * 8 = 16 and n
            // is min(8, 5) = 5.
            const int n = std::min(group, stored.height() - y0);
            std::vector<const QRgb*> rows;
            for (int i = 0; i < n; ++i) {
                // constScanLine does not detach, so these pointers stay good while `stored` is
                // unchanged.
                rows.push_back(reinterpret_cast<const QRgb*>(stored.constScanLine(y0 + i)));
            }
            placeStoredRows(rows.data(), y0, n, stored.size(), row.orientation, upright);
        }
        SCOPED_TRACE(group);
        expectTable(row, stored, upright);
    }
}

INSTANTIATE_TEST_SUITE_P(NineRows, OrientationTable, ::testing::ValuesIn(kTable), RowName());

TEST(Orientation, NumbersOutsideOneToEightLeaveThePictureAsItIs) {
    const QImage stored = positionCoded(7, 3);
    for (int orientation : {0, 1, 9, 100, 255}) {
        EXPECT_TRUE(isUpright(static_cast<std::uint8_t>(orientation)));
        EXPECT_EQ(testing::firstDifference(
                      toUpright(stored, static_cast<std::uint8_t>(orientation)), stored),
                  QString());
    }
}

}  // namespace
}  // namespace lupora::pictures
