#pragma once

#include <QImage>

namespace lupora::pictures {

// The largest centred square of a picture, as an independent copy: what a pair shows of a
// picture chosen for it. When the margin to cut is odd, the square lies one pixel nearer the
// left or top edge (a 5 x 2 picture gives its columns 1 and 2).
QImage centredSquare(const QImage& picture);

}  // namespace lupora::pictures
