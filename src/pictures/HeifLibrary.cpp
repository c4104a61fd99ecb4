/*
 * Binds libheif at run time: the first call opens the shared object, fills a table of function
 * pointers by name and starts the library, and later calls return the same pointer. A failure is
 * kept too, so a null result stays null until the process ends.
 */
#include "pictures/HeifLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace lupora::pictures {

const HeifLibrary* heifLibrary() {
    static const HeifLibrary* const loaded = []() -> const HeifLibrary* {
        // RTLD_NOW resolves the library's undefined symbols here, so one that cannot be resolved
        // gives null now instead of failing at a later call. The handle stays open because the
        // table's pointers lead into the loaded code.
        void* handle = ::dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        // Static, so that the pointer returned outlives the lambda.
        static HeifLibrary library;
        bool found = true;
        const auto take = [&](auto& function, const char* name) {
            // The header's decltype fields supply the type to cast to; dlsym checks only the name,
            // not the signature.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                ::dlsym(handle, name));
            found = found && function != nullptr;
        };
        take(library.init, "heif_init");
        take(library.checkFiletype, "heif_check_filetype");
        take(library.mimeType, "heif_get_file_mime_type");
        take(library.contextAlloc, "heif_context_alloc");
        take(library.contextFree, "heif_context_free");
        take(library.setMaximumSize, "heif_context_set_maximum_image_size_limit");
        take(library.readFromFile, "heif_context_read_from_file");
        take(library.primaryHandle, "heif_context_get_primary_image_handle");
        take(library.handleRelease, "heif_image_handle_release");
        take(library.handleWidth, "heif_image_handle_get_width");
        take(library.handleHeight, "heif_image_handle_get_height");
        take(library.codedWidth, "heif_image_handle_get_ispe_width");
        take(library.codedHeight, "heif_image_handle_get_ispe_height");
        take(library.hasAlpha, "heif_image_handle_has_alpha_channel");
        take(library.lumaBits, "heif_image_handle_get_luma_bits_per_pixel");
        take(library.optionsAlloc, "heif_decoding_options_alloc");
        take(library.optionsFree, "heif_decoding_options_free");
        take(library.decode, "heif_decode_image");
        take(library.imageRelease, "heif_image_release");
        take(library.bitsPerPixel, "heif_image_get_bits_per_pixel_range");
        take(library.plane, "heif_image_get_plane_readonly");
        take(library.imageWidth, "heif_image_get_width");
        take(library.imageHeight, "heif_image_get_height");
        // One missing name out of the list refuses the whole table, so a caller holding a non-null
        // table need not test its fields.
        if (!found) {
            return nullptr;
        }
        library.init(nullptr);
        return &library;
    }();
    return loaded;
}

}  // namespace lupora::pictures
