#pragma once

// What the decoder and the encoder share: libjpeg's error handling turned into exceptions.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace lupora::pictures {

// Fills `err` so that a fatal codec error throws a JpegCodecError "Erreur JPEG #n" with the
// codec's message number, and warnings (damaged data the codec reads past) stay silent.
// Returns `err` for the codec's `err` field.
jpeg_error_mgr* throwingErrors(jpeg_error_mgr& err);

}  // namespace lupora::pictures
