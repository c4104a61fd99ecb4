#pragma once

#include <cstdint>

namespace lupora::platform {

// The JPEG format's own limit on either side of a picture. The program takes no wider or taller
// picture from any file, so that whatever it opens it can also save as JPEG.
inline constexpr std::int64_t kMaxPictureSide = 65500;

// The most pixels of any picture the program takes, about 1.4 gigapixels: those whose 24-bit BMP
// in an editable archive (rows of 3 bytes a pixel, padded to 4, under kMaxPictureSide rows)
// stays within the 4 GiB that the format's 32-bit sizes hold, whatever their shape. A larger
// picture could be exported but never imported again. Memory bounds it further on smaller
// machines.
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
