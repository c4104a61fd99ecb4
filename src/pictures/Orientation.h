#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

namespace lupora::pictures {

// How the stored pixels of a W x H picture stand upright, by the low byte of its EXIF
// orientation number. Stored pixel (x, y) lands at:
//   1 (x, y)          2 (W-1-x, y)       3 (W-1-x, H-1-y)   4 (x, H-1-y)
//   5 (y, x)          6 (H-1-y, x)       7 (H-1-y, W-1-x)   8 (y, W-1-x)
// and 0 and 9 to 255 leave the picture as it is. Rows 5 to 8 make it H wide and W high.
bool isUpright(std::uint8_t orientation);
QSize uprightSize(QSize stored, std::uint8_t orientation);

// Puts `count` consecutive stored rows, starting at stored row `firstRow`, at their upright
// places in `upright` (32-bit, of uprightSize). Rows may come in any order and any grouping,
// so a decoder can turn a picture band by band as it decodes it.
void placeStoredRows(const QRgb* const* rows, int firstRow, int count, QSize stored,
                     std::uint8_t orientation, QImage& upright);

// The whole picture turned upright, in a new 32-bit picture (the picture itself, converted
// to 32 bits, when nothing is to be done). Throws a PictureError when memory is short.
QImage toUpright(const QImage& stored, std::uint8_t orientation);

}  // namespace lupora::pictures
