#pragma once

#include <QImage>

#include <cstddef>

namespace lupora::platform {

// A 32-bit picture of the given size, uninitialised. Large pictures are placed in memory backed
// by 2 MB pages where the system allows it, so that the first write into a fresh 100 MB picture
// does not pay one page fault per 4 KiB. Returns a null image when the size is not positive or
// the memory cannot be had.
QImage allocateImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

// While one lives, the memory of up to `count` large pictures that go is kept, and given to the
// next large pictures of the same size instead of fresh memory: work that makes many pictures of
// one size (a series of photos) then maps and clears its memory once, rather than once a picture
// with every thread of the program waiting on the system's memory map. A picture of another size
// makes the oldest memory kept go, so that what is kept and what is in use stay within `count`
// pictures plus those in use. The kept memory is given back when it ends. One at a time.
class LargeImageReuse {
  public:
    explicit LargeImageReuse(std::size_t count);
    ~LargeImageReuse();
    LargeImageReuse(const LargeImageReuse&) = delete;
    LargeImageReuse& operator=(const LargeImageReuse&) = delete;
};

}  // namespace lupora::platform
