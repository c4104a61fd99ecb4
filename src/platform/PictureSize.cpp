#include "platform/PictureSize.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>

namespace lupora::platform {
namespace {

constexpr std::int64_t kFixedBytes = std::int64_t{64} << 20;
constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

std::atomic<std::int64_t> cap{0};

// The first number of the first line of `path` that starts with `key`, times `unit`; -1 when
// the file or the line is not there.
std::int64_t readField(const char* path, const char* key, std::int64_t unit) {
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return -1;
    }
    std::int64_t value = -1;
    char line[256];
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, key, keyLength) == 0) {
            long long number = 0;
            if (std::sscanf(line + keyLength, "%lld", &number) == 1 && number >= 0) {
                value = number > kUnlimited / unit ? kUnlimited : number * unit;
            }
            break;
        }
    }
    std::fclose(file);
    return value;
}

// What the control group (version 2) of this process still allows; unlimited without one.
std::int64_t controlGroupRoom() {
    const std::int64_t most = readField("/sys/fs/cgroup/memory.max", "", 1);
    const std::int64_t used = readField("/sys/fs/cgroup/memory.current", "", 1);
    if (most < 0 || used < 0) {
        return kUnlimited;  // no limit ("max" reads as no number) or no such group
    }
    return std::max<std::int64_t>(most - used, 0);
}

// What the address-space limit leaves beside what the process has mapped already.
std::int64_t addressSpaceRoom() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kUnlimited;
    }
    const std::int64_t mapped = readField("/proc/self/status", "VmSize:", 1024);
    const auto most = static_cast<std::int64_t>(
        std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(kUnlimited)));
    return std::max<std::int64_t>(most - std::max<std::int64_t>(mapped, 0), 0);
}

std::int64_t systemAvailable() {
    const std::int64_t available = readField("/proc/meminfo", "MemAvailable:", 1024);
    if (available >= 0) {
        return available;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::int64_t{pages} * pageSize : kUnlimited;
}

}  // namespace

std::int64_t memoryForPicture(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) {
        return kFixedBytes;
    }
    if (width > kUnlimited / 5 / height) {
        return kUnlimited;
    }
    return width * height * 5 + kFixedBytes;
}

std::int64_t availableMemory() {
    std::int64_t room = std::min({systemAvailable(), controlGroupRoom(), addressSpaceRoom()});
    const std::int64_t most = cap.load();
    if (most > 0) {
        room = std::min(room, most);
    }
    return room;
}

void capAvailableMemory(std::int64_t bytes) {
    cap.store(bytes > 0 ? bytes : 0);
}

}  // namespace lupora::platform
