// The metadata of an opened photo: the input is the file the user picks, whose EXIF, XMP and
// ICC profile a save carries into the final picture. Whatever they hold, the blocks made of them
// must fit the saved file, the strip choices must strip, and the saved file must still read.

#include "FuzzSupport.h"

#include "pictures/FinalPicture.h"
#include "pictures/JpegEncoder.h"
#include "pictures/PictureError.h"
#include "pictures/SourceMetadata.h"

#include <QBuffer>
#include <QImage>

namespace {

using namespace lupora;

const QSize kSaved(7, 5);

const QImage& savedPicture() {
    static const QImage picture = [] {
        QImage p(kSaved, QImage::Format_RGB32);
        p.fill(qRgb(40, 90, 160));
        return p;
    }();
    return picture;
}

// Writes the picture with the blocks in a format, and checks that it still reads as itself.
void saveAndRead(pictures::SaveFormat format, const pictures::MetadataBlocks& blocks) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        if (format == pictures::SaveFormat::Jpeg) {
            pictures::encodeJpeg(savedPicture(), buffer, {90, blocks});
        } else {
            pictures::encodePicture(savedPicture(), format, 90, blocks, buffer);
        }
    } catch (const pictures::PictureError&) {
        return;  // a block the metadata library will not write is refused, not a fault
    }
    QImage back;
    if (!back.loadFromData(buffer.data()) || back.size() != kSaved) {
        fuzz::broken("a saved picture with the photo's metadata no longer reads");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::writeInput(QStringLiteral("input.jpg"), data, size);
    const auto metadata = pictures::readSourceMetadata(path);
    if (metadata == nullptr) {
        return 0;
    }
    for (const pictures::MetadataChoice choice :
         {pictures::MetadataChoice::Keep, pictures::MetadataChoice::StripGps,
          pictures::MetadataChoice::StripAll}) {
        const pictures::MetadataBlocks blocks =
            pictures::metadataBlocks(metadata.get(), kSaved, choice);
        if (choice == pictures::MetadataChoice::StripAll && !blocks.empty()) {
            fuzz::broken("stripping all the metadata left some");
        }
        if (blocks.exif.size() > 65533 - 6) {
            fuzz::broken("an EXIF block too large for a JPEG segment");
        }
        if (choice == pictures::MetadataChoice::StripAll) {
            continue;
        }
        saveAndRead(pictures::SaveFormat::Jpeg, blocks);
        saveAndRead(pictures::SaveFormat::Png, blocks);
        saveAndRead(pictures::SaveFormat::WebpLossless, blocks);
    }
    return 0;
}
