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

}  // namespace lupora::pictures
