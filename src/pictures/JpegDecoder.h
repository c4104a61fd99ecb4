#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace lupora::pictures {

// What the codec warned of while it decoded the pixels: the data ends before the picture does,
// or some of it is corrupt. Rows are the file's own rows, counted before the picture is turned.
struct JpegDamage {
    bool truncated = false;  // the file stops early (otherwise its data is corrupt)
    int firstRow = 0;        // the first row that may be missing or damaged
    int rows = 0;            // rows from firstRow to the end: missing or damaged
    int height = 0;          // rows in the file's picture
};

// Decodes the JPEG file at `path` and turns it upright by `orientation` (see Orientation.h)
// while decoding, straight into a 32-bit picture. Colour, greyscale and CMYK files give a
// colour picture; a damaged file gives what the codec can read of it, and `damage`, when given,
// says what the codec warned of (rows 0 when it warned of nothing). Throws a PictureError when
// the file cannot be read, is no JPEG ("Erreur JPEG #n"), or is too large.
QImage decodeJpeg(const QString& path, std::uint8_t orientation, JpegDamage* damage = nullptr);

// The same decoding on a thread of its own, so that the picture can be used from the top while
// its lower rows are still being decoded. The constructor reads the header and allocates the
// picture, and throws what decodeJpeg throws for them; the rows then come in the background.
class JpegDecoding {
  public:
    JpegDecoding(const QString& path, std::uint8_t orientation);
    // Stops the decoding early when it has not finished.
    ~JpegDecoding();
    JpegDecoding(const JpegDecoding&) = delete;
    JpegDecoding& operator=(const JpegDecoding&) = delete;

    // The upright picture, shared with the decoder: a row may be read once waitForRows has said
    // it is there, and written by no one before finish().
    const QImage& picture() const { return picture_; }

    // Waits until the upright rows [0, rows) are decoded (a turned file: all of them). Throws
    // what the decoding threw when it stopped on an error.
    void waitForRows(int rows) const;
    // The upright rows from the top decoded so far, without waiting.
    int rowsDecoded() const;

    // Waits for the whole picture; what the codec warned of, or what the decoding threw.
    JpegDamage finish();

    struct Opened;

  private:
    void run();

    std::unique_ptr<Opened> opened_;
    QImage picture_;
    JpegDamage damage_;
    std::exception_ptr failure_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int rowsComplete_ = 0;
    bool finished_ = false;
    std::thread thread_;
};

// Whether a file's content starts like a JPEG stream, whatever its name.
bool looksLikeJpeg(const QString& path);

}  // namespace lupora::pictures
