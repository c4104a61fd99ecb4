/*
 * Crops a picture's longer side to the length of its shorter one.
 */
#include "pictures/CentredSquare.h"

namespace lupora::pictures {

QImage centredSquare(const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    if (w == h) {
        return picture.copy();
    }
    if (w > h) {
        // 640 x 480 keeps columns 80 to 559.
        return picture.copy((w - h) / 2, 0, h, h);
    }
    return picture.copy(0, (h - w) / 2, w, w);
}

}  // namespace lupora::pictures
