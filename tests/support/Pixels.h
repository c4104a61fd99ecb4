#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Sizes as "WxH" in test failure messages and in the names ctest gives parameterised tests.
inline void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << 'x' << size.height();
}

namespace lupora::testing {

// A picture whose every pixel is different and tells where it came from: red is x, green is y
// (both modulo 256) and blue is x / 256 + 16 * (y / 256). Never contains pure yellow.
QImage positionCoded(int width, int height);

// A plain picture of one colour.
QImage filled(int width, int height, QRgb colour);

// The first pixel where two pictures differ, as "(x, y): 0x... vs 0x...", or an empty string
// when they are the same size and identical.
QString firstDifference(const QImage& a, const QImage& b);

// The first pixel of `part`, which shows the region of `whole` whose top-left pixel is (left,
// top), that differs from `whole` where `whole` has that pixel, as firstDifference says it in
// the coordinates of `whole`; an empty string when there is none.
QString regionDifference(const QImage& part, const QImage& whole, int left, int top);

// The columns of a row (or rows of a column) that hold a given colour, as "a..b c..d".
QString runsInRow(const QImage& image, int y, QRgb colour);
QString runsInColumn(const QImage& image, int x, QRgb colour);

}  // namespace lupora::testing
