#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace lupora::pictures {

// The largest picture the program opens: well above what cameras make (100 megapixels and
// more), and 1 GB of 32-bit pixels at most, so a file that lies about its size cannot make
// the program try to allocate without bound.
constexpr std::int64_t kMaxPicturePixels = 250'000'000;

// Throws a PictureError when a picture of this size must be refused; called before any
// picture-sized allocation.
void checkPictureSize(std::int64_t width, std::int64_t height);

// A 32-bit picture in large-page memory; throws a PictureError, without allocating, for a size
// that checkPictureSize refuses, and when the memory cannot be had.
QImage allocatePicture(int width, int height);

}  // namespace lupora::pictures
