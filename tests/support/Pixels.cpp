/*
 * Builds test pictures and describes as short text where two pictures differ or where a colour
 * lies. The comparisons scan row by row from the top left and stop at the first mismatch; an empty
 * string means none was found. The row and column searches each hand a pixel test to one shared
 * scanner, which turns the hits into ranges.
 */
#include "support/Pixels.h"

#include <QStringList>

namespace lupora::testing {

// Red and green repeat every 256 pixels and blue tells the repeats apart: pixel (300, 2) gets red
// 44, green 2, blue 2.
QImage positionCoded(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Blue never reaches 0 together with red and green at 255, so no pixel is yellow.
            line[x] = qRgb(x & 0xFF, y & 0xFF, 1 + (x >> 8) + 16 * (y >> 8));
        }
    }
    return image;
}

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return QStringLiteral("sizes %1x%2 vs %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Forcing alpha to opaque leaves only red, green and blue to decide.
            const QRgb pa = a.pixel(x, y) | 0xFF000000u;
            const QRgb pb = b.pixel(x, y) | 0xFF000000u;
            if (pa != pb) {
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(pa, 8, 16, QLatin1Char('0'))
                    .arg(pb, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

QString regionDifference(const QImage& part, const QImage& whole, int left, int top) {
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            // Parts may hang over the right or bottom edge, and those pixels are skipped. The
            // other two edges are not tested, so left and top must not be negative.
            if (left + x >= whole.width() || top + y >= whole.height()) {
                continue;
            }
            const QRgb pa = part.pixel(x, y);
            const QRgb pb = whole.pixel(left + x, top + y);
            if (pa != pb) {
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(left + x)
                    .arg(top + y)
                    .arg(pa, 8, 16, QLatin1Char('0'))
                    .arg(pb, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}

namespace {

QString runs(int count, auto&& isColour) {
    QStringList parts;
    int start = -1;
    // The extra step at i == count never calls isColour and counts as a miss, which closes a run
    // reaching the end. With count 5 and hits at 1, 2 and 4, the result is "1..2 4".
    for (int i = 0; i <= count; ++i) {
        const bool hit = i < count && isColour(i);
        if (hit && start < 0) {
            start = i;
        } else if (!hit && start >= 0) {
            parts << (start == i - 1 ? QString::number(start)
                                     : QStringLiteral("%1..%2").arg(start).arg(i - 1));
            start = -1;
        }
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

QString runsInRow(const QImage& image, int y, QRgb colour) {
    return runs(image.width(),
                [&](int x) { return (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u); });
}

QString runsInColumn(const QImage& image, int x, QRgb colour) {
    return runs(image.height(),
                [&](int y) { return (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u); });
}

}  // namespace lupora::testing
