#include "pictures/OrientationTag.h"

#include <QFile>

#include <mutex>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

namespace lupora::pictures {
namespace {

// exiv2 writes its warnings about odd files to the console; the program has no use for them.
void silenceMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

}  // namespace

bool isPictureMetadataType(int type) {
    return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png ||
           type == Exiv2::ImageType::tiff || type == Exiv2::ImageType::webp ||
           type == Exiv2::ImageType::bmp;
}

std::optional<std::uint8_t> readOrientationTag(const QString& path) {
    silenceMetadataLibrary();
    try {
        // A plain file reader: exiv2 would otherwise take "-" for standard input and a
        // name that looks like an address for a download.
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(path).toStdString()));
        if (!isPictureMetadataType(Exiv2::ImageFactory::getType(*io))) {
            return std::nullopt;
        }
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr) {
            return std::nullopt;  // a format the library does not know
        }
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (tag == exif.end()) {
            return std::nullopt;
        }
        if (tag->count() == 0) {
            return std::uint8_t{0};
        }
        return static_cast<std::uint8_t>(tag->toLong(0) & 0xFF);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace lupora::pictures

#pragma GCC diagnostic pop
