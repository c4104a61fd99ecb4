/*
 * Makes test pictures and encoded files in several formats, and changes the size written in
 * finished files without touching their pixels. HEIF files come either from libheif directly or
 * from the command line tool, which is fed a temporary PNG. Failures of libheif become exceptions,
 * while the tool's failures come back as text. The functions that change a size take the bytes by
 * value, patch that copy at offsets fixed by the format or found by a search, and return it.
 */
#include "FormatFixtures.h"

#include "JpegFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace lupora::testing {
namespace {

// Writes the lowest byte first, so 0x01020304 becomes 04 03 02 01. The four bytes from `at` on
// must already exist in the array.
void putLe32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// The mirror of putLe32: the shifts run 24, 16, 8, 0, so the highest byte lands at `at`. PNG and
// HEIF store their numbers this way.
void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// The bitwise CRC-32 that PNG uses, lowest bit first. It starts from all ones and is inverted at
// the end, and both steps are part of the value a PNG reader expects.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and would then also flip
        // the upper 24 bits.
        crc ^= static_cast<uchar>(c);
        for (int k = 0; k < 8; ++k) {
            // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied just for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Throwing lets the owners in writeHeic and heifExifOrientation release what they hold while the
// stack unwinds.
void check(const heif_error& error, const char* what) {
    if (error.code != heif_error_Ok) {
        throw std::runtime_error(std::string(what) + ": " + error.message);
    }
}

}  // namespace

QImage sixBlocks() {
    const QRgb colours[2][3] = {{qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210)},
                                {qRgb(230, 220, 40), qRgb(240, 240, 240), qRgb(20, 20, 20)}};
    QImage picture(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Integer division picks the block: pixel (40, 20) gives row 20 / 16 = 1 and column 40
            // / 16 = 2, the nearly black one.
            picture.setPixel(x, y, colours[y / 16][x / 16]);
        }
    }
    return picture;
}

QString blockCentresDiffer(const QImage& actual, const QImage& expected, int tolerance) {
    // Sizes are compared first, because the loops below take their bounds from `actual` and read
    // `expected` at the same places.
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2 vs %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    // Starting at 8 in steps of 16 lands in the middle of each block, away from the edges where
    // lossy formats mix neighbouring colours. For 48 x 32 that is x = 8, 24, 40 and y = 8, 24.
    for (int y = 8; y < actual.height(); y += 16) {
        for (int x = 8; x < actual.width(); x += 16) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // A difference equal to the tolerance still passes.
            if (std::abs(qRed(a) - qRed(e)) > tolerance ||
                std::abs(qGreen(a) - qGreen(e)) > tolerance ||
                std::abs(qBlue(a) - qBlue(e)) > tolerance) {
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(e, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

QString heifEncoder() {
    return QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
}

QString runHeifEnc(const QImage& picture, const QString& out, const QStringList& options) {
    // The folder and the PNG in it are deleted when this object goes, so it has to outlive the
    // tool's run.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("source.png"));
    if (!picture.save(png, "PNG")) {
        return QStringLiteral("cannot write the PNG");
    }
    QProcess tool;
    tool.start(heifEncoder(), options + QStringList{png, QStringLiteral("-o"), out});
    // This is also false when the program could not be started, for instance because heifEncoder()
    // found none. The error string tells the cases apart.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return QStringLiteral("heif-enc did not finish: ") + tool.errorString();
    }
    // The exit code means something just after a normal exit, so a crash is tested first. The
    // output file must exist as well.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0 || !QFile::exists(out)) {
        return QStringLiteral("heif-enc failed: ") +
               QString::fromLocal8Bit(tool.readAllStandardError());
    }
    return QString();
}

void writeHeic(const QString& path, const QImage& stored, int orientation, const QByteArray& exif,
               bool av1) {
    // Owners are released in reverse order of declaration, so the context goes last, after the
    // handle, options, image and encoder obtained below.
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                   heif_context_free);
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(
              context.get(), av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder),
          "encoder");
    // Ownership is taken after the check: had the lookup failed, there would be no encoder to
    // release.
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoderOwner(encoder,
                                                                        heif_encoder_release);
    check(heif_encoder_set_lossy_quality(encoder, 95), "quality");
    heif_image* image = nullptr;
    check(heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB,
                            heif_chroma_interleaved_RGB, &image),
          "image");
    std::unique_ptr<heif_image, void (*)(const heif_image*)> imageOwner(image, heif_image_release);
    check(heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8),
          "plane");
    int stride = 0;
    // libheif may pad its rows, so the stride can be more than 3 x width and rows must be
    // addressed through it. With a stride of 160, pixel (2, 1) starts at 160 + 6 = 166.
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb p = stored.pixel(x, y);
            std::uint8_t* to = plane + stride * y + 3 * x;
            to[0] = static_cast<std::uint8_t>(qRed(p));
            to[1] = static_cast<std::uint8_t>(qGreen(p));
            to[2] = static_cast<std::uint8_t>(qBlue(p));
        }
    }
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> options(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    // The cast works because libheif numbers its orientations as EXIF does, from 1 to 8. The
    // pixels themselves are not turned here.
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(context.get(), image, encoder, options.get(), &handle),
          "encode");
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handleOwner(
        handle, heif_image_handle_release);
    // The metadata is attached to the encoded picture, so this has to follow the encoding, which
    // yields the handle, and precede the writing of the file.
    if (!exif.isEmpty()) {
        check(heif_context_add_exif_metadata(context.get(), handle, exif.constData(),
                                             static_cast<int>(exif.size())),
              "exif");
    }
    check(heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()), "write");
}

QByteArray exifWithOrientation(std::uint16_t orientation) {
    Exiv2::ExifData exif;
    // The 16-bit type of the value matters: Exiv2 chooses the tag's type from it, and orientation
    // is an unsigned short.
    exif["Exif.Image.Orientation"] = orientation;
    exif["Exif.Image.Make"] = "Lumix";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size()));
}

int heifExifOrientation(const QString& path) {
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                   heif_context_free);
    check(heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr),
          "read");
    heif_image_handle* handle = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &handle), "primary");
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handleOwner(
        handle, heif_image_handle_release);
    heif_item_id id = 0;
    // Asks for one ID at most, so the first EXIF block is taken if there are several, and 0 is
    // returned if there is none.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) {
        return 0;
    }
    QByteArray block(static_cast<qsizetype>(heif_image_handle_get_metadata_size(handle, id)), '\0');
    check(heif_image_handle_get_metadata(handle, id, block.data()), "metadata");
    // The block starts with the offset of the TIFF header from the end of that number.
    if (block.size() < 4) {
        return 0;
    }
    // The offset is big-endian and counts from after its own four bytes. A block starting 00 00 00
    // 06 has its TIFF header at byte 4 + 6 = 10, past an "Exif\0\0" prefix.
    const auto offset = static_cast<qsizetype>(
        static_cast<uchar>(block[0]) << 24 | static_cast<uchar>(block[1]) << 16 |
        static_cast<uchar>(block[2]) << 8 | static_cast<uchar>(block[3]));
    const QByteArray tiff = block.mid(4 + offset);
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              static_cast<std::uint32_t>(tiff.size()));
    const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    return tag == exif.end() ? 0 : static_cast<int>(tag->toLong());
}

QByteArray pngWithSize(QByteArray png, quint32 width, quint32 height) {
    // The IHDR chunk comes first, after the 8-byte signature: length, type, data, CRC.
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and
    // must be computed after both sizes are in place. With a stale one, a decoder could reject the
    // chunk before looking at the size.
    putBigEndian32(png, 29, crc32(png.mid(12, 17)));
    return png;
}

QByteArray bmpWithSize(QByteArray bmp, qint32 width, qint32 height) {
    // The file header takes 14 bytes and the info header begins with its own 4-byte length, which
    // puts the width at 18 and the height at 22. The casts keep the bits of negative values, and a
    // negative height marks rows stored from the top down.
    putLe32(bmp, 18, static_cast<quint32>(width));
    putLe32(bmp, 22, static_cast<quint32>(height));
    return bmp;
}

QByteArray tiffWithSize(QByteArray tiff, quint32 width, quint32 height) {
    // Little-endian only, as Qt writes it: the first directory's ImageWidth and ImageLength.
    const auto le16 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<uchar>(tiff[at]) | static_cast<uchar>(tiff[at + 1])
                                                                       << 8);
    };
    // Bytes 4 to 7 hold the directory's offset, read as two halves.
    const qsizetype directory = static_cast<qsizetype>(le16(4) | le16(6) << 16);
    const quint32 entries = le16(directory);
    for (quint32 i = 0; i < entries; ++i) {
        // A 2-byte count precedes the 12-byte entries: with the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22. Its value field is 8 bytes further on.
        const qsizetype entry = directory + 2 + 12 * static_cast<qsizetype>(i);
        const quint32 tag = le16(entry);
        if (tag != 256 && tag != 257) {
            continue;
        }
        const quint32 value = tag == 256 ? width : height;
        // A SHORT sits in the first two bytes of the value field, so 65535 is the largest size
        // that fits there. Other types are written as 32 bits.
        if (le16(entry + 2) == 3) {  // SHORT
            tiff[entry + 8] = static_cast<char>(value & 0xFF);
            tiff[entry + 9] = static_cast<char>(value >> 8);
        } else {
            putLe32(tiff, entry + 8, value);
        }
    }
    return tiff;
}

QByteArray losslessWebpWithLargestSize(QByteArray webp) {
    const qsizetype chunk = webp.indexOf("VP8L");
    if (chunk < 0) {
        return webp;
    }
    // After the chunk's header and the signature byte: 14 bits of width - 1, 14 of height - 1.
    const qsizetype at = chunk + 9;
    quint32 bits = static_cast<uchar>(webp[at]) | static_cast<uchar>(webp[at + 1]) << 8 |
                   static_cast<uchar>(webp[at + 2]) << 16 |
                   static_cast<quint32>(static_cast<uchar>(webp[at + 3])) << 24;
    // Sets the low 28 bits, so both fields read 16383, meaning 16384 x 16384. The top four bits,
    // which hold the alpha flag and the version, stay as they were.
    bits |= 0x0FFFFFFFu;
    putLe32(webp, at, bits);
    return webp;
}

QByteArray heifWithSize(QByteArray heif, quint32 width, quint32 height) {
    // Every 'ispe' property: its size, its type, version and flags, then width and height.
    for (qsizetype at = heif.indexOf("ispe"); at >= 0; at = heif.indexOf("ispe", at + 4)) {
        putBigEndian32(heif, at + 8, width);
        putBigEndian32(heif, at + 12, height);
    }
    return heif;
}

}  // namespace lupora::testing

#pragma GCC diagnostic pop
