#pragma once

#include <cstdint>

namespace lupora::platform {

// The largest picture the program takes from any file, JPEG, BMP or other: well above what
// cameras make (100 megapixels and more), and 1 GB of 32-bit pixels at most, so that a file
// that lies about its size cannot make the program try to allocate without bound.
inline constexpr std::int64_t kMaxPicturePixels = 250'000'000;

}  // namespace lupora::platform
