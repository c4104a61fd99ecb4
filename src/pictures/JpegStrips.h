#pragma once

// A baseline JPEG written as strips of rows encoded each by itself, on several cores, then
// joined into the file one encoder going from top to bottom writes, byte for byte.
//
// Two things tie a strip's entropy-coded data to the strips above it: each block's DC
// coefficient is coded as its difference from the one before of its component, and the codes
// run on bit by bit, with no byte boundary between strips. The first is the encoder's business
// (it codes each strip's DC values against the last ones of the strip above, see JpegEncoder);
// for the second, each strip's encoder ends its codes with a known unit whose last bit is zero,
// so that the padding of ones after it tells where its codes end. The joiner writes the codes
// of the strips one after the other, as one bit stream, and stuffs a zero byte after each 0xFF
// as the format wants.

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <vector>

namespace lupora::pictures {

// A code of the entropy-coded data: its bits, the first in the high bit.
struct EntropyCode {
    std::uint32_t bits = 0;
    int length = 0;
};

// One strip's scan, read back from the whole file its encoder wrote.
struct StripScan {
    // The entropy-coded data with its stuffed zero bytes taken out, then some zero bytes.
    std::vector<std::uint8_t> bits;
    std::uint64_t bitCount = 0;  // the bits of the strip's own codes
    // The file's bytes up to the end of its scan header, for the first strip's own headers, and
    // where the frame header holds the number of rows.
    QByteArray header;
    qsizetype heightAt = 0;
};

// Reads back a file of `rows` rows made by one encoder, whose codes end with `ending`; throws
// a PictureError when it is not a single-scan baseline JPEG of those rows ending so.
StripScan readStripScan(const std::vector<std::uint8_t>& file, int rows,
                        const std::vector<EntropyCode>& ending);

// Writes `size` bytes to `out`; throws a PictureError when it refuses them.
void writeJpegBytes(QIODevice& out, const char* data, qint64 size);

// Writes the strips in order as one file of `height` rows to `out`.
class StripJoiner {
  public:
    StripJoiner(QIODevice& out, int height);
    StripJoiner(const StripJoiner&) = delete;
    StripJoiner& operator=(const StripJoiner&) = delete;

    // The strips from the top; the first one's headers start the file.
    void append(const StripScan& strip);
    // Pads the last byte with ones and ends the file.
    void finish();

  private:
    void put(std::uint32_t value, int count);
    void copy(const StripScan& strip, std::uint64_t from, std::uint64_t to);
    void flush();
    void write(const char* data, qint64 size);

    QIODevice& out_;
    int height_;
    bool started_ = false;
    std::uint64_t pending_ = 0;  // the bits not yet in whole bytes, at the low end
    int pendingCount_ = 0;
    std::vector<char> buffer_;
};

}  // namespace lupora::pictures
