/*
 * Turns separately encoded JPEG strips into one picture by joining their entropy-coded data bit by
 * bit, without decoding it. readStripScan() checks a strip's file, removes the byte stuffing and
 * finds where the data stops before the given ending codes and padding. StripJoiner then takes the
 * strips from top to bottom through append(), and finish() closes the picture once after the last.
 * Strips seldom end on a byte boundary, so the joiner carries the leftover bits from one to the
 * next and stuffs bytes anew, since their alignment changes.
 */
#include "pictures/JpegStrips.h"

#include "pictures/PictureError.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lupora::pictures {
namespace {

constexpr qsizetype kFlushSize = 256 * 1024;
// Zero bytes after a strip's data, so that 32 bits can be read from anywhere in it.
constexpr std::size_t kReadPast = 8;

[[noreturn]] void notOurScan() {
    throw PictureError(
        QCoreApplication::translate("Pictures", "Impossible d'écrire l'image au format %1.")
            .arg(QLatin1String("JPEG")));
}

void require(bool condition) {
    if (!condition) {
        notOurScan();
    }
}

// The 32 bits from bit `at` on, the first in the high bit.
std::uint32_t peek32(const std::vector<std::uint8_t>& bits, std::uint64_t at) {
    std::uint64_t word = 0;
    // Eight bytes are read whatever the position, so the vector must reach that far; the zeros
    // added by readStripScan() allow it up to the very end of the data.
    std::memcpy(&word, bits.data() + (at >> 3), sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    // For bit 13 the read starts at byte 1 and shifts out 5 bits, leaving bits 13 to 44 on top. At
    // most 39 of the 64 bits loaded are needed.
    return static_cast<std::uint32_t>((word << (at & 7)) >> 32);
}

int twoBytes(const std::vector<std::uint8_t>& file, std::size_t at) {
    require(at + 1 < file.size());
    return (file[at] << 8) | file[at + 1];
}

}  // namespace

void writeJpegBytes(QIODevice& out, const char* data, qint64 size) {
    // A short write counts as a failure too, as the rest is not tried again.
    if (out.write(data, size) != size) {
        throw PictureError(QCoreApplication::translate(
            "Pictures",
            "Erreur d'écriture du fichier JPEG : disque plein ou support "
            "inaccessible ?"));
    }
}

StripScan readStripScan(const std::vector<std::uint8_t>& file, int rows,
                        const std::vector<EntropyCode>& ending) {
    StripScan strip;
    require(twoBytes(file, 0) == 0xFFD8);
    std::size_t at = 2;
    for (;;) {
        require(at + 4 <= file.size() && file[at] == 0xFF);
        const int marker = file[at + 1];
        const auto length = static_cast<std::size_t>(twoBytes(file, at + 2));
        require(length >= 2 && at + 2 + length <= file.size());
        if (marker == 0xC0) {
            require(length >= 8 && file[at + 4] == 8 && twoBytes(file, at + 5) == rows);
            // The height follows the marker, the length and the precision byte. The position stays
            // valid in the header copied below, which also starts at the file's first byte.
            strip.heightAt = static_cast<qsizetype>(at + 5);
        } else {
            // Tables, application data and comments; a restart interval would put markers in
            // the data.
            require(marker == 0xC4 || marker == 0xDB || marker == 0xDA || marker == 0xFE ||
                    (marker >= 0xE0 && marker <= 0xEF));
        }
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    // A scan reached without a frame header leaves no height to patch.
    require(strip.heightAt > 0);
    strip.header =
        QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(at));

    // The scan's data, without the zero byte stuffed after each 0xFF, up to the end marker.
    require(file.size() >= at + 2 && twoBytes(file, file.size() - 2) == 0xFFD9);
    const std::uint8_t* data = file.data() + at;
    const std::uint8_t* const dataEnd = file.data() + file.size() - 2;
    strip.bits.reserve(static_cast<std::size_t>(dataEnd - data) + kReadPast);
    while (data < dataEnd) {
        const auto* mark = static_cast<const std::uint8_t*>(
            std::memchr(data, 0xFF, static_cast<std::size_t>(dataEnd - data)));
        const std::uint8_t* runEnd = mark != nullptr ? mark + 1 : dataEnd;
        strip.bits.insert(strip.bits.end(), data, runEnd);
        data = runEnd;
        if (mark != nullptr) {
            // Any other byte after 0xFF would be a marker inside the data, which cannot be carried
            // over as plain bits.
            require(data < dataEnd && *data == 0x00);
            ++data;
        }
    }
    // The count is taken before the spare zeros are added, so that they are never counted as data.
    const std::size_t bytes = strip.bits.size();
    strip.bits.resize(bytes + kReadPast, 0);

    // The last byte: the ending's last bit, zero, then the padding of ones.
    require(bytes > 0 && !ending.empty() && (ending.back().bits & 1) == 0);
    // Because the ending closes with a zero bit, the run of ones at the end is all padding. With
    // 100 bytes, 5 ones and ending codes of 2 and 4 bits, the data proper is 800 - 5 - 6 = 789
    // bits.
    const int padding = std::countr_one(strip.bits[bytes - 1]);
    std::uint64_t endingBits = 0;
    for (const EntropyCode& code : ending) {
        endingBits += static_cast<std::uint64_t>(code.length);
    }
    // The counts are unsigned, so a strip shorter than its ending would wrap to a huge bit count.
    require(bytes * 8 >= endingBits + static_cast<std::uint64_t>(padding));
    strip.bitCount = bytes * 8 - static_cast<std::uint64_t>(padding) - endingBits;
    std::uint64_t bit = strip.bitCount;
    for (const EntropyCode& code : ending) {
        // Reads the codes back where they should stand, which confirms the computed cut. The
        // length is tested first because a shift by 32 is undefined.
        require(code.length > 0 && code.length <= 16 &&
                peek32(strip.bits, bit) >> (32 - code.length) == code.bits);
        bit += static_cast<std::uint64_t>(code.length);
    }
    return strip;
}

StripJoiner::StripJoiner(QIODevice& out, int height) : out_(out), height_(height) {
    // The room beyond the flush size takes the last word put before a flush, which can grow to 8
    // bytes with stuffing.
    buffer_.reserve(static_cast<std::size_t>(kFlushSize) + 64);
}

void StripJoiner::append(const StripScan& strip) {
    if (!started_) {
        // The first strip's header serves the whole picture, so later strips must have been
        // encoded with the same tables, width and sampling. It is patched in a copy, high byte
        // first: a height of 3000 is written as 0x0B, 0xB8.
        QByteArray header = strip.header;
        header[strip.heightAt] = static_cast<char>(height_ >> 8);
        header[strip.heightAt + 1] = static_cast<char>(height_ & 0xFF);
        write(header.constData(), header.size());
        started_ = true;
    }
    // The ending codes and padding lie past bitCount and are left behind, so the next strip's
    // first bit follows this one's last data bit directly.
    copy(strip, 0, strip.bitCount);
    if (static_cast<qsizetype>(buffer_.size()) >= kFlushSize) {
        flush();
    }
}

void StripJoiner::finish() {
    if (pendingCount_ > 0) {
        // Between calls at most 7 bits are pending. With 101 left over, five ones make the byte
        // 10111111; going through put() stuffs the byte if it comes out as 0xFF.
        const int padding = 8 - pendingCount_;
        put((1u << padding) - 1, padding);
    }
    // The end marker bypasses put(), which would stuff a zero after its 0xFF.
    buffer_.push_back(static_cast<char>(0xFF));
    buffer_.push_back(static_cast<char>(0xD9));
    flush();
}

void StripJoiner::put(std::uint32_t value, int count) {
    if (count == 0) {
        return;
    }
    // New bits enter below the pending ones, at most 7 + 32 = 39 in all. The full mask is a case
    // of its own because shifting a 32-bit value by 32 is undefined.
    pending_ = (pending_ << count) | (value & (count == 32 ? ~0u : (1u << count) - 1));
    pendingCount_ += count;
    if (pendingCount_ >= 32) {
        const auto word = static_cast<std::uint32_t>(pending_ >> (pendingCount_ - 32));
        // No byte of 0xFF among the four: they go as they are.
        if (((~word - 0x01010101u) & word & 0x80808080u) == 0) {
            const char bytes[4] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                                   static_cast<char>(word >> 8), static_cast<char>(word)};
            buffer_.insert(buffer_.end(), bytes, bytes + 4);
            pendingCount_ -= 32;
        }
    }
    while (pendingCount_ >= 8) {
        pendingCount_ -= 8;
        const auto byte = static_cast<std::uint8_t>(pending_ >> pendingCount_);
        buffer_.push_back(static_cast<char>(byte));
        if (byte == 0xFF) {
            buffer_.push_back(0);
        }
    }
    // Clears the bits already written, keeping just the unfinished byte's.
    pending_ &= (std::uint64_t{1} << pendingCount_) - 1;
}

void StripJoiner::copy(const StripScan& strip, std::uint64_t from, std::uint64_t to) {
    // Whole words go first, with a flush check after each, so a long strip does not pile up in
    // memory.
    while (to - from >= 32) {
        put(peek32(strip.bits, from), 32);
        from += 32;
        if (static_cast<qsizetype>(buffer_.size()) >= kFlushSize) {
            flush();
        }
    }
    const auto rest = static_cast<int>(to - from);
    // From 1 to 31 bits remain here; with none, the shift would be by 32.
    if (rest > 0) {
        put(peek32(strip.bits, from) >> (32 - rest), rest);
    }
}

void StripJoiner::flush() {
    write(buffer_.data(), static_cast<qint64>(buffer_.size()));
    buffer_.clear();
}

void StripJoiner::write(const char* data, qint64 size) {
    if (size > 0) {
        writeJpegBytes(out_, data, size);
    }
}

}  // namespace lupora::pictures
