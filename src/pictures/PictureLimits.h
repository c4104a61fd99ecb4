#pragma once

#include "platform/PictureSize.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace lupora::pictures {

// The largest picture the program opens, the same for every kind of file.
constexpr std::int64_t kMaxPicturePixels = platform::kMaxPicturePixels;

// Throws a PictureError when a picture of this size must be refused; called before any
// picture-sized allocation.
void checkPictureSize(std::int64_t width, std::int64_t height);

// Throws the PictureError that says memory for a picture of this size cannot be had.
[[noreturn]] void refuseForMemory(std::int64_t width, std::int64_t height);

// A 32-bit picture in large-page memory; throws a PictureError, without allocating, for a size
// that checkPictureSize refuses, and when the memory cannot be had.
QImage allocatePicture(int width, int height);

}  // namespace lupora::pictures
