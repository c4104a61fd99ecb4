// The BMP files the archive holds are described in docs/FORMAT.md.
#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <array>
#include <bit>
#include <functional>
#include <random>
#include <string>

namespace lupora::platform {
namespace {

using lupora::testing::firstDifference;
using lupora::testing::positionCoded;
using lupora::testing::RowName;

// QBuffer fills a byte array of its own, so the file is taken with data() before the buffer goes
// out of scope. What writeBmp throws passes straight to the test.
QByteArray encode(const QImage& picture) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeBmp(picture, buffer);
    return buffer.data();
}

// The bytes come by value because QBuffer works on a non-const array that must outlive it. Nothing
// is caught here, so a Failure from readBmp reaches the caller, which the RefusedBmp tests rely
// on.
QImage decode(QByteArray bytes, std::uint64_t budget = defaultPictureBudget()) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readBmp(buffer, budget);
}

// Works from the highest byte down, shifting what it has by eight each time, so 36 00 00 00 gives
// 0x36 = 54. The size may be at most 4, and offset + size must lie within the bytes.
std::uint32_t le(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Without the cast to uchar a byte such as 0xFF could widen as -1 and set all the bits
        // above it.
        value = (value << 8) | static_cast<uchar>(bytes[offset + i]);
    }
    return value;
}

// Counterpart of le: appends the low byte first and drops whatever lies above `size` bytes. A
// negative number cast to unsigned goes out in two's complement, so -5 in four bytes is FB FF FF
// FF.
void put(QByteArray& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// ---- What we write ----

class WrittenBmp : public ::testing::TestWithParam<QSize> {};

TEST_P(WrittenBmp, IsAStandard24BitFileThatReadsBackExactly) {
    const QImage picture = positionCoded(GetParam().width(), GetParam().height());
    const QByteArray bytes = encode(picture);
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is stored in
    // 16, a width of 1001 takes 3003 and is stored in 3004.
    const int stride = (picture.width() * 3 + 3) / 4 * 4;
    // An ASSERT, since the checks below index into the bytes and would read past the end of a
    // shorter file.
    ASSERT_EQ(bytes.size(), 54 + stride * picture.height());
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(le(bytes, 2, 4), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(le(bytes, 10, 4), 54u) << "pixels right after the headers";
    EXPECT_EQ(le(bytes, 14, 4), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(le(bytes, 18, 4), static_cast<std::uint32_t>(picture.width()));
    EXPECT_EQ(le(bytes, 22, 4), static_cast<std::uint32_t>(picture.height())) << "bottom-up";
    EXPECT_EQ(le(bytes, 26, 2), 1u);
    EXPECT_EQ(le(bytes, 28, 2), 24u);
    EXPECT_EQ(le(bytes, 30, 4), 0u) << "uncompressed";
    // The first stored row is the bottom one, blue, green, red.
    const QRgb bottomLeft = picture.pixel(0, picture.height() - 1);
    EXPECT_EQ(static_cast<uchar>(bytes[54]), qBlue(bottomLeft));
    EXPECT_EQ(static_cast<uchar>(bytes[56]), qRed(bottomLeft));

    EXPECT_EQ(firstDifference(decode(bytes), picture), QString());
    // Qt's own decoder is the second opinion: a mistake that writeBmp and readBmp shared would
    // cancel out in the round trip above, but not here. Its picture is brought to RGB32 first, as
    // Qt may choose another format for a 24-bit file.
    QImage byQt;
    ASSERT_TRUE(byQt.loadFromData(bytes, "BMP"));
    EXPECT_EQ(firstDifference(byQt.convertToFormat(QImage::Format_RGB32), picture), QString());
}

// The widths cover each possible row padding: 300 pixels need none, 1 needs one byte, 2 need two
// and 3 need three. The single row and the single column catch a mix-up of width and height.
INSTANTIATE_TEST_SUITE_P(Sizes, WrittenBmp,
                         ::testing::Values(QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(5, 7),
                                           QSize(300, 1), QSize(1, 300), QSize(1001, 333)),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, hence "5x7" rather than a printed
                             // QSize.
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// No bytes at all stand for no picture and must not throw, unlike a file of just "BM", which
// RefusedBmp expects to fail.
TEST(WrittenBmp, EmptyPictureIsAnEmptyFileAndBack) {
    EXPECT_TRUE(encode(QImage()).isEmpty());
    EXPECT_TRUE(decode(QByteArray()).isNull());
}

TEST(WrittenBmp, OtherFormatsGiveTheirOpaqueColours) {
    QImage withAlpha(4, 3, QImage::Format_ARGB32);
    // The alpha of 40 must be dropped, not blended in: the colour expected back is exactly the 10,
    // 20, 30 stored here.
    withAlpha.fill(qRgba(10, 20, 30, 40));
    EXPECT_EQ(decode(encode(withAlpha)).pixel(1, 1), qRgb(10, 20, 30));

    const QImage rgb888 = positionCoded(9, 4).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(firstDifference(decode(encode(rgb888)), positionCoded(9, 4)), QString());
}

// ---- What other programs write ----

struct Form {
    // Becomes part of the test's name through RowName, so it keeps to letters, digits and
    // underscores.
    const char* name;
    int bits;
    // 12 is the old core header, 40 the BITMAPINFOHEADER, 108 and 124 the V4 and V5 headers.
    // encodeAs derives the pixel offset and the fields it writes from this.
    std::uint32_t headerSize;
    // 0 is uncompressed with the standard channel layout, 3 means the channels lie where the masks
    // say.
    std::uint32_t compression;
    // Stored as a negative height. The core header branch writes the height without a sign, so
    // this must not be combined with a header size of 12.
    bool topDown;
    // Used for the pixels only with compression 3 and not at 24 bits; headers above 40 bytes store
    // them in any case, as zeros if left empty.
    std::array<std::uint32_t, 4> masks;  // red, green, blue, alpha
};

// GoogleTest finds this by argument lookup and shows the row's name in a failure instead of a dump
// of its bytes.
void PrintTo(const Form& row, std::ostream* os) {
    *os << row.name;
}

// Scales 0..255 to the width of the mask and moves it into place. For 128 and mask 0x07E0 the
// shift is 5 and the maximum 63, so 128 * 63 / 255 = 31, stored as 0x03E0. The mask must be one
// unbroken run of bits.
std::uint32_t packChannel(int value, std::uint32_t mask) {
    // A form without alpha has a zero mask. countr_zero would give 32 for it, and shifting a
    // 32-bit value by that much is undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return (static_cast<std::uint32_t>(value) * max / 255) << shift;
}

// A BMP of `picture` in a given form, as a Windows program would write it.
QByteArray encodeAs(const QImage& picture, const Form& form) {
    const int w = picture.width();
    const int h = picture.height();
    // Rounds the row up to whole 32-bit words: 7 pixels of 24 bits are 168 bits, giving 24 bytes;
    // 7 of 16 bits are 112, giving 16.
    const int stride = (w * form.bits + 31) / 32 * 4;
    // Only a 40-byte header has its masks behind it, which moves the pixels from 54 to 14 + 40 +
    // 12 = 66. The V4 and V5 headers count the masks in their own size.
    const bool separateMasks = form.headerSize == 40 && form.compression == 3;
    const int offset = 14 + static_cast<int>(form.headerSize) + (separateMasks ? 12 : 0);
    QByteArray out("BM");
    put(out, static_cast<std::uint32_t>(offset + stride * h), 4);
    put(out, 0, 4);
    put(out, static_cast<std::uint32_t>(offset), 4);
    put(out, form.headerSize, 4);
    // The core header has 16-bit sizes and ends after the bit count, with no compression,
    // resolution or palette fields.
    if (form.headerSize == 12) {
        put(out, static_cast<std::uint32_t>(w), 2);
        put(out, static_cast<std::uint32_t>(h), 2);
        put(out, 1, 2);
        put(out, static_cast<std::uint32_t>(form.bits), 2);
    } else {
        put(out, static_cast<std::uint32_t>(w), 4);
        put(out, static_cast<std::uint32_t>(form.topDown ? -h : h), 4);
        put(out, 1, 2);
        put(out, static_cast<std::uint32_t>(form.bits), 2);
        put(out, form.compression, 4);
        put(out, static_cast<std::uint32_t>(stride * h), 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, 0, 4);
        put(out, 0, 4);
        // The larger headers hold the masks; a 40-byte one is followed by three of them.
        if (form.headerSize > 40 || separateMasks) {
            // Three masks follow a 40-byte header, while the larger headers have a fourth field
            // for alpha.
            for (std::size_t i = 0; i < (separateMasks ? 3u : 4u); ++i) {
                put(out, form.masks[i], 4);
            }
        }
    }
    // Fills the rest of a V4 or V5 header with zeros, so that the pixels start exactly at the
    // offset stored above. With 108 bytes, 70 are written by now and 52 are added; for the smaller
    // headers the length already fits.
    out.resize(offset, '\0');
    for (int row = 0; row < h; ++row) {
        // Bottom-up files start with row h - 1. The order must match the sign of the height
        // written above.
        const int y = form.topDown ? row : h - 1 - row;
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            if (form.bits == 24) {
                line.append(static_cast<char>(qBlue(c)));
                line.append(static_cast<char>(qGreen(c)));
                line.append(static_cast<char>(qRed(c)));
            } else {
                // Uncompressed files carry no masks to go by, so the standard ones apply: 5-5-5 at
                // 16 bits, 8-8-8 at 32, with the spare bits left zero.
                const std::array<std::uint32_t, 4> m =
                    form.compression == 0
                        ? std::array<std::uint32_t, 4>{form.bits == 16 ? 0x7C00u : 0xFF0000u,
                                                       form.bits == 16 ? 0x03E0u : 0xFF00u,
                                                       form.bits == 16 ? 0x001Fu : 0xFFu, 0}
                        : form.masks;
                // A half-transparent alpha goes in wherever the form has room for it, so a reader
                // that let alpha change the colours would be caught.
                const std::uint32_t v = packChannel(qRed(c), m[0]) | packChannel(qGreen(c), m[1]) |
                                        packChannel(qBlue(c), m[2]) | packChannel(0x80, m[3]);
                put(line, v, form.bits / 8);
            }
        }
        // Pads the row to the stride; 7 pixels of 16 bits get two zero bytes after their 14.
        line.resize(stride, '\0');
        out.append(line);
    }
    return out;
}

// The pixels as a 16-bit file keeps them: each channel's bits at the top of its byte, as
// Windows itself reads them back.
QImage asStored(const QImage& picture, const Form& form) {
    // With 24 and 32 bits the channels keep their full eight bits, so the picture itself is what
    // must come back.
    if (form.bits != 16) {
        return picture;
    }
    // Five bits of green without masks, otherwise as many as the mask has: 0x07E0 has six. Red and
    // blue are taken as five below, which limits this to the 5-5-5 and 5-6-5 layouts.
    const int greenBits = form.compression == 0 ? 5 : std::popcount(form.masks[1]);
    // Clears the low bits without spreading the rest over the full range: 255 at five bits becomes
    // 248, at six bits 252.
    const auto cut = [](int value, int bits) { return value >> (8 - bits) << (8 - bits); };
    QImage stored = picture;
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb c = stored.pixel(x, y);
            stored.setPixel(x, y,
                            qRgb(cut(qRed(c), 5), cut(qGreen(c), greenBits), cut(qBlue(c), 5)));
        }
    }
    return stored;
}

class ForeignBmp : public ::testing::TestWithParam<Form> {};

TEST_P(ForeignBmp, ReadsTheSamePixels) {
    // Pure channel values survive every bit depth, so the 16-bit forms compare exactly too.
    QImage picture(7, 5, QImage::Format_RGB32);
    // Channels are only 0 or 255 because packChannel scales while asStored cuts. They agree at
    // both ends, but 128 at five bits would be stored as 15 and expected as 16.
    const std::array<QRgb, 6> colours{qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),
                                      qRgb(0, 0, 0),   qRgb(255, 255, 255), qRgb(255, 0, 255)};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Columns alternate between two colours three apart in the list, and each row starts
            // one further on. The first and last rows therefore differ, and a picture read upside
            // down does not pass.
            picture.setPixel(x, y, colours[static_cast<std::size_t>(x * 3 + y) % colours.size()]);
        }
    }
    const QImage read = decode(encodeAs(picture, GetParam()));
    EXPECT_EQ(read.format(), QImage::Format_RGB32);
    EXPECT_EQ(firstDifference(read, asStored(picture, GetParam())), QString());
}

// In the order of Form::masks: red, green, blue, alpha. Written low byte first, such a pixel lies
// in the file as blue, green, red, alpha.
constexpr std::array<std::uint32_t, 4> kBgra{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr std::array<std::uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};

// The row with the other channel order has red in the low byte, so a reader that ignored the masks
// and assumed the usual layout would swap red and blue.
INSTANTIATE_TEST_SUITE_P(
    Forms, ForeignBmp,
    ::testing::Values(
        Form{"bits24_core_header", 24, 12, 0, false, {}},
        Form{"bits24_top_down", 24, 40, 0, true, {}},
        Form{"bits24_v4_header", 24, 108, 0, false, {}},
        Form{"bits24_v5_header", 24, 124, 0, false, {}}, Form{"bits32_plain", 32, 40, 0, false, {}},
        Form{"bits32_top_down", 32, 40, 0, true, {}},
        Form{"bits32_masks_after_header", 32, 40, 3, false, kBgra},
        Form{"bits32_v4_masks", 32, 108, 3, false, kBgra},
        Form{"bits32_v5_alpha_top_down", 32, 124, 3, true, kBgra},
        Form{"bits32_other_channel_order", 32, 124, 3, false, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
        Form{"bits16_555", 16, 40, 0, false, {}}, Form{"bits16_565", 16, 40, 3, false, k565}),
    RowName());

// A file of the picture already held gives that picture itself, its pixels shared; a file that
// differs anywhere, even in the last row read, gives a picture of its own with the file's pixels.
// Large enough that its rows come in several chunks.
TEST(HeldBmp, TheVeryPixelsHeldAreSharedAndAnyOtherGiveAPictureOfTheirOwn) {
    const QImage held = positionCoded(600, 1000);
    const Form topDown32{"bits32_top_down", 32, 40, 0, true, {}};
    struct Row {
        const char* name;
        // Left empty where the file holds the held picture unchanged; the loop tests for that,
        // since calling an empty std::function throws.
        std::function<void(QImage&)> change;  // of the picture the file holds
        bool topDown;
        // Whether the result must be the held picture itself rather than an equal one.
        bool shared;
    };
    const auto pixelAt = [](int x, int y) {
        // Captures by value, as the returned function runs after pixelAt's own parameters are
        // gone.
        return [x, y](QImage& picture) { picture.setPixel(x, y, qRgb(1, 2, 3)); };
    };
    const Row rows[] = {
        {"the same pixels, bottom up", {}, false, true},
        {"the same pixels, top down", {}, true, true},
        {"the first row read differs", pixelAt(5, 999), false, false},
        {"the last row read differs", pixelAt(599, 0), false, false},
        {"one pixel in the second chunk", pixelAt(300, 10), false, false},
        {"the last row read differs, top down", pixelAt(0, 999), true, false},
        {"another size", [](QImage& picture) { picture = picture.copy(0, 0, 600, 999); }, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A deep copy with data of its own, so changing it leaves `held` and its cache key alone.
        QImage stored = held.copy();
        if (row.change) {
            row.change(stored);
        }
        QByteArray bytes = row.topDown ? encodeAs(stored, topDown32) : encode(stored);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage read = readBmp(buffer, defaultPictureBudget(), held);
        EXPECT_EQ(firstDifference(read, stored), QString());
        // QImages that share the same unmodified data have the same cacheKey, so this tells
        // sharing from mere equality, which the line above cannot.
        EXPECT_EQ(read.cacheKey() == held.cacheKey(), row.shared);
    }
    // A picture held in another format is never taken for the one read.
    const QImage withAlpha = held.convertToFormat(QImage::Format_ARGB32);
    // Read with no held picture, as the reference for the pixels expected below.
    const QImage read = decode(encode(held));
    QByteArray bytes = encode(held);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage other = readBmp(buffer, defaultPictureBudget(), withAlpha);
    EXPECT_NE(other.cacheKey(), withAlpha.cacheKey());
    EXPECT_EQ(other.format(), QImage::Format_RGB32);
    EXPECT_EQ(firstDifference(other, read), QString());
}

// Runs for each Form as well, although it stands below the instantiation: GoogleTest pairs tests
// and parameters only at start-up.
TEST_P(ForeignBmp, SizeIsReadFromTheHeadersWithoutMoving) {
    // The four bytes in front put the BMP away from the start of the device, so its headers must
    // be found from the current position and that position restored. Top-down forms store -5, yet
    // the height expected is 5.
    QByteArray bytes = QByteArray("lead") + encodeAs(positionCoded(7, 5), GetParam());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    EXPECT_EQ(bmpSize(buffer), (std::pair<qint64, qint64>{7, 5}));
    EXPECT_EQ(buffer.pos(), 4);
}

TEST(ForeignBmp, ReadsPaletteFilesThroughTheGeneralReader) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(2, 1, qRgb(255, 255, 0));
    // The expected pixels come from `indexed`, not from `picture`, because turning it into a
    // two-colour image may already change the colours.
    for (const QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QImage indexed = picture.convertToFormat(format, Qt::ThresholdDither);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(indexed.save(&buffer, "BMP"));
        EXPECT_EQ(firstDifference(decode(bytes), indexed.convertToFormat(QImage::Format_RGB32)),
                  QString())
            << format;
    }
}

// ---- What is refused ----

struct BadRow {
    const char* name;
    // A function, so the file is built when its test runs and not when the table is set up.
    std::function<QByteArray()> bytes;
    QString text;
    // Rows that leave this out get the default; the budget row sets 1000, which a 20 by 20 picture
    // must exceed although it has only 400 pixels.
    std::uint64_t budget = defaultPictureBudget();
};

void PrintTo(const BadRow& row, std::ostream* os) {
    *os << row.name;
}

// Keeps the header of a genuine 2 by 2 file and replaces only width and height at 18 and bit count
// and compression at 28. The file size and image size fields still describe the small picture, so
// a refusal has to come from the claimed values.
QByteArray headerClaiming(std::int32_t width, std::int32_t height, int bits = 24,
                          std::uint32_t compression = 0) {
    QByteArray bytes = encode(positionCoded(2, 2));
    bytes.truncate(54);
    bytes.replace(18, 4, QByteArray(4, '\0'));
    QByteArray size;
    put(size, static_cast<std::uint32_t>(width), 4);
    put(size, static_cast<std::uint32_t>(height), 4);
    bytes.replace(18, 8, size);
    QByteArray form;
    put(form, static_cast<std::uint32_t>(bits), 2);
    put(form, compression, 4);
    bytes.replace(28, 6, form);
    // Some pixel data follows, but only 64 bytes, so a header claiming a large picture that passes
    // the size checks runs out of data while being read.
    return bytes + QByteArray(64, '\x11');
}

// Overwrites as many bytes as it is given, so nothing behind them moves and the 90-byte file is
// otherwise valid.
QByteArray patched(int offset, QByteArray with) {
    QByteArray bytes = encode(positionCoded(3, 3));
    return bytes.replace(offset, with.size(), with);
}

class RefusedBmp : public ::testing::TestWithParam<BadRow> {};

TEST_P(RefusedBmp, FailsWithItsTextAndNoPicture) {
    try {
        decode(GetParam().bytes(), GetParam().budget);
        // Reached only if decode returned. An exception of another type is not caught here and
        // fails the test through GoogleTest.
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), GetParam().text);
    }
}

// Broken or cut headers give invalidBitmap, and pixels that run out give streamReadError: 30 by 30
// needs 2814 bytes and is cut at 500. The patches pass a length of 4 because their strings contain
// zero bytes, at which QByteArray would otherwise stop. They set a header size of 50, a pixel
// offset of 65535 in a 90-byte file, and an offset of 16, inside the header.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedBmp,
    ::testing::Values(
        BadRow{"plain_text", [] { return QByteArray("bonjour, ceci n'est pas une image"); },
               texts::invalidBitmap()},
        BadRow{"png_file",
               [] {
                   QByteArray png;
                   QBuffer b(&png);
                   b.open(QIODevice::WriteOnly);
                   positionCoded(4, 4).save(&b, "PNG");
                   return png;
               },
               texts::invalidBitmap()},
        BadRow{"two_bytes", [] { return QByteArray("BM"); }, texts::invalidBitmap()},
        BadRow{"cut_in_the_header", [] { return encode(positionCoded(3, 3)).left(30); },
               texts::invalidBitmap()},
        BadRow{"cut_in_the_pixels", [] { return encode(positionCoded(30, 30)).left(500); },
               texts::streamReadError()},
        BadRow{"claims_100000_by_100000", [] { return headerClaiming(100000, 100000); },
               texts::pictureTooLarge(100000, 100000)},
        BadRow{"claims_100000_by_100000_run_length",
               [] { return headerClaiming(100000, 100000, 8, 1); },
               texts::pictureTooLarge(100000, 100000)},
        BadRow{"claims_more_rows_than_it_holds", [] { return headerClaiming(15000, 15000); },
               texts::streamReadError()},
        BadRow{"claims_more_than_the_largest_picture", [] { return headerClaiming(40000, 40000); },
               texts::pictureTooLarge(40000, 40000)},
        BadRow{"run_length_claims_more_than_the_largest_picture",
               [] { return headerClaiming(40000, 40000, 8, 1); },
               texts::pictureTooLarge(40000, 40000)},
        BadRow{"claims_a_row_longer_than_jpeg_allows", [] { return headerClaiming(65501, 2); },
               texts::pictureTooLarge(65501, 2)},
        BadRow{"claims_more_than_the_budget", [] { return encode(positionCoded(20, 20)); },
               texts::pictureTooLarge(20, 20), 1000},
        BadRow{"zero_width", [] { return headerClaiming(0, 5); }, texts::invalidBitmap()},
        BadRow{"negative_width", [] { return headerClaiming(-5, 5); }, texts::invalidBitmap()},
        BadRow{"zero_height", [] { return headerClaiming(5, 0); }, texts::invalidBitmap()},
        BadRow{"seven_bits", [] { return headerClaiming(2, 2, 7); }, texts::invalidBitmap()},
        BadRow{"unknown_header_size", [] { return patched(14, QByteArray("\x32\0\0\0", 4)); },
               texts::invalidBitmap()},
        BadRow{"pixels_past_the_end", [] { return patched(10, QByteArray("\xFF\xFF\0\0", 4)); },
               texts::invalidBitmap()},
        BadRow{"pixels_inside_the_header", [] { return patched(10, QByteArray("\x10\0\0\0", 4)); },
               texts::invalidBitmap()},
        BadRow{"top_down_run_length", [] { return headerClaiming(4, -4, 8, 1); },
               texts::invalidBitmap()}),
    RowName());

// Damaged headers of every kind either read as some picture or fail with a Failure; nothing
// else (no crash, no other exception, no huge allocation).
TEST(RefusedBmp, RandomlyDamagedHeadersNeverEscapeAsAnythingButAFailure) {
    // The fixed seed makes each run damage the files in the same way, so a failing round can be
    // repeated.
    std::mt19937 random(2024);
    const QByteArray good = encode(positionCoded(13, 7));
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Offsets 0 to 59 cover the 54 header bytes and the first six of the pixels. A byte
            // may be hit twice or get its old value back, so some rounds read normally.
            bytes[static_cast<qsizetype>(random() % 60)] = static_cast<char>(random());
        }
        if (random() % 4 == 0) {
            // Lengths run from 0 to one short of the full file. Length 0 reads as a null picture,
            // which is why the check below accepts one.
            bytes.truncate(static_cast<qsizetype>(random() % bytes.size()));
        }
        try {
            // The budget of 64 MiB bounds what a damaged width or height can make the reader
            // allocate.
            const QImage image = decode(bytes, std::uint64_t{64} << 20);
            EXPECT_TRUE(image.isNull() || image.format() == QImage::Format_RGB32);
        } catch (const Failure&) {
        }
    }
}

// The size of a picture above 2^31 bytes of pixels, from a file that holds its header only;
// headers that are no BMP's fail as the reader fails on them.
TEST(BmpSize, OfAPictureAboveTwoGibibytesIsItsHeaders) {
    // Rows of 120000 bytes times 20000 make 2,400,000,000, more than a signed 32-bit number holds.
    // The negative height marks a top-down file and must come back as 20000.
    QByteArray bytes = headerClaiming(40000, -20000);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(bmpSize(buffer), (std::pair<qint64, qint64>{40000, 20000}));
}

TEST(BmpSize, OfNoBmpFails) {
    QByteArray bytes("ceci n'est pas une image, ni rien d'autre");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(bmpSize(buffer), Failure);
}

}  // namespace
}  // namespace lupora::platform
