#include "pictures/HeifDecoder.h"

#include "pictures/HeifLibrary.h"
#include "pictures/OnWhite.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"
#include "platform/ErrorTexts.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace lupora::pictures {
namespace {

// The library; throws a PictureError naming the format when it cannot be had.
const HeifLibrary& library(PictureFormat format) {
    const HeifLibrary* heif = heifLibrary();
    if (heif == nullptr) {
        throw PictureError(
            QCoreApplication::translate("Pictures",
                                        "Impossible de lire les fichiers %1 : la bibliothèque "
                                        "libheif n'a pu être chargée.")
                .arg(formatName(format)));
    }
    return *heif;
}

struct ContextFree {
    const HeifLibrary* heif;
    void operator()(heif_context* context) const { heif->contextFree(context); }
};
struct HandleRelease {
    const HeifLibrary* heif;
    void operator()(heif_image_handle* handle) const { heif->handleRelease(handle); }
};
struct ImageRelease {
    const HeifLibrary* heif;
    void operator()(heif_image* image) const { heif->imageRelease(image); }
};
struct OptionsFree {
    const HeifLibrary* heif;
    void operator()(heif_decoding_options* options) const { heif->optionsFree(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;
using Options = std::unique_ptr<heif_decoding_options, OptionsFree>;

// The library's own ceiling on a side is far below our limit in pixels for long thin pictures;
// with it raised, a picture too large is refused by our check, with our message, and the library
// never goes past the header of such a file.
constexpr int kLargestSide = 1 << 20;

// libheif 1.15 sizes and indexes each plane of a decoded picture in int, its rows (at least 64
// pixels, an even number) padded to 16 bytes: a plane of 2 GiB or more fails to be allocated,
// or is written past its end. Whether a plane of this size and depth stays below that.
bool planeFitsLibrary(std::int64_t width, std::int64_t height, int bytesPerPixel) {
    const auto rounded = [](std::int64_t side) {
        return std::max<std::int64_t>((side + 1) / 2 * 2, 64);
    };
    const std::int64_t stride = (rounded(width) * bytesPerPixel + 15) / 16 * 16;
    return stride * rounded(height) + 15 <= std::numeric_limits<int>::max();
}

// The file read up to its primary picture's header, or nothing when it cannot be.
Handle primaryPicture(const HeifLibrary& heif, const QString& path, Context& context) {
    context = Context(heif.contextAlloc(), ContextFree{&heif});
    if (!context) {
        throw std::bad_alloc();
    }
    heif.setMaximumSize(context.get(), kLargestSide);
    if (heif.readFromFile(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
        heif_error_Ok) {
        return Handle(nullptr, HandleRelease{&heif});
    }
    heif_image_handle* handle = nullptr;
    if (heif.primaryHandle(context.get(), &handle).code != heif_error_Ok) {
        return Handle(nullptr, HandleRelease{&heif});
    }
    return Handle(handle, HandleRelease{&heif});
}

[[noreturn]] void refuseAsDamaged(PictureFormat format) {
    throw PictureError(platform::texts::damagedPicture(formatName(format)));
}

}  // namespace

QSize heifAnnouncedSize(const QString& path) {
    const HeifLibrary* heif = heifLibrary();
    if (heif == nullptr) {
        return {};
    }
    Context context(nullptr, ContextFree{heif});
    const Handle handle = primaryPicture(*heif, path, context);
    if (!handle) {
        return {};
    }
    return {heif->handleWidth(handle.get()), heif->handleHeight(handle.get())};
}

QImage decodeHeif(const QString& path, PictureFormat format) {
    const HeifLibrary& heif = library(format);
    Context context(nullptr, ContextFree{&heif});
    const Handle handle = primaryPicture(heif, path, context);
    if (!handle) {
        refuseAsDamaged(format);
    }
    // The upright size, and that of the coded picture, which a crop can make much larger.
    const int uprightWidth = heif.handleWidth(handle.get());
    const int uprightHeight = heif.handleHeight(handle.get());
    const int codedWidth = heif.codedWidth(handle.get());
    const int codedHeight = heif.codedHeight(handle.get());
    checkPictureShape(uprightWidth, uprightHeight);
    checkPictureShape(codedWidth, codedHeight);
    // The coded planes at up to 2 bytes a sample, the decoded picture at 3 or 4 bytes a pixel.
    const bool alpha = heif.hasAlpha(handle.get()) != 0;
    const int sampleBytes = heif.lumaBits(handle.get()) > 8 ? 2 : 1;
    if (!planeFitsLibrary(codedWidth, codedHeight, sampleBytes) ||
        !planeFitsLibrary(uprightWidth, uprightHeight, alpha ? 4 : 3)) {
        throw PictureError(QCoreApplication::translate("Pictures",
                                                       "L'image est trop grande pour le décodeur "
                                                       "%1 : %2 × %3 pixels, au-delà de 2 Gio de "
                                                       "pixels décodés.")
                               .arg(formatName(format))
                               .arg(uprightWidth)
                               .arg(uprightHeight));
    }
    checkPictureSize(uprightWidth, uprightHeight);
    checkPictureSize(codedWidth, codedHeight);

    const Options options(heif.optionsAlloc(), OptionsFree{&heif});
    if (!options) {
        throw std::bad_alloc();
    }
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    const heif_error error = heif.decode(
        handle.get(), &decoded, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    const Image image(decoded, ImageRelease{&heif});
    if (error.code == heif_error_Memory_allocation_error &&
        error.subcode != heif_suberror_Security_limit_exceeded) {
        refuseForMemory(heif.handleWidth(handle.get()), heif.handleHeight(handle.get()));
    }
    if (error.code != heif_error_Ok || !image ||
        heif.bitsPerPixel(image.get(), heif_channel_interleaved) != 8) {
        refuseAsDamaged(format);
    }
    int stride = 0;
    const std::uint8_t* pixels = heif.plane(image.get(), heif_channel_interleaved, &stride);
    const int width = heif.imageWidth(image.get(), heif_channel_interleaved);
    const int height = heif.imageHeight(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        refuseAsDamaged(format);
    }
    QImage picture = allocatePicture(width, height);
    const int step = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, from += step) {
            const int a = alpha ? from[3] : 255;
            to[x] = qRgb(overWhite(from[0], a), overWhite(from[1], a), overWhite(from[2], a));
        }
    }
    return picture;
}

}  // namespace lupora::pictures
