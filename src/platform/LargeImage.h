#pragma once

#include <QImage>

namespace lupora::platform {

// A 32-bit picture of the given size, uninitialised. Large pictures are placed in memory backed
// by 2 MB pages where the system allows it, so that the first write into a fresh 100 MB picture
// does not pay one page fault per 4 KiB. Returns a null image when the size is not positive or
// the memory cannot be had.
QImage allocateImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

}  // namespace lupora::platform
