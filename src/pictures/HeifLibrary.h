#pragma once

#include <libheif/heif.h>

namespace lupora::pictures {

// libheif's functions, loaded the first time a file that may be HEIC, HEIF or AVIF is read:
// with the codecs it brings (libde265, libaom, libdav1d, libx265), loading it at each start
// cost both programs about 2 ms, a fiftieth of a 24-megapixel photo through lupora-render.
struct HeifLibrary {
    decltype(&heif_init) init = nullptr;
    decltype(&heif_check_filetype) checkFiletype = nullptr;
    decltype(&heif_get_file_mime_type) mimeType = nullptr;
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_set_maximum_image_size_limit) setMaximumSize = nullptr;
    decltype(&heif_context_read_from_file) readFromFile = nullptr;
    decltype(&heif_context_get_primary_image_handle) primaryHandle = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    decltype(&heif_image_handle_get_width) handleWidth = nullptr;
    decltype(&heif_image_handle_get_height) handleHeight = nullptr;
    decltype(&heif_image_handle_get_ispe_width) codedWidth = nullptr;
    decltype(&heif_image_handle_get_ispe_height) codedHeight = nullptr;
    decltype(&heif_image_handle_has_alpha_channel) hasAlpha = nullptr;
    decltype(&heif_image_handle_get_luma_bits_per_pixel) lumaBits = nullptr;
    decltype(&heif_decoding_options_alloc) optionsAlloc = nullptr;
    decltype(&heif_decoding_options_free) optionsFree = nullptr;
    decltype(&heif_decode_image) decode = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
    decltype(&heif_image_get_bits_per_pixel_range) bitsPerPixel = nullptr;
    decltype(&heif_image_get_plane_readonly) plane = nullptr;
    decltype(&heif_image_get_width) imageWidth = nullptr;
    decltype(&heif_image_get_height) imageHeight = nullptr;
};

// The library loaded and started, or null when it cannot be had.
const HeifLibrary* heifLibrary();

}  // namespace lupora::pictures
