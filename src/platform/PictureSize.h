#pragma once

#include <cstdint>

namespace lupora::platform {

// The JPEG format's own limit on either side of a picture. The program takes no wider or taller
// picture from any file, so that whatever it opens it can also save as JPEG.
inline constexpr std::int64_t kMaxPictureSide = 65500;

// Bytes of the 24-bit BMP that keeps a picture of this size in an editable archive (header and
// rows padded to 4 bytes). Its sizes are 32-bit: a picture whose BMP would pass 4 GiB could be
// exported but never imported again, so the program does not open one.
std::int64_t bmpBytes(std::int64_t width, std::int64_t height);
inline constexpr std::int64_t kMaxBmpBytes = 0xFFFF'FFFF;

// The most pixels of any picture the program takes: those whose archive BMP stays within
// kMaxBmpBytes whatever their shape (rows of 3 bytes a pixel, padded, under kMaxPictureSide
// rows), about 1.4 gigapixels. Memory bounds it further on smaller machines.
inline constexpr std::int64_t kMaxPicturePixels = 1'431'000'000;

// Bytes that working on a picture of this size takes at most: its 32-bit pixels, with a
// quarter more for what follows their size (the bands of a save, the decoder's rows, a pair's
// picture as large as a part of it), and a fixed 64 MiB for the rest.
std::int64_t memoryForPicture(std::int64_t width, std::int64_t height);

// Bytes the program can still take now: the system's available memory, within what the
// process's control group and address-space limit leave; lowered by capAvailableMemory.
std::int64_t availableMemory();

// Makes availableMemory() give at most `bytes`: a test's smaller machine, a fuzzer's bound.
// Zero or less lifts the cap.
void capAvailableMemory(std::int64_t bytes);

}  // namespace lupora::platform
