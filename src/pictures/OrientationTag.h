#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace lupora::pictures {

// The EXIF orientation (tag 0x0112 of the first image directory) of a file, found by its
// content whatever its name: the low byte of the number, the only part that counts. Empty
// when the file carries no such tag, or cannot be read as any format the metadata library
// knows (the file is then read as a plain JPEG, which gives the proper message).
std::optional<std::uint8_t> readOrientationTag(const QString& path);

// Whether the metadata library's reader of this type (its ImageType number) is one of a picture
// format the program opens: JPEG, PNG, TIFF, WebP or BMP. Its other readers, of videos and raw
// formats, are never given a file, whatever its content looks like to them (its QuickTime
// reader loops for ever on some hostile files).
bool isPictureMetadataType(int type);

}  // namespace lupora::pictures
