#include "platform/LargeImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace lupora::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeThreshold = std::size_t{8} << 20;
// From this size on, the memory is made ready ahead of the picture's writer (Buffer).
constexpr std::size_t kReadyAheadThreshold = std::size_t{32} << 20;
constexpr std::size_t kReadyAheadStep = std::size_t{2} << 20;

// A large picture's memory. The system clears fresh memory at its first write, which for a
// picture of gigabytes takes about as long as decoding it; pictures are written from the top
// down, so a thread of the buffer's own has the system clear it from the top, on another core,
// ahead of the writer. Pages the writer reaches first are simply left as they are.
struct Buffer {
    void* memory = nullptr;
    std::size_t size = 0;
    std::atomic<bool> stop{false};
    std::thread readier;
};

void readyAhead(Buffer& buffer) {
#ifdef MADV_POPULATE_WRITE
    auto* bytes = static_cast<char*>(buffer.memory);
    // The writer starts at the top as this thread does, and clears its first pages itself: this
    // thread starts a little below, where it keeps ahead, rather than where the writer would
    // wait for it.
    const std::size_t start =
        std::min(buffer.size, (buffer.size / 8) / kReadyAheadStep * kReadyAheadStep);
    for (std::size_t done = start;
         done < buffer.size && !buffer.stop.load(std::memory_order_relaxed);
         done += kReadyAheadStep) {
        if (::madvise(bytes + done, std::min(kReadyAheadStep, buffer.size - done),
                      MADV_POPULATE_WRITE) != 0) {
            return;  // an older system, or no memory left now: the writer's faults take over
        }
    }
#else
    (void)buffer;
#endif
}

// The memory of pictures gone, kept for pictures of the same size while a LargeImageReuse
// lives.
struct Kept {
    void* memory;
    std::size_t size;
};
std::mutex keptMutex;
std::vector<Kept> kept;
std::size_t keptLimit = 0;

// Kept memory of `size`, or null; then the oldest memory kept of another size goes, since the
// picture about to be made takes its place.
void* takeKept(std::size_t size) {
    void* gone = nullptr;
    {
        const std::lock_guard guard(keptMutex);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->size == size) {
                void* memory = it->memory;
                kept.erase(it);
                return memory;
            }
        }
        if (!kept.empty()) {
            gone = kept.front().memory;
            kept.erase(kept.begin());
        }
    }
    std::free(gone);
    return nullptr;
}

void releaseBuffer(void* info) {
    auto* buffer = static_cast<Buffer*>(info);
    buffer->stop = true;
    if (buffer->readier.joinable()) {
        buffer->readier.join();
    }
    {
        const std::lock_guard guard(keptMutex);
        if (kept.size() < keptLimit) {
            kept.push_back({buffer->memory, buffer->size});
            buffer->memory = nullptr;
        }
    }
    std::free(buffer->memory);
    delete buffer;
}

}  // namespace

QImage allocateImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const std::size_t bytesPerLine = static_cast<std::size_t>(width) * 4;
    if (bytesPerLine > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) /
                           static_cast<std::size_t>(height)) {
        return {};
    }
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(height);
    if (size < kHugeThreshold) {
        QImage image(width, height, format);
        return image;
    }
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    // Memory kept from a picture of the same size is ready already.
    void* reused = takeKept(rounded);
    void* buffer = reused != nullptr ? reused : std::aligned_alloc(kHugePage, rounded);
    if (buffer == nullptr) {
        return {};
    }
    // Small pages, even where the system would give huge ones: a huge page must first be found
    // whole, and the system may stop to compact memory for each. Opening a 480-megapixel photo
    // took 2.8 s with huge pages asked for (4.0 s of it clearing and compacting memory), against
    // 1.4 s with small ones (0.6 s), for a view at zoom 15 painted 1.3 ms slower.
    ::madvise(buffer, rounded, MADV_NOHUGEPAGE);
    auto* owner = new (std::nothrow) Buffer;
    if (owner == nullptr) {
        std::free(buffer);
        return {};
    }
    owner->memory = buffer;
    owner->size = rounded;
    if (rounded >= kReadyAheadThreshold && reused == nullptr) {
        try {
            owner->readier = std::thread(readyAhead, std::ref(*owner));
        } catch (const std::system_error&) {
            // No thread to be had: the writer clears the memory as it goes.
        }
    }
    return QImage(static_cast<uchar*>(buffer), width, height, static_cast<qsizetype>(bytesPerLine),
                  format, releaseBuffer, owner);
}

LargeImageReuse::LargeImageReuse(std::size_t count) {
    const std::lock_guard guard(keptMutex);
    keptLimit = count;
}

LargeImageReuse::~LargeImageReuse() {
    std::vector<Kept> gone;
    {
        const std::lock_guard guard(keptMutex);
        keptLimit = 0;
        gone.swap(kept);
    }
    for (const Kept& memory : gone) {
        std::free(memory.memory);
    }
}

}  // namespace lupora::platform
