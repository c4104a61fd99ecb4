#pragma once

#include <QIODevice>
#include <QImage>

namespace lupora::pictures {

// Writes `picture` to `out` as a baseline JFIF JPEG, quality 90 on the libjpeg scale, chroma
// subsampled 4:2:0, with no metadata. 32-bit pictures go to the codec as they are. Throws a
// PictureError when the picture is larger than JPEG allows, on a codec error, and when `out`
// refuses the data.
void encodeJpeg(const QImage& picture, QIODevice& out);

}  // namespace lupora::pictures
