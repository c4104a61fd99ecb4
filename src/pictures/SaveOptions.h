#pragma once

#include "render/Composition.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace lupora::pictures {

// The kinds of file the final picture is saved as.
//   Jpeg          baseline JFIF, 4:2:0, at `quality` on the libjpeg scale
//   Png           lossless
//   Webp          lossy WebP at `quality`
//   WebpLossless  lossless WebP: the very pixels
//   Tiff          lossless, LZW-compressed
//   Bmp           24-bit, uncompressed, no metadata
//   Svg, Pdf      documents: the photo and the lenses as pictures, the lines as paths (see
//                 VectorPicture.h), no metadata
enum class SaveFormat { Jpeg, Png, Webp, WebpLossless, Tiff, Bmp, Svg, Pdf };

// What the saved picture carries of the opened photo's metadata (EXIF, XMP, ICC profile).
//   Keep      all of it, except the embedded thumbnail; the orientation says 1 (the pixels are
//             upright already) and the dimensions are the saved picture's
//   StripGps  the same without the location (the EXIF GPS directory and XMP's exif:GPS fields)
//   StripAll  nothing
// Only a picture opened from a photo file has any to keep.
enum class MetadataChoice { Keep, StripGps, StripAll };

constexpr int kDefaultQuality = 90;

struct SaveOptions {
    // Empty: by the file name's extension (saveFormatOfName), JPEG when it names none.
    std::optional<SaveFormat> format;
    // JPEG and lossy WebP, from 1 to 100; ignored by the other formats.
    int quality = kDefaultQuality;
    render::RenderOptions render;
    MetadataChoice metadata = MetadataChoice::Keep;
    // PNG only: writes chunks of the caller's own after the picture's data, before its end
    // chunk (the editable work, see archive/PngWork.h). Empty: none.
    std::function<void(QIODevice&)> pngChunks;
};

// The format a file name asks for by its extension, whatever its case: .jpg .jpeg .jpe, .png,
// .webp (lossy), .tif .tiff, .bmp, .svg, .pdf. Empty for any other name.
std::optional<SaveFormat> saveFormatOfName(const QString& path);

// The format chosen in the save dialog: the index of the chosen type in savePictureFilter()
// (0 JPEG, 1 PNG, 2 WebP, 3 WebP sans perte, 4 TIFF, 5 SVG, 6 PDF). Any other index gives JPEG.
SaveFormat saveFormatOfFilter(int index);

// The format a save with these options writes at `path`.
SaveFormat saveFormatFor(const SaveOptions& options, const QString& path);

// Whether the format can carry the photo's metadata (every one but BMP and the documents).
bool carriesMetadata(SaveFormat format);

// Throws a PictureError unless `quality` lies from 1 to 100.
void checkQuality(int quality);

}  // namespace lupora::pictures
