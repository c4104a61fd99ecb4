#include "platform/LargeImage.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace lupora::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeThreshold = std::size_t{8} << 20;

void releaseBuffer(void* info) {
    std::free(info);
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
    void* buffer = std::aligned_alloc(kHugePage, rounded);
    if (buffer == nullptr) {
        return {};
    }
    ::madvise(buffer, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(buffer), width, height, static_cast<qsizetype>(bytesPerLine),
                  format, releaseBuffer, buffer);
}

}  // namespace lupora::platform
