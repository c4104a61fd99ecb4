/*
 * Carries a photo's EXIF, XMP and ICC profile from the opened file to the saved one, through
 * exiv2. readSourceMetadata takes them out as raw blocks and gives null when it cannot. At saving,
 * metadataBlocks decodes the EXIF and XMP, drops what the choice excludes or what no longer fits
 * the picture, and encodes them again; embedMetadata then writes the result into the finished file
 * held in memory. Blocks that cannot be read are left out silently, while a failure to embed
 * throws.
 */
#include "pictures/SourceMetadata.h"

#include "pictures/FileChecks.h"
#include "pictures/OrientationTag.h"
#include "pictures/PictureError.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <mutex>
#include <utility>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace lupora::pictures {

namespace {

// The log level is global to exiv2; call_once sets it a single time even when several threads open
// or save pictures.
void silenceMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// The largest EXIF block a JPEG APP1 segment holds after its "Exif\0\0" name.
constexpr int kMaxJpegExif = 65533 - 6;

// Tags of the first image directory that describe how the stored pixels of the source file are
// laid out; they mean nothing for the saved picture, whose file says that itself.
bool describesSourceLayout(const std::string& tag) {
    static const char* const kLayout[] = {"NewSubfileType",
                                          "SubfileType",
                                          "ImageWidth",
                                          "ImageLength",
                                          "BitsPerSample",
                                          "Compression",
                                          "PhotometricInterpretation",
                                          "StripOffsets",
                                          "SamplesPerPixel",
                                          "RowsPerStrip",
                                          "StripByteCounts",
                                          "PlanarConfiguration",
                                          "TileWidth",
                                          "TileLength",
                                          "TileOffsets",
                                          "TileByteCounts",
                                          "SubIFDs",
                                          "JPEGInterchangeFormat",
                                          "JPEGInterchangeFormatLength",
                                          "YCbCrSubSampling",
                                          "YCbCrPositioning",
                                          "ExtraSamples",
                                          "SampleFormat",
                                          "Predictor",
                                          "FillOrder",
                                          "InterColorProfile"};
    return std::find(std::begin(kLayout), std::end(kLayout), tag) != std::end(kLayout);
}

// Directories of other images of the file: the thumbnail and the sub-images of raw formats.
bool otherImage(const std::string& group) {
    // The prefixes take in the numbered groups, such as SubImage1 and SubImage2. "Image", the main
    // directory, must not match, so Image2 and Image3 are compared whole.
    return group.rfind("Thumbnail", 0) == 0 || group.rfind("SubImage", 0) == 0 ||
           group.rfind("SubThumb", 0) == 0 || group == "Image2" || group == "Image3";
}

template <typename Data, typename Drop>
void eraseWhere(Data& data, Drop&& drop) {
    for (auto it = data.begin(); it != data.end();) {
        if (drop(*it)) {
            it = data.erase(it);
        } else {
            ++it;
        }
    }
}

QByteArray exifBlock(Exiv2::ExifData exif, Exiv2::ByteOrder order, QSize size,
                     MetadataChoice choice) {
    // The thumbnail shows the opened photo, not the picture being saved.
    Exiv2::ExifThumb(exif).erase();
    eraseWhere(exif, [&](const Exiv2::Exifdatum& d) {
        const std::string group = d.groupName();
        if (otherImage(group)) {
            return true;
        }
        // The location has a directory of its own, and the tag in the main one points to it; both
        // go, or the pointer would lead to nothing.
        if (choice == MetadataChoice::StripGps &&
            (group == "GPSInfo" || d.key() == "Exif.Image.GPSTag")) {
            return true;
        }
        return group == "Image" && describesSourceLayout(d.tagName());
    });
    // Tested after the removals and before the additions, so that a photo left with no tags does
    // not gain a block made only of the three fields set below.
    if (exif.empty()) {
        return {};
    }
    exif["Exif.Image.Orientation"] = std::uint16_t{1};
    exif["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(size.width());
    exif["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(size.height());

    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    // The limit of a JPEG segment is applied whatever the format, which is not known here. A block
    // of 65527 bytes passes; one byte more drops the maker's notes, and if that is not enough the
    // EXIF is given up.
    if (blob.size() > static_cast<std::size_t>(kMaxJpegExif)) {
        // What makes a block this large is the camera maker's private notes; the rest is kept.
        eraseWhere(exif, [](const Exiv2::Exifdatum& d) {
            return d.key() == "Exif.Photo.MakerNote" ||
                   Exiv2::ExifTags::isMakerGroup(d.groupName());
        });
        blob.clear();
        Exiv2::ExifParser::encode(blob, order, exif);
        if (blob.size() > static_cast<std::size_t>(kMaxJpegExif)) {
            return {};
        }
    }
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size()));
}

QByteArray xmpPacket(Exiv2::XmpData xmp, QSize size, MetadataChoice choice) {
    eraseWhere(xmp, [&](const Exiv2::Xmpdatum& d) {
        const std::string key = d.key();
        // Thumbnails go whatever the choice, the location only for StripGps. The prefix covers
        // GPSLatitude, GPSLongitude and the other fields named alike.
        return key.rfind("Xmp.xmp.Thumbnails", 0) == 0 ||
               (choice == MetadataChoice::StripGps && key.rfind("Xmp.exif.GPS", 0) == 0);
    });
    if (xmp.empty()) {
        return {};
    }
    // Corrects only the fields the packet already has; none is added.
    const auto update = [&](const char* key, const std::string& value) {
        const auto it = xmp.findKey(Exiv2::XmpKey(key));
        if (it != xmp.end()) {
            it->setValue(value);
        }
    };
    update("Xmp.tiff.Orientation", "1");
    update("Xmp.exif.PixelXDimension", std::to_string(size.width()));
    update("Xmp.exif.PixelYDimension", std::to_string(size.height()));
    update("Xmp.tiff.ImageWidth", std::to_string(size.width()));
    update("Xmp.tiff.ImageLength", std::to_string(size.height()));
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0) {
        return {};
    }
    return QByteArray::fromStdString(packet);
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        // The step through uchar matters: a plain char of 0x80 or more may be negative, and its
        // sign would fill the upper bits.
        return static_cast<quint32>(static_cast<uchar>(bytes[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The lowest `count` bytes, lowest first: 4000 in three bytes is A0 0F 00.
QByteArray littleEndianBytes(quint32 value, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// A WebP file with an ICC profile chunk: the metadata library of Debian 12 writes that chunk
// with a wrong header, so the profile goes in here, after the VP8X header that announces it
// (made when the file is a simple one). False when the file is not laid out as expected.
bool addWebpProfile(QByteArray& file, const QByteArray& icc, QSize size) {
    // 20 bytes are the RIFF header of 12 and one chunk header of 8. The RIFF size leaves out the
    // first 8 bytes, so a file of 1000 bytes must say 992; one with bytes missing or trailing is
    // refused.
    if (file.size() < 20 || !file.startsWith("RIFF") || file.mid(8, 4) != "WEBP" ||
        littleEndian32(file, 4) + 8 != static_cast<quint32>(file.size())) {
        return false;
    }
    // The size counts the profile alone. A chunk of odd length is followed by a zero byte outside
    // that count, because chunks start at even offsets.
    QByteArray profile = "ICCP" + littleEndianBytes(static_cast<quint32>(icc.size()), 4) + icc;
    if (icc.size() % 2 != 0) {
        profile.append('\0');
    }
    constexpr char kIccFlag = 0x20;
    if (file.mid(12, 4) == "VP8X") {
        // The VP8X chunk starts at 12 with an 8-byte header, then holds 10 bytes of data, the
        // flags first at 20, so the next chunk starts at 30.
        if (file.size() < 30) {
            return false;
        }
        file[20] = static_cast<char>(file[20] | kIccFlag);
        file.insert(30, profile);
    } else {
        // The sides are stored less one, in three bytes each: a width of 4000 is written as 3999.
        // The new header must come before the image data, right after "WEBP".
        const QByteArray header = "VP8X" + littleEndianBytes(10, 4) + QByteArray(1, kIccFlag) +
                                  QByteArray(3, '\0') +
                                  littleEndianBytes(static_cast<quint32>(size.width() - 1), 3) +
                                  littleEndianBytes(static_cast<quint32>(size.height() - 1), 3);
        file.insert(12, header + profile);
    }
    // Done last, since it counts the bytes just inserted.
    file.replace(4, 4, littleEndianBytes(static_cast<quint32>(file.size() - 8), 4));
    return true;
}

QByteArray bytesOf(const Exiv2::Blob& blob) {
    return QByteArray(reinterpret_cast<const char*>(blob.data()),
                      static_cast<qsizetype>(blob.size()));
}

}  // namespace

std::shared_ptr<const document::PhotoMetadata> readSourceMetadata(const QString& path) {
    silenceMetadataLibrary();
    try {
        // A plain file reader: exiv2 would otherwise take "-" for standard input and a name
        // that looks like an address for a download.
        Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(path).toStdString()));
        if (!isPictureMetadataType(Exiv2::ImageFactory::getType(*io))) {
            return nullptr;
        }
        // open takes over the reader: io is an auto_ptr and is null from here on.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr) {
            return nullptr;
        }
        image->readMetadata();
        auto metadata = std::make_shared<document::PhotoMetadata>();
        // Kept as the blocks a file holds, so that they can be kept on disk with the work; a
        // block the library cannot write back is left out, as a save would leave it out.
        if (!image->exifData().empty()) {
            try {
                Exiv2::Blob blob;
                // Anything but big-endian, an unknown order included, becomes little-endian, since
                // encode needs one of the two.
                const Exiv2::ByteOrder order =
                    image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
                Exiv2::ExifParser::encode(blob, order, image->exifData());
                metadata->exif = bytesOf(blob);
            } catch (const std::exception&) {
            }
        }
        if (!image->xmpData().empty()) {
            std::string packet;
            if (Exiv2::XmpParser::encode(packet, image->xmpData()) == 0) {
                metadata->xmp = QByteArray::fromStdString(packet);
            }
        }
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            metadata->icc = QByteArray(reinterpret_cast<const char*>(icc->pData_),
                                       static_cast<qsizetype>(icc->size_));
        }
        // Null tells the caller that there is nothing to keep, which spares testing three empty
        // blocks.
        if (metadata->exif.isEmpty() && metadata->xmp.isEmpty() && metadata->icc.isEmpty()) {
            return nullptr;
        }
        return metadata;
    } catch (const std::exception&) {
        return nullptr;
    }
}

MetadataBlocks metadataBlocks(const document::PhotoMetadata* source, QSize size,
                              MetadataChoice choice) {
    MetadataBlocks blocks;
    if (source == nullptr || choice == MetadataChoice::StripAll) {
        return blocks;
    }
    silenceMetadataLibrary();
    // EXIF and XMP have a try block each, so that one that cannot be read does not take the other,
    // or the profile, with it.
    try {
        if (!source->exif.isEmpty()) {
            Exiv2::ExifData exif;
            const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(
                exif, reinterpret_cast<const Exiv2::byte*>(source->exif.constData()),
                static_cast<std::uint32_t>(source->exif.size()));
            blocks.exif = exifBlock(std::move(exif), order, size, choice);
        }
    } catch (const std::exception&) {
        blocks.exif.clear();
    }
    try {
        Exiv2::XmpData xmp;
        if (!source->xmp.isEmpty() &&
            Exiv2::XmpParser::decode(xmp, source->xmp.toStdString()) == 0) {
            blocks.xmp = xmpPacket(std::move(xmp), size, choice);
        }
    } catch (const std::exception&) {
        blocks.xmp.clear();
    }
    blocks.icc = source->icc;
    return blocks;
}

void embedMetadata(QByteArray& file, const MetadataBlocks& blocks, QSize size) {
    if (blocks.empty()) {
        return;
    }
    const bool webp = file.startsWith("RIFF") && file.mid(8, 4) == "WEBP";
    // The nested call writes EXIF and XMP first, with the profile cleared so that it does not come
    // back here. The order matters: exiv2 works on a file without the profile chunk, and
    // addWebpProfile then finds the VP8X header if one was made.
    if (webp && !blocks.icc.isEmpty()) {
        MetadataBlocks rest = blocks;
        rest.icc.clear();
        embedMetadata(file, rest, size);
        if (!addWebpProfile(file, blocks.icc, size)) {
            throw PictureError(QCoreApplication::translate(
                "Pictures", "Impossible d'ajouter les métadonnées à l'image."));
        }
        return;
    }
    silenceMetadataLibrary();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(file.constData()), static_cast<long>(file.size()));
        if (image.get() == nullptr) {
            throw PictureError(QCoreApplication::translate(
                "Pictures", "Impossible d'ajouter les métadonnées à l'image."));
        }
        // What the encoder put in the file is loaded first, because writeMetadata writes the
        // metadata the image object holds at that time.
        image->readMetadata();
        if (!blocks.exif.isEmpty()) {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif,
                                      reinterpret_cast<const Exiv2::byte*>(blocks.exif.constData()),
                                      static_cast<std::uint32_t>(blocks.exif.size()));
            image->setExifData(exif);
        }
        if (!blocks.xmp.isEmpty()) {
            image->setXmpPacket(blocks.xmp.toStdString());
            // Makes exiv2 write the packet as metadataBlocks built it instead of encoding the
            // decoded fields again.
            image->writeXmpFromPacket(true);
        }
        if (!blocks.icc.isEmpty()) {
            Exiv2::DataBuf icc(reinterpret_cast<const Exiv2::byte*>(blocks.icc.constData()),
                               static_cast<long>(blocks.icc.size()));
            // The false skips exiv2's own test of the profile, which is embedded as the photo had
            // it.
            image->setIccProfile(icc, false);
        }
        // The new file is left in the image's own memory buffer, not in `file`, so it is read back
        // from there.
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        const long size = static_cast<long>(io.size());
        // A lossless save of a large picture passes 2 GiB: its size must not go through int.
        QByteArray result(static_cast<qsizetype>(size), Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        if (io.read(reinterpret_cast<Exiv2::byte*>(result.data()), size) != size) {
            io.close();
            throw PictureError(QCoreApplication::translate(
                "Pictures", "Impossible d'ajouter les métadonnées à l'image."));
        }
        io.close();
        // Reached only once the whole result has been read, so an exception in this block leaves
        // the caller's bytes as they were.
        file = std::move(result);
    } catch (const Exiv2::AnyError&) {
        throw PictureError(QCoreApplication::translate(
            "Pictures", "Impossible d'ajouter les métadonnées à l'image."));
    }
}

}  // namespace lupora::pictures

#pragma GCC diagnostic pop
