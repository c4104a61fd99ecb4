#pragma once

#include <QString>

namespace lupora::pictures {

// The kinds of picture file the program opens, told by their first bytes, never by their name.
enum class PictureFormat { Unknown, Jpeg, Png, Tiff, Webp, Bmp, Heic, Heif, Avif };

// The format of the file at `path` by its signature: Unknown for anything else, and for a file
// that cannot be read (the reader that follows says why).
PictureFormat pictureFormatOf(const QString& path);

// The format's name as the messages give it: "PNG", "HEIC" ...
QString formatName(PictureFormat format);

// Whether libheif reads the format, rather than Qt's image readers or our JPEG decoder.
bool isHeifFamily(PictureFormat format);

}  // namespace lupora::pictures
