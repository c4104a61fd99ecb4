#include "pictures/JpegCodec.h"

#include "pictures/PictureError.h"

#include <QCoreApplication>

namespace lupora::pictures {
namespace {

// The codec calls this for errors it cannot go past; it must not return. The exception passes
// through the codec's frames, and the owner of the codec object destroys it while unwinding.
[[noreturn]] void throwError(j_common_ptr cinfo) {
    throw JpegCodecError(
        QCoreApplication::translate("Pictures", "Erreur JPEG #%1").arg(cinfo->err->msg_code));
}

// Warnings (a file cut short, corrupt data) are not errors: the picture is read as far as the
// codec goes, without a word on the console.
void keepSilent(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* throwingErrors(jpeg_error_mgr& err) {
    jpeg_std_error(&err);
    err.error_exit = throwError;
    err.output_message = keepSilent;
    return &err;
}

}  // namespace lupora::pictures
