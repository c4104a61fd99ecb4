// The JPEG file a document carries as it is: whatever the bytes, the reader gives nothing or a
// stream that starts as a JPEG, is no longer than the file, has a sensible frame and reads the
// same when read again.

#include "FuzzSupport.h"

#include "pictures/JpegPassThrough.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<lupora::pictures::JpegPassThrough> carried =
        lupora::pictures::jpegPassThrough(bytes);
    if (!carried) {
        return 0;
    }
    if (!carried->bytes.startsWith("\xFF\xD8") || carried->bytes.size() > bytes.size()) {
        lupora::fuzz::broken("a carried JPEG that does not start as one or grew");
    }
    if (carried->width <= 0 || carried->height <= 0 ||
        (carried->components != 1 && carried->components != 3)) {
        lupora::fuzz::broken("a carried JPEG without a sensible frame");
    }
    const std::optional<lupora::pictures::JpegPassThrough> again =
        lupora::pictures::jpegPassThrough(carried->bytes);
    if (!again || again->bytes != carried->bytes || again->width != carried->width ||
        again->height != carried->height || again->components != carried->components) {
        lupora::fuzz::broken("a carried JPEG reads otherwise when read again");
    }
    return 0;
}
