// BMP reading, as the import reads "fond.bmp" and every pair's picture: a picture it accepts
// must write back to a BMP that reads as the same pixels.

#include "FuzzSupport.h"

#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include <QBuffer>

namespace {

using namespace lupora;

// The fuzzer's own memory budget, far below the program's half of the machine's memory: the
// compressed forms can declare a large picture in a few bytes, which costs time, not coverage.
constexpr std::uint64_t kFuzzBudget = std::uint64_t{4} << 20;  // a million pixels

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QImage picture;
    try {
        picture = platform::readBmp(in, kFuzzBudget);
    } catch (const platform::Failure&) {
        return 0;
    }
    if (picture.isNull()) {
        if (size != 0) {
            fuzz::broken("bytes read as no picture without a failure");
        }
        return 0;
    }
    if (picture.format() != QImage::Format_RGB32) {
        fuzz::broken("a BMP read into another format than 32 bits");
    }
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    platform::writeBmp(picture, out);
    out.close();
    out.open(QIODevice::ReadOnly);
    if (platform::readBmp(out) != picture) {
        fuzz::broken("a BMP does not write back to the same pixels");
    }
    return 0;
}
