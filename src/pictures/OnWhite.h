#pragma once

#include <QImage>

namespace lupora::pictures {

// One colour level of a pixel with straight (not premultiplied) alpha, laid on white and rounded
// to the nearest level: what the pixel looks like on a white page.
constexpr int overWhite(int level, int alpha) {
    return (level * alpha + 255 * (255 - alpha) + 127) / 255;
}

// The picture as the opaque 32-bit picture the program works on (Format_RGB32, every alpha byte
// 255), in a new picture of the same size: transparent and partly transparent pixels laid on
// white, every other format converted. Throws a PictureError when memory is short.
QImage onWhite(const QImage& picture);

}  // namespace lupora::pictures
