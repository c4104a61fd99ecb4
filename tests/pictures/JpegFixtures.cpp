/*
 * Writes and inspects the files that the JPEG and TIFF tests need. JPEGs go through one shared
 * libjpeg routine that takes its settings and its rows from callbacks, metadata goes through
 * Exiv2, and the TIFF is put together byte by byte. Other helpers read headers, list markers,
 * patch a frame's size or compare pixels. Failures of libjpeg and of file access are thrown as
 * exceptions.
 */
#include "JpegFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace lupora::testing {
namespace {

// libjpeg's own handler ends the process, and the library relies on this function not returning.
// Throwing meets that rule and lets a test report the message.
[[noreturn]] void failFixture(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    throw std::runtime_error(text);
}

jpeg_error_mgr* fixtureErrors(jpeg_error_mgr& err) {
    // Fills in the whole table of handlers, so the replacement below must come after it. The codec
    // keeps a pointer to `err`, which therefore has to live as long as the codec does.
    jpeg_std_error(&err);
    err.error_exit = failFixture;
    return &err;
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr openFile(const QString& path, const char* mode) {
    // A null pointer is not passed to fclose, so a failed open can simply throw.
    FilePtr file(std::fopen(QFile::encodeName(path).constData(), mode), std::fclose);
    if (!file) {
        throw std::runtime_error("cannot open fixture file");
    }
    return file;
}

// The codec writing one file, its settings left to `configure`.
template <typename Configure, typename Rows>
void compressTo(const QString& path, int width, int height, int components, J_COLOR_SPACE input,
                Configure configure, Rows rowAt) {
    // Closed on return, after the codec has flushed its data, so callers may reopen the path
    // straight away.
    FilePtr file = openFile(path, "wb");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The handlers are set before the codec is created, because creating it can already report an
    // error.
    cinfo.err = fixtureErrors(err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // Has to be set before the defaults, which derive the colour space of the file from it.
    cinfo.in_color_space = input;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    // Runs after the defaults and the quality, which would otherwise overwrite its choices, and
    // before compression starts, when settings are fixed.
    configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, and that ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rowAt(static_cast<int>(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

}  // namespace

QImage noise(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    // A fixed seed makes the picture the same for a given size on each call.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Drops the low 8 bits, the least random ones of such a generator, and uses the other
            // 24 as red, green and blue under an opaque alpha.
            row[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return picture;
}

void writeJpeg(const QString& path, const QImage& picture, JpegStorage storage) {
    if (storage == JpegStorage::Grey) {
        // Named rather than temporary, because the row callback returns pointers into it. The
        // const_cast is there for libjpeg's type; compression just reads the rows.
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        compressTo(
            path, grey.width(), grey.height(), 1, JCS_GRAYSCALE, [](auto&) {},
            [&](int y) { return const_cast<JSAMPROW>(grey.constScanLine(y)); });
        return;
    }
    const QImage colour = picture.convertToFormat(QImage::Format_RGB32);
    // Format_RGB32 lies in memory as blue, green, red and a filler byte on a little-endian
    // machine. That is the order this libjpeg-turbo colour space names, so rows need no
    // conversion.
    compressTo(
        path, colour.width(), colour.height(), 4, JCS_EXT_BGRX,
        [&](jpeg_compress_struct& cinfo) {
            if (storage == JpegStorage::Progressive) {
                jpeg_simple_progression(&cinfo);
            }
        },
        [&](int y) { return const_cast<JSAMPROW>(colour.constScanLine(y)); });
}

void writeInkJpeg(const QString& path, int width, int height, const std::vector<uchar>& inks,
                  InkSpace space, bool adobeMarker) {
    compressTo(
        path, width, height, 4, JCS_CMYK,
        [&](jpeg_compress_struct& cinfo) {
            // This call sets the Adobe marker flag itself, so the line that applies the caller's
            // choice must stay after it.
            jpeg_set_colorspace(&cinfo, space == InkSpace::Cmyk ? JCS_CMYK : JCS_YCCK);
            cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
        },
        [&](int y) {
            // `inks` must hold width x height x 4 bytes. With a width of 10, row 3 starts at byte
            // 120.
            return const_cast<JSAMPROW>(inks.data() + static_cast<std::size_t>(y) * width * 4);
        });
}

void writeFlatTiff(const QString& path, int width, int height, uchar grey,
                   std::optional<std::uint16_t> orientation) {
    // Each row packed on its own: runs of up to 128 equal bytes, as a count byte 1 - n.
    QByteArray row;
    // A width of 100 gives 300 bytes in runs of 128, 128 and 44, with counts -127, -127 and -43. A
    // leftover of one byte gets count 0, which means one literal byte, so it needs no special
    // case.
    for (int left = width * 3; left > 0; left -= 128) {
        const int n = std::min(left, 128);
        row.append(static_cast<char>(1 - n));
        row.append(static_cast<char>(grey));
    }
    // The rows are equal, so one packed row is repeated. That keeps the file small even when the
    // picture it declares is large.
    QByteArray strip = row.repeated(height);

    // The explicit length keeps the final zero byte, which belongs to the signature.
    QByteArray tiff("II*\0", 4);
    const auto u16 = [&](std::uint32_t v) {
        tiff.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::uint32_t ifd = 8;
    const int tags = orientation ? 11 : 10;
    // The directory holds a 2-byte count, 12 bytes per tag and a 4-byte link. With 10 tags the bit
    // depths start at 8 + 2 + 120 + 4 = 134 and the strip at 140; with 11 they start at 146 and
    // 152.
    const std::uint32_t bitsAt = ifd + 2 + tags * 12 + 4;
    const std::uint32_t stripAt = bitsAt + 6;
    u32(ifd);
    u16(tags);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        u16(tag);
        u16(type);
        // The bit depth has three values, which do not fit in the 4-byte field, so that entry
        // stores their offset instead.
        u32(tag == 258 ? 3 : 1);
        // A lone SHORT fills the first half of the field and zeros pad the rest.
        if (type == 3 && tag != 258) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    // TIFF wants the tags in ascending order, which is why the optional orientation sits between
    // 273 and 277. The number of entries must match `tags`, or the offsets above are wrong.
    entry(256, 4, static_cast<std::uint32_t>(width));
    entry(257, 4, static_cast<std::uint32_t>(height));
    entry(258, 3, bitsAt);
    // 32773 is PackBits, the packing used for the rows above.
    entry(259, 3, 32773);
    entry(262, 3, 2);
    entry(273, 4, stripAt);
    if (orientation) {
        entry(274, 3, *orientation);
    }
    entry(277, 3, 3);
    entry(278, 4, static_cast<std::uint32_t>(height));
    entry(279, 4, static_cast<std::uint32_t>(strip.size()));
    entry(284, 3, 1);
    // A zero link marks this directory as the last. The three depths follow at once, exactly where
    // `bitsAt` points.
    u32(0);
    u16(8);
    u16(8);
    u16(8);
    tiff.append(strip);
    writeAll(path, tiff);
}

void setOrientationTag(const QString& path, std::uint16_t value) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Reading first keeps the metadata already in the file, since writing puts back the whole set
    // held in memory.
    image->readMetadata();
    image->exifData()["Exif.Image.Orientation"] = value;
    image->writeMetadata();
}

QByteArray smallIccProfile() {
    // A 128-byte header and a tag count of zero, with no tags after it. The length is big-endian
    // in the first four bytes, and 132 fits in the last of them.
    QByteArray icc(132, '\0');
    icc[3] = static_cast<char>(132);
    icc.replace(36, 4, "acsp");
    icc.replace(12, 4, "mntr");
    icc.replace(16, 4, "RGB ");
    icc.replace(20, 4, "XYZ ");
    return icc;
}

void writeCameraPhoto(const QString& path) {
    writeJpeg(path, noise(48, 32));
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    // The orientation is stored twice, here and in the XMP below, both times as 6.
    exif["Exif.Image.Orientation"] = std::uint16_t{6};
    exif["Exif.Image.Make"] = "Lumix";
    exif["Exif.Image.Model"] = "DMC-GX80";
    exif["Exif.Photo.DateTimeOriginal"] = "2026:07:14 10:31:05";
    exif["Exif.Photo.LensModel"] = "LUMIX G VARIO 12-32";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
    exif["Exif.Photo.PixelXDimension"] = std::uint32_t{48};
    exif["Exif.Photo.PixelYDimension"] = std::uint32_t{32};
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // 48 degrees 51 minutes 24 seconds equals 48 degrees 51.4 minutes, the form used in the XMP,
    // so both places agree.
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 24/1";
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = "2/1 21/1 3/1";
    QByteArray thumbnail;
    {
        QTemporaryDir dir;
        writeJpeg(dir.filePath(QStringLiteral("t.jpg")), noise(16, 12));
        thumbnail = readAll(dir.filePath(QStringLiteral("t.jpg")));
    }
    Exiv2::ExifThumb(exif).setJpegThumbnail(
        reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()), thumbnail.size(),
        Exiv2::URational(72, 1), Exiv2::URational(72, 1), 2);
    Exiv2::XmpData& xmp = image->xmpData();
    xmp["Xmp.dc.title"] = "lang=\"x-default\" Le pont";
    xmp["Xmp.tiff.Orientation"] = "6";
    xmp["Xmp.exif.GPSLatitude"] = "48,51.4N";
    QByteArray icc = smallIccProfile();
    Exiv2::DataBuf buffer(reinterpret_cast<const Exiv2::byte*>(icc.constData()), icc.size());
    // False turns off Exiv2's own check of the profile.
    image->setIccProfile(buffer, false);
    image->writeMetadata();
}

bool hasExif(const QString& path) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    return !image->exifData().empty();
}

QList<int> markersUpToScan(const QByteArray& jpeg) {
    QList<int> markers;
    const auto byte = [&](qsizetype i) { return static_cast<uchar>(jpeg.at(i)); };
    qsizetype i = 0;
    while (i + 1 < jpeg.size() && byte(i) == 0xFF) {
        const int code = byte(i + 1);
        markers << code;
        // The start marker has no length field, so just its two bytes are skipped.
        if (code == 0xD8) {
            i += 2;
            continue;
        }
        // Compressed data follows the scan header, and its bytes cannot be walked as segments. The
        // scan's own code is already in the list by now.
        if (code == 0xDA || i + 3 >= jpeg.size()) {
            break;
        }
        // The length counts its own two bytes but not the marker: FF E0 00 10 moves on by 2 + 16 =
        // 18.
        i += 2 + (byte(i + 2) << 8 | byte(i + 3));
    }
    return markers;
}

QByteArray withFrameSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    if (sof < 0) {
        throw std::runtime_error("no baseline frame header");
    }
    // Marker, length and precision take 5 bytes, then come the height and the width, high byte
    // first. A height of 300 is written as 01 2C.
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

JpegHeader readJpegHeader(const QString& path) {
    FilePtr file = openFile(path, "rb");
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = fixtureErrors(err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file.get());
    // Reads as far as the first scan and decodes no pixels, so a header can be examined whatever
    // the picture data is like.
    jpeg_read_header(&cinfo, TRUE);
    JpegHeader header;
    header.width = static_cast<int>(cinfo.image_width);
    header.height = static_cast<int>(cinfo.image_height);
    header.components = cinfo.num_components;
    header.progressive = cinfo.progressive_mode != 0;
    header.jfif = cinfo.saw_JFIF_marker != 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        header.sampling << (cinfo.comp_info[c].h_samp_factor * 16 +
                            cinfo.comp_info[c].v_samp_factor);
    }
    for (int t = 0; t < 2; ++t) {
        auto& out = t == 0 ? header.luma : header.chroma;
        // A table the file does not define leaves its vector empty.
        if (cinfo.quant_tbl_ptrs[t] != nullptr) {
            // Copied out because the tables belong to the codec and go with it below. libjpeg
            // holds them in natural order, as in tablesForQuality, so the two can be compared
            // directly.
            out.assign(cinfo.quant_tbl_ptrs[t]->quantval,
                       cinfo.quant_tbl_ptrs[t]->quantval + DCTSIZE2);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    return header;
}

void tablesForQuality(int quality, std::vector<std::uint16_t>& luma,
                      std::vector<std::uint16_t>& chroma) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = fixtureErrors(err);
    // This codec never starts compressing and needs no output: setting the quality is enough to
    // fill both tables.
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    luma.assign(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
    chroma.assign(cinfo.quant_tbl_ptrs[1]->quantval, cinfo.quant_tbl_ptrs[1]->quantval + DCTSIZE2);
    jpeg_destroy_compress(&cinfo);
}

double meanDifference(const QImage& a, const QImage& b, int* largest) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Refusing null pictures also keeps the division at the end from dividing by zero.
    if (x.size() != y.size() || x.isNull()) {
        throw std::runtime_error("pictures of different sizes");
    }
    double sum = 0;
    int most = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Alpha is left out. The mean is taken over channels: in a 2 x 1 picture, a single
            // channel off by 3 gives 3 / 6 = 0.5.
            const int d[3] = {std::abs(qRed(p[col]) - qRed(q[col])),
                              std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col]))};
            for (int v : d) {
                sum += v;
                most = std::max(most, v);
            }
        }
    }
    if (largest != nullptr) {
        *largest = most;
    }
    return sum / (3.0 * x.width() * x.height());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read file");
    }
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Opening this way empties an existing file, so a fixture can be read, changed and written
    // back to the same path. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write file");
    }
}

}  // namespace lupora::testing

#pragma GCC diagnostic pop
