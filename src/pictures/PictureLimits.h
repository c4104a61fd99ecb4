#pragma once

#include "platform/PictureSize.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace lupora::pictures {

constexpr std::int64_t kMaxPictureSide = platform::kMaxPictureSide;
constexpr std::int64_t kMaxPicturePixels = platform::kMaxPicturePixels;

// Throws a PictureError when a picture of this size must be refused: empty, wider or taller
// than JPEG allows, more pixels than an editable archive keeps, or more than the memory
// available now can hold (platform::memoryForPicture against platform::availableMemory).
// Called before any picture-sized allocation.
void checkPictureSize(std::int64_t width, std::int64_t height);

// The same checks but the one on memory: a reader with a limit of its own tells it first.
void checkPictureShape(std::int64_t width, std::int64_t height);

// Throws the PictureError that says memory for a picture of this size cannot be had.
[[noreturn]] void refuseForMemory(std::int64_t width, std::int64_t height);

// A 32-bit picture in large-page memory; throws a PictureError, without allocating, for a size
// that checkPictureSize refuses, and when the memory cannot be had.
QImage allocatePicture(int width, int height);

}  // namespace lupora::pictures
