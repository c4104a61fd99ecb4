#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace lupora::platform {

// Every real-to-pixel conversion in the program goes through rnd(): nearest integer, an exact
// half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0). std::round and qRound send
// halves away from zero and must not be used for pixels.
//
// The result is 64-bit so that positions scaled from 32-bit picture coordinates (which an archive
// may set anywhere in their range) never overflow; values beyond +/-2^62 (and NaN) saturate.
inline std::int64_t rnd(double x) {
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    if (!(x == x)) {
        return 0;
    }
    if (x >= kLimit) {
        return std::int64_t{1} << 62;
    }
    if (x <= -kLimit) {
        return -(std::int64_t{1} << 62);
    }
    return static_cast<std::int64_t>(std::nearbyint(x));
}

}  // namespace lupora::platform
