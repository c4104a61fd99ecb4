#pragma once

#include "document/Document.h"

#include <QString>

namespace lupora::pictures {

// Fills `upright` with the upright picture of the file `image`, at full resolution, in 32 bits,
// opaque (transparency laid on white). The format is told by the file's content, whatever its
// name: JPEG (always read by our JPEG decoder), PNG, TIFF, WebP and BMP (Qt's readers), each
// turned as its EXIF orientation says; HEIC, HEIF and AVIF (libheif), turned by their own
// rotation and mirror only. Throws a PictureError with a French text when the file cannot be
// read: anything else is no picture the program reads, and a JPEG that the decoder refuses is
// said to be so too, followed by the decoder's own "Erreur JPEG #n". `upright` is then left as it
// was. A JPEG read past damage (cut short, corrupt data) fills `upright` with what could be read
// and gives back a French warning that says so and how many rows are missing or damaged; a
// whole file gives back an empty text.
QString readUpright(const QString& image, QImage& upright);

}  // namespace lupora::pictures
