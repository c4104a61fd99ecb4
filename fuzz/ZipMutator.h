#pragma once

#include <cstddef>
#include <cstdint>

namespace lupora::fuzz {

// A mutation for inputs that are zip archives. Changing raw bytes almost never gets past an
// archive's checksums, so the readers behind the extraction would see only the seeds' files:
// half of the time, the archive is opened, one entry's content or name is changed (or an entry
// dropped or doubled), and the archive written again with right checksums. The other half, and
// whenever the input is no archive, the bytes are changed as they are. Returns the new size.
std::size_t mutateZip(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed);

}  // namespace lupora::fuzz
