#pragma once

#include "document/Document.h"

#include <QString>

namespace lupora::pictures {

// Fills `jj` with the upright picture of the file `image`, at full resolution, in 32 bits.
// A file with an EXIF orientation tag is turned as the tag says, and may be of any format the
// image readers know (JPEG content is always read by our JPEG decoder); a file without one is
// read as JPEG. Throws a PictureError with a French text when the file cannot be read; `jj` is
// then left as it was.
void exifJPEGRotate(const QString& image, document::Bitmap& jj);

}  // namespace lupora::pictures
