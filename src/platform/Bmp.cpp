/*
 * Converts pictures to and from uncompressed Windows bitmaps on any seekable device, a file or
 * memory. Reading goes through a checked Layout: the headers are parsed and the device put back at
 * the "BM", the size is held against the limits, and then the rows are either decoded here in
 * chunks or handed whole to Qt's reader. Writing runs the other way, a header followed by chunks
 * of 24-bit rows, bottom row first. A refused write travels as WriteFailed up to the public
 * function, which turns it into a Failure with as much detail as it has.
 */
#include "platform/Bmp.h"

#include "platform/ErrorTexts.h"
#include "platform/Files.h"
#include "platform/LargeImage.h"
#include "platform/PictureSize.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIODevice>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace lupora::platform {
namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kInfoHeaderSize = 40;
constexpr qint64 kChunkBytes = qint64{1} << 20;

enum Compression : std::uint32_t { BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// Assembles the value from the highest byte down, so the result doesn't depend on the processor's
// byte order: the bytes 36 00 00 00 (hex) give 54. At most 4 bytes fit the result.
std::uint32_t readLe(const uchar* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

[[noreturn]] void invalid() {
    throw Failure(texts::invalidBitmap());
}

[[noreturn]] void shortData() {
    throw Failure(texts::streamReadError());
}

// A device may hand over less than was asked, so this keeps reading until `size` bytes have come.
// Zero bytes or an error before that means the data ended early and throws.
void readExactly(QIODevice& in, char* data, qint64 size) {
    while (size > 0) {
        const qint64 n = in.read(data, size);
        if (n <= 0) {
            shortData();
        }
        data += n;
        size -= n;
    }
}

// What the headers say, once checked.
struct Layout {
    qint64 start = 0;       // device position of the "BM"
    qint64 fileSize = 0;    // bytes from `start` to the end of the device
    qint64 dataOffset = 0;  // from `start` to the first pixel row
    std::uint32_t headerSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue, for the bit-field forms

    // Bytes of one stored row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits,
    // (120 + 31) / 32 = 4 words, so 16 bytes for 15 of pixels. It describes the file only for the
    // uncompressed forms.
    qint64 stride() const { return (width * bitCount + 31) / 32 * 4; }
    bool uncompressed() const {
        return compression == BI_RGB || compression == BI_BITFIELDS ||
               compression == BI_ALPHABITFIELDS;
    }
    // The forms read here directly; Qt's reader takes the others.
    bool direct() const {
        // The masks that put blue in the first byte of a little-endian pixel, green in the second
        // and red in the third, which is the order convertRow expects. Other 32-bit masks must go
        // to Qt.
        constexpr std::array<std::uint32_t, 3> kBgrx{0x00FF0000, 0x0000FF00, 0x000000FF};
        if (bitCount == 24) {
            return compression == BI_RGB;
        }
        return bitCount == 32 && (compression == BI_RGB || masks == kBgrx);
    }
};

// The largest size accepted here must fit the buffer in readLayout, which has room for 124 bytes
// of information header.
bool knownHeaderSize(std::uint32_t size) {
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 ||
           size == 108 || size == 124;
}

// Needs a seekable device and leaves it where it found it: bmpSize promises that, and
// readThroughQt reads again from the "BM".
Layout readLayout(QIODevice& in) {
    Layout layout;
    layout.start = in.pos();
    layout.fileSize = in.size() - layout.start;
    std::array<uchar, kFileHeaderSize + 124 + 16> head{};
    const qint64 got =
        in.read(reinterpret_cast<char*>(head.data()), static_cast<qint64>(head.size()));
    if (!in.seek(layout.start)) {
        shortData();
    }
    // 18 bytes are the least that hold the header size field at offset 14. A failed read returns
    // -1 and is refused here too.
    if (got < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') {
        invalid();
    }
    layout.dataOffset = readLe(&head[10], 4);
    layout.headerSize = readLe(&head[14], 4);
    if (!knownHeaderSize(layout.headerSize) || got < kFileHeaderSize + layout.headerSize) {
        invalid();
    }
    const uchar* info = &head[kFileHeaderSize];
    // The 12-byte header has unsigned 16-bit sides and no sign to mark top-down rows, so its
    // pictures stay bottom-up and uncompressed.
    if (layout.headerSize == 12) {
        layout.width = readLe(info + 4, 2);
        layout.height = readLe(info + 6, 2);
        layout.bitCount = static_cast<int>(readLe(info + 10, 2));
    } else {
        layout.width = static_cast<std::int32_t>(readLe(info + 4, 4));
        const auto height = static_cast<std::int32_t>(readLe(info + 8, 4));
        layout.topDown = height < 0;
        // Widened before the sign is dropped, since the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        layout.height = std::abs(static_cast<qint64>(height));
        layout.bitCount = static_cast<int>(readLe(info + 14, 2));
        // A 16-byte header ends before the compression field, and the default BI_RGB then stands.
        if (layout.headerSize >= 20) {
            layout.compression = readLe(info + 16, 4);
        }
    }
    if (layout.compression == BI_BITFIELDS || layout.compression == BI_ALPHABITFIELDS) {
        // A 40-byte header keeps its masks just after it; the larger ones hold them.
        if (got < kFileHeaderSize + std::max<qint64>(layout.headerSize, 52)) {
            invalid();
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // Offset 40 serves both cases: just behind a 40-byte header, or inside a larger one.
            layout.masks[i] = readLe(info + kInfoHeaderSize + 4 * i, 4);
        }
    }
    const bool bitsOk = layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 ||
                        layout.bitCount == 16 || layout.bitCount == 24 || layout.bitCount == 32;
    // Everything after this relies on positive sides, as checkSize divides by the height, and on
    // pixel data that start behind the header and within the file. Top-down rows are accepted for
    // the uncompressed forms alone.
    if (layout.width <= 0 || layout.height <= 0 || !bitsOk ||
        layout.dataOffset < kFileHeaderSize + layout.headerSize ||
        layout.dataOffset > layout.fileSize || (layout.topDown && !layout.uncompressed())) {
        invalid();
    }
    return layout;
}

void checkSize(const Layout& layout, std::uint64_t budget) {
    const auto pixels =
        static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height);
    // The budget is in bytes and a decoded pixel takes 4, hence budget / 4. This comes before the
    // test of the row data, so an oversized picture is reported as too large even when its file is
    // also short.
    if (std::int64_t{layout.width} > kMaxPictureSide ||
        std::int64_t{layout.height} > kMaxPictureSide || pixels > budget / 4 ||
        pixels > static_cast<std::uint64_t>(kMaxPicturePixels)) {
        throw Failure(texts::pictureTooLarge(layout.width, layout.height));
    }
    // Dividing the bytes present by the height avoids a product that could overflow. With 100 rows
    // of 16 bytes, 1600 bytes pass and 1599 give 15 and are refused. Compressed rows have no fixed
    // length, so they aren't tested.
    if (layout.uncompressed() &&
        layout.stride() > (layout.fileSize - layout.dataOffset) / layout.height) {
        shortData();
    }
}

// The file holds blue, green, red; the bytes 10 20 30 (hex) become 0xFF302010. The fourth byte of
// a 32-bit pixel is ignored and alpha set to 0xFF, as Format_RGB32 expects.
void convertRow(const uchar* src, QRgb* dst, qint64 width, int bitCount) {
    if (bitCount == 24) {
        for (qint64 x = 0; x < width; ++x, src += 3) {
            dst[x] = 0xFF000000u | (QRgb{src[2]} << 16) | (QRgb{src[1]} << 8) | src[0];
        }
    } else {
        for (qint64 x = 0; x < width; ++x, src += 4) {
            dst[x] = 0xFF000000u | (QRgb{src[2]} << 16) | (QRgb{src[1]} << 8) | src[0];
        }
    }
}

// Whether `held` could be the picture the file holds: its size, in the format read here.
bool mayBe(const QImage& held, const Layout& layout) {
    // A null `held`, the default argument, has no valid format and so never matches.
    return held.format() == QImage::Format_RGB32 && held.width() == layout.width &&
           held.height() == layout.height;
}

// The rows straight into the picture read; while they are those of `held` (when it may be the
// same picture), into one row only, compared, so that a file of the picture already held takes
// no second frame: `held` itself is returned.
QImage readDirect(QIODevice& in, const Layout& layout, const QImage& held) {
    // From here on a null `image` means that every row so far equalled the one in `held`. It is
    // allocated at once when no comparison is possible, otherwise at the first row that differs.
    const bool compared = mayBe(held, layout);
    QImage image;
    std::vector<QRgb> row;
    const auto allocate = [&] {
        image = allocateImage(static_cast<int>(layout.width), static_cast<int>(layout.height));
        if (image.isNull()) {
            throw Failure(texts::outOfMemory());
        }
    };
    if (compared) {
        row.resize(static_cast<std::size_t>(layout.width));
    } else {
        allocate();
    }
    if (!in.seek(layout.start + layout.dataOffset)) {
        shortData();
    }
    const qint64 stride = layout.stride();
    // At least one row, even when a single row is longer than a chunk. A stride of 3000 bytes
    // gives 1048576 / 3000 = 349 rows.
    const qint64 rowsPerChunk = std::max<qint64>(1, kChunkBytes / stride);
    std::vector<uchar> chunk(
        static_cast<std::size_t>(std::min(rowsPerChunk, layout.height) * stride));
    const auto rowAt = [&](qint64 read) {
        // Maps the order in the file to the picture's rows: in a bottom-up file of 100 rows, the
        // first one read is row 99.
        return static_cast<int>(layout.topDown ? read : layout.height - 1 - read);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * 4;
    for (qint64 read = 0; read < layout.height; read += rowsPerChunk) {
        const qint64 rows = std::min(rowsPerChunk, layout.height - read);
        readExactly(in, reinterpret_cast<char*>(chunk.data()), rows * stride);
        for (qint64 k = 0; k < rows; ++k) {
            const int y = rowAt(read + k);
            const uchar* source = chunk.data() + k * stride;
            if (image.isNull()) {
                convertRow(source, row.data(), layout.width, layout.bitCount);
                // Whole pixels are compared, the unused alpha byte included, so `held` must carry
                // 0xFF there to match.
                if (std::memcmp(row.data(), held.constScanLine(y), rowBytes) == 0) {
                    continue;
                }
                // Another picture after all: the rows read so far are those held.
                allocate();
                // Recovers the rows that were compared but not kept: if the sixth row read
                // differs, the five before it are copied from `held`. The current row is then
                // converted again, straight into the new picture.
                for (qint64 done = 0; done < read + k; ++done) {
                    std::memcpy(image.scanLine(rowAt(done)), held.constScanLine(rowAt(done)),
                                rowBytes);
                }
            }
            convertRow(source, reinterpret_cast<QRgb*>(image.scanLine(y)), layout.width,
                       layout.bitCount);
        }
    }
    return image.isNull() ? held : image;
}

QImage readThroughQt(QIODevice& in, const Layout& layout) {
    // Takes the file whole, headers included, because Qt's reader parses it again from the "BM".
    QByteArray bytes(static_cast<qsizetype>(layout.fileSize), Qt::Uninitialized);
    readExactly(in, bytes.data(), layout.fileSize);
    QImage image;
    if (!image.loadFromData(bytes, "BMP")) {
        invalid();
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QByteArray headerFor(qint64 width, qint64 height, qint64 stride) {
    const qint64 dataSize = stride * height;
    const qint64 fileSize = kFileHeaderSize + kInfoHeaderSize + dataSize;
    // The format stores the file size in 32 bits. At 40000 pixels wide a row takes 120000 bytes,
    // so 35791 rows still fit and 35792 don't. Past this test the casts below lose nothing.
    if (width > std::numeric_limits<std::int32_t>::max() ||
        fileSize > std::numeric_limits<std::uint32_t>::max()) {
        throw Failure(texts::pictureTooLarge(width, height));
    }
    QByteArray header;
    header.reserve(kFileHeaderSize + kInfoHeaderSize);
    header.append("BM");
    putLe(header, static_cast<std::uint32_t>(fileSize), 4);
    putLe(header, 0, 4);  // reserved
    putLe(header, kFileHeaderSize + kInfoHeaderSize, 4);
    putLe(header, kInfoHeaderSize, 4);
    putLe(header, static_cast<std::uint32_t>(width), 4);
    putLe(header, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
    putLe(header, 1, 2);                                   // planes
    putLe(header, 24, 2);
    putLe(header, BI_RGB, 4);
    putLe(header, static_cast<std::uint32_t>(dataSize), 4);
    putLe(header, 0, 4);  // no resolution recorded
    putLe(header, 0, 4);
    putLe(header, 0, 4);  // no palette
    putLe(header, 0, 4);
    return header;
}

// A device that refused bytes, with the system's reason when there is one.
struct WriteFailed {
    // The value of errno after the refused write, or 0 when the device set none.
    int error;
};

void writeOrFail(QIODevice& out, const char* data, qint64 size) {
    // Cleared first, so that an error left by an earlier call isn't reported as the reason. A
    // partial write counts as a failure.
    errno = 0;
    if (out.write(data, size) != size) {
        throw WriteFailed{errno};
    }
}

void writeRows(const QImage& picture, QIODevice& out) {
    // Leaves the output empty, which readBmp reads back as a null picture, and keeps a zero stride
    // out of the division below.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        return;
    }
    // These three formats are read as 32-bit pixels without a converted copy. Premultiplied
    // colours are written as stored, so half-transparent white comes out mid-grey, while plain
    // ARGB32 writes it as white.
    const bool direct = picture.format() == QImage::Format_RGB32 ||
                        picture.format() == QImage::Format_ARGB32 ||
                        picture.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const qint64 width = source.width();
    const qint64 height = source.height();
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    const QByteArray header = headerFor(width, height, stride);
    writeOrFail(out, header.constData(), header.size());

    const qint64 rowsPerChunk = std::max<qint64>(1, kChunkBytes / stride);
    // The padding bytes are zeroed once here. Rows sit at the same offsets in each chunk and the
    // pixel loop stops short of the padding, so it stays zero.
    std::vector<uchar> chunk(static_cast<std::size_t>(std::min(rowsPerChunk, height) * stride), 0);
    for (qint64 row = 0; row < height; row += rowsPerChunk) {
        const qint64 rows = std::min(rowsPerChunk, height - row);
        for (qint64 k = 0; k < rows; ++k) {
            const auto* src = reinterpret_cast<const QRgb*>(
                source.constScanLine(static_cast<int>(height - 1 - (row + k))));
            uchar* dst = chunk.data() + k * stride;
            for (qint64 x = 0; x < width; ++x, dst += 3) {
                dst[0] = static_cast<uchar>(src[x]);
                dst[1] = static_cast<uchar>(src[x] >> 8);
                dst[2] = static_cast<uchar>(src[x] >> 16);
            }
        }
        writeOrFail(out, reinterpret_cast<const char*>(chunk.data()), rows * stride);
    }
}

}  // namespace

void writeBmp(const QImage& picture, QIODevice& out) {
    try {
        writeRows(picture, out);
    } catch (const WriteFailed&) {
        throw Failure(texts::streamWriteError());
    }
}

void writeBmpFile(const QImage& picture, const QString& path) {
    // Into the scratch or recovery folder: private, and never through a link; the last export's
    // photo is written over: emptied first, a 72 MB one took 25 to 40 ms to write again, and 4
    // written over.
    std::uint64_t length = 0;
    const UniqueFd fd = openToWriteOver(QFile::encodeName(path), length);
    try {
        writeRows(picture, *descriptorDevice(fd.get()));
        const off_t written = ::lseek(fd.get(), 0, SEEK_CUR);
        // Cuts off what remains of a longer old file: 5000 bytes written over with 3000 are
        // truncated to 3000. A null picture writes nothing, so the old content goes entirely.
        if (written < 0 || (length > static_cast<std::uint64_t>(written) &&
                            !truncateDescriptor(fd.get(), static_cast<std::uint64_t>(written)))) {
            throw WriteFailed{errno};
        }
    } catch (const WriteFailed& failed) {
        throw Failure(texts::cannotWriteFile(QDir::toNativeSeparators(path),
                                             texts::systemError(failed.error)));
    }
}

QByteArray bmpBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeBmp(picture, out);
    return bytes;
}

std::uint64_t defaultPictureBudget() {
    // A negative figure would wrap to an enormous budget if cast directly; as 0 it refuses any new
    // picture.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(availableMemory(), 0));
}

QImage readBmp(QIODevice& in, std::uint64_t budget, const QImage& held) {
    // Must come before readLayout, which would reject an empty device as an invalid bitmap.
    if (in.atEnd() && in.size() - in.pos() == 0) {
        return {};
    }
    const Layout layout = readLayout(in);
    // The picture held needs no memory of its own: what a second frame would take is counted
    // only once the rows differ from its own.
    checkSize(layout,
              mayBe(held, layout) ? std::max<std::uint64_t>(budget, held.sizeInBytes()) : budget);
    return layout.direct() ? readDirect(in, layout, held) : readThroughQt(in, layout);
}

std::pair<qint64, qint64> bmpSize(QIODevice& in) {
    // Only the header checks apply here. The limits on size and memory belong to readBmp, so a
    // picture beyond them still has its size returned.
    const Layout layout = readLayout(in);
    return {layout.width, layout.height};
}

QImage readBmpFile(const QString& path, std::uint64_t budget, const QImage& held) {
    QFile file(path);
    // The direct reader already asks for large chunks, so QFile's own buffer would add little.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw Failure(
            texts::cannotOpenFile(QDir::toNativeSeparators(path), texts::systemError(errno)));
    }
    return readBmp(file, budget, held);
}

}  // namespace lupora::platform
