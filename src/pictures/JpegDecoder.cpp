#include "pictures/JpegDecoder.h"

#include "pictures/FileChecks.h"
#include "pictures/JpegCodec.h"
#include "pictures/Orientation.h"
#include "pictures/PictureError.h"
#include "pictures/PictureLimits.h"

#include <QCoreApplication>
#include <QFile>

#include <jerror.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <vector>

namespace lupora::pictures {
namespace {

// A progressive file may hold any number of scans, and a hostile one can make decoding take
// hours with thousands of them; real files have about ten.
constexpr int kMaxScans = 1000;

// Rows decoded at a time when the picture is turned: a band that stays in the cache while its
// columns are spread over the upright picture.
constexpr int kBand = 32;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openForReading(const QString& path) {
    requireRegularFile(path);
    FilePtr file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file) {
        throw PictureError(
            QCoreApplication::translate("Pictures", "Impossible de lire le fichier « %1 ».")
                .arg(displayPath(path)));
    }
    return file;
}

// Where the file's bytes stop making sense to the codec when the file was cut short inside a
// marker segment (a table or a scan header between two scans of a progressive file): the start
// of that segment. The codec would read its end of data as the rest of the segment, and refuse
// the whole file for a table it cannot make sense of, scans already read or not; given the bytes
// before the segment, it ends where the file ends, warned that it was cut. The whole size for a
// file cut inside a scan's data, which the codec handles itself, for a whole file, and for any
// file whose structure is not the expected one (the codec then says what is wrong).
long usableLength(std::FILE* file) {
    // The file read once, a buffer at a time; -1 at its end.
    class Bytes {
      public:
        explicit Bytes(std::FILE* file) : file_(file) {}
        int next() {
            if (at_ == held_) {
                base_ += static_cast<long>(held_);
                held_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
                at_ = 0;
                if (held_ == 0) {
                    return -1;
                }
            }
            return buffer_[at_++];
        }
        // The next byte of value 0xFF, those before it passed over at once; -1 at the end.
        int nextMarkerByte() {
            for (;;) {
                const void* found = std::memchr(buffer_.data() + at_, 0xFF, held_ - at_);
                if (found != nullptr) {
                    at_ = static_cast<std::size_t>(static_cast<const unsigned char*>(found) -
                                                   buffer_.data()) +
                          1;
                    return 0xFF;
                }
                at_ = held_;
                if (next() < 0) {
                    return -1;
                }
                unread();
            }
        }
        // Gives back the byte just read.
        void unread() { --at_; }
        // Where the next byte is.
        long position() const { return base_ + static_cast<long>(at_); }
        bool skip(long count) {
            for (; count > 0; --count) {
                if (next() < 0) {
                    return false;
                }
            }
            return true;
        }

      private:
        std::FILE* file_;
        std::array<unsigned char, 1 << 16> buffer_{};
        std::size_t held_ = 0;
        std::size_t at_ = 0;
        long base_ = 0;
    };
    const auto whole = [&] {
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::rewind(file);
        return size;
    };
    const auto cutAt = [&](long segment) {
        std::rewind(file);
        return segment;
    };
    Bytes bytes(file);
    if (bytes.next() != 0xFF || bytes.next() != 0xD8) {
        return whole();
    }
    int c = bytes.next();
    for (;;) {
        if (c != 0xFF) {
            return whole();
        }
        const long segment = bytes.position() - 1;
        while (c == 0xFF) {
            c = bytes.next();  // fill bytes before the marker code
        }
        if (c < 0) {
            return cutAt(segment);
        }
        const int marker = c;
        if (marker == 0xD9) {
            return whole();
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            c = bytes.next();  // markers without a segment
            continue;
        }
        const int high = bytes.next();
        const int low = bytes.next();
        if (low < 0 || !bytes.skip((high << 8 | low) - 2)) {
            return cutAt(segment);
        }
        c = bytes.next();
        if (marker == 0xDA) {
            // The scan's data runs to the next marker that is no stuffed byte or restart.
            for (;;) {
                if (c < 0) {
                    return whole();
                }
                if (c != 0xFF) {
                    c = bytes.nextMarkerByte();
                    continue;
                }
                const int code = bytes.next();
                if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
                    c = bytes.next();
                    continue;
                }
                if (code < 0) {
                    return whole();
                }
                // A marker: its 0xFF is where the next segment starts.
                c = 0xFF;
                bytes.unread();
                break;
            }
        }
    }
}

// The codec's source of bytes: the file up to `length`, then the end marker, with the warning
// the codec's own file source gives when a file stops early.
class CutFileSource {
  public:
    CutFileSource(j_decompress_ptr cinfo, std::FILE* file, long length)
        : file_(file), left_(length) {
        manager_.init_source = [](j_decompress_ptr) {};
        manager_.fill_input_buffer = fill;
        manager_.skip_input_data = skip;
        manager_.resync_to_restart = jpeg_resync_to_restart;
        manager_.term_source = [](j_decompress_ptr) {};
        cinfo->src = &manager_;
    }
    CutFileSource(const CutFileSource&) = delete;
    CutFileSource& operator=(const CutFileSource&) = delete;

  private:
    static CutFileSource& of(j_decompress_ptr cinfo) {
        return *reinterpret_cast<CutFileSource*>(cinfo->src);
    }

    static boolean fill(j_decompress_ptr cinfo) {
        CutFileSource& source = of(cinfo);
        const std::size_t wanted = static_cast<std::size_t>(std::min<long>(source.left_, kBuffer));
        const std::size_t got =
            wanted == 0 ? 0 : std::fread(source.buffer_.data(), 1, wanted, source.file_);
        if (got == 0) {
            if (!source.started_) {
                ERREXIT(cinfo, JERR_INPUT_EMPTY);
            }
            WARNMS(cinfo, JWRN_JPEG_EOF);
            source.buffer_[0] = 0xFF;
            source.buffer_[1] = JPEG_EOI;
            source.manager_.next_input_byte = source.buffer_.data();
            source.manager_.bytes_in_buffer = 2;
            return TRUE;
        }
        source.left_ -= static_cast<long>(got);
        source.started_ = true;
        source.manager_.next_input_byte = source.buffer_.data();
        source.manager_.bytes_in_buffer = got;
        return TRUE;
    }

    static void skip(j_decompress_ptr cinfo, long count) {
        jpeg_source_mgr& manager = of(cinfo).manager_;
        while (count > static_cast<long>(manager.bytes_in_buffer)) {
            count -= static_cast<long>(manager.bytes_in_buffer);
            fill(cinfo);
        }
        if (count > 0) {
            manager.next_input_byte += count;
            manager.bytes_in_buffer -= static_cast<std::size_t>(count);
        }
    }

    static constexpr long kBuffer = 1 << 16;
    jpeg_source_mgr manager_{};  // first: the codec's pointer to it is a pointer to the whole
    std::FILE* file_;
    long left_;
    bool started_ = false;
    std::array<JOCTET, kBuffer> buffer_{};
};

void limitScans(j_common_ptr cinfo) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        throw PictureError(QCoreApplication::translate(
                               "Pictures", "Fichier JPEG refusé : plus de %1 passes de décodage.")
                               .arg(kMaxScans));
    }
}

// The codec's error handler with what its warnings said once the pixels were being decoded.
// The handler comes first, so that the codec's pointer to it is a pointer to the whole.
struct WarnedErrors {
    jpeg_error_mgr handler{};
    bool decoding = false;  // warnings before the pixels (odd markers) cost no row
    bool warned = false;
    bool truncated = false;
    JDIMENSION firstRow = 0;
};
static_assert(std::is_standard_layout_v<WarnedErrors>);

// The codec calls this for warnings (level -1) and for its traces (0 and above). The first
// warning met while decoding marks where the damage may start: the rows already given out are
// whole, and the codec decodes the next band only when it is asked for it.
void noteWarning(j_common_ptr cinfo, int level) {
    if (level >= 0) {
        return;
    }
    auto* errors = reinterpret_cast<WarnedErrors*>(cinfo->err);
    ++errors->handler.num_warnings;
    if (!errors->decoding) {
        return;
    }
    if (!errors->warned) {
        errors->warned = true;
        errors->firstRow = reinterpret_cast<j_decompress_ptr>(cinfo)->output_scanline;
    }
    if (errors->handler.msg_code == JWRN_JPEG_EOF) {
        errors->truncated = true;
    }
}

// The codec's decompression object, destroyed also when an error unwinds through it.
class Decompressor {
  public:
    Decompressor() {
        cinfo_.err = throwingErrors(errors_.handler);
        errors_.handler.emit_message = noteWarning;
        jpeg_create_decompress(&cinfo_);
        progress_.progress_monitor = limitScans;
        cinfo_.progress = &progress_;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct* operator->() { return &cinfo_; }
    jpeg_decompress_struct* get() { return &cinfo_; }

    // From here on, warnings are about the pixels.
    void startDecoding() { errors_.decoding = true; }
    JpegDamage damage() const {
        JpegDamage damage;
        damage.height = static_cast<int>(cinfo_.output_height);
        if (errors_.warned) {
            damage.truncated = errors_.truncated;
            damage.firstRow = static_cast<int>(std::min(errors_.firstRow, cinfo_.output_height));
            damage.rows = damage.height - damage.firstRow;
        }
        return damage;
    }

  private:
    WarnedErrors errors_{};
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct cinfo_{};
};

bool isCmyk(J_COLOR_SPACE space) {
    return space == JCS_CMYK || space == JCS_YCCK;
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b) {
    return (a * b + 127) / 255;
}

// CMYK pixels as the codec gives them (C, M, Y, K bytes) turned into 32-bit colour in place.
// Files with an Adobe marker (Photoshop and the like) store the four inks inverted.
void cmykToRgb(uchar* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        uchar* p = row + 4 * x;
        std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        const QRgb rgb = qRgb(static_cast<int>(blend(c, k)), static_cast<int>(blend(m, k)),
                              static_cast<int>(blend(y, k)));
        *reinterpret_cast<QRgb*>(p) = rgb;
    }
}

// Decodes the next `count` rows into the given row pointers, converting CMYK to colour.
void readRows(jpeg_decompress_struct* cinfo, uchar** rows, int count) {
    int done = 0;
    while (done < count) {
        const JDIMENSION got =
            jpeg_read_scanlines(cinfo, rows + done, static_cast<JDIMENSION>(count - done));
        if (got == 0) {
            // Only a suspending data source returns nothing; a file never does.
            throw PictureError(
                QCoreApplication::translate("Pictures", "Erreur JPEG : lecture interrompue."));
        }
        done += static_cast<int>(got);
    }
    if (cinfo->out_color_space == JCS_CMYK) {
        const bool inverted = cinfo->saw_Adobe_marker != 0;
        for (int i = 0; i < count; ++i) {
            cmykToRgb(rows[i], static_cast<int>(cinfo->output_width), inverted);
        }
    }
}

// Told after each band of rows is decoded, with the number of upright rows complete from the
// top: all of them for an upright file, none before the end for a turned one.
using BandDone = std::function<void(int rowsComplete)>;

// An upright file: every row decoded straight into its place in the picture.
void decodeInPlace(jpeg_decompress_struct* cinfo, QImage& picture, const BandDone& done) {
    std::array<uchar*, kBand> rows{};
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        const int n = std::min<int>(kBand, static_cast<int>(cinfo->output_height) - y);
        for (int i = 0; i < n; ++i) {
            rows[i] = picture.scanLine(y + i);
        }
        readRows(cinfo, rows.data(), n);
        if (done) {
            done(y + n);
        }
    }
}

// A turned file: decoded band by band, each band put at its upright place at once.
void decodeTurned(jpeg_decompress_struct* cinfo, std::uint8_t orientation, QImage& picture,
                  const BandDone& done) {
    const int width = static_cast<int>(cinfo->output_width);
    const QSize stored(width, static_cast<int>(cinfo->output_height));
    std::vector<QRgb> band(static_cast<std::size_t>(width) * kBand);
    std::array<uchar*, kBand> rows{};
    for (int i = 0; i < kBand; ++i) {
        rows[i] = reinterpret_cast<uchar*>(band.data() + static_cast<std::size_t>(width) * i);
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        const int n = std::min<int>(kBand, stored.height() - y);
        readRows(cinfo, rows.data(), n);
        placeStoredRows(reinterpret_cast<const QRgb* const*>(rows.data()), y, n, stored,
                        orientation, picture);
        if (done) {
            done(0);
        }
    }
}

}  // namespace

// A file opened and its header read, its upright picture allocated and not yet decoded.
struct JpegDecoding::Opened {
    FilePtr file;
    Decompressor cinfo;
    std::optional<CutFileSource> source;
    std::uint8_t orientation = 1;
    QImage picture;
    QImage target;

    Opened(const QString& path, std::uint8_t turn) : file(openForReading(path)), orientation(turn) {
        source.emplace(cinfo.get(), file.get(), usableLength(file.get()));
        jpeg_read_header(cinfo.get(), TRUE);
        checkPictureSize(cinfo->image_width, cinfo->image_height);

        // 32-bit pixels in the picture's own byte order (B, G, R, then an alpha of 255); CMYK
        // has no such conversion in the codec and is converted here, in the same buffer.
        cinfo->out_color_space = isCmyk(cinfo->jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGRA;
        jpeg_calc_output_dimensions(cinfo.get());

        // The picture first: a progressive file is read whole by the start, which is wasted
        // work when memory for its pixels cannot be had.
        const QSize stored(static_cast<int>(cinfo->output_width),
                           static_cast<int>(cinfo->output_height));
        const QSize size = uprightSize(stored, orientation);
        picture = allocatePicture(size.width(), size.height());
        // The decoder writes through a picture of its own over the same memory: the picture
        // itself may be shared by then, and writing into a shared picture would copy it first.
        target = QImage(picture.bits(), picture.width(), picture.height(), picture.bytesPerLine(),
                        picture.format());
    }

    // Decodes every row into the picture, and says what the codec warned of.
    JpegDamage decode(const BandDone& done) {
        cinfo.startDecoding();
        jpeg_start_decompress(cinfo.get());
        if (isUpright(orientation)) {
            decodeInPlace(cinfo.get(), target, done);
        } else {
            decodeTurned(cinfo.get(), orientation, target, done);
        }
        // The rest of the stream (the end marker, trailing bytes) is not needed: what could be
        // decoded is in hand, and a damaged ending must not cost the picture.
        return cinfo.damage();
    }
};

JpegDecoding::JpegDecoding(const QString& path, std::uint8_t orientation)
    : opened_(std::make_unique<Opened>(path, orientation)) {
    picture_ = opened_->picture;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        run();  // no thread to be had: decoded here and now
    }
}

JpegDecoding::~JpegDecoding() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void JpegDecoding::run() {
    struct Stopped {};
    try {
        damage_ = opened_->decode([this](int rows) {
            if (stop_) {
                throw Stopped{};
            }
            const std::lock_guard lock(mutex_);
            rowsComplete_ = rows;
            changed_.notify_all();
        });
    } catch (const Stopped&) {
    } catch (...) {
        failure_ = std::current_exception();
    }
    // The codec's memory goes as soon as the pixels are in hand; the picture stays.
    opened_.reset();
    const std::lock_guard lock(mutex_);
    rowsComplete_ = picture_.height();
    finished_ = true;
    changed_.notify_all();
}

void JpegDecoding::waitForRows(int rows) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return finished_ || rowsComplete_ >= rows; });
    if (finished_ && failure_) {
        std::rethrow_exception(failure_);
    }
}

int JpegDecoding::rowsDecoded() const {
    const std::lock_guard lock(mutex_);
    return rowsComplete_;
}

JpegDamage JpegDecoding::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return damage_;
}

bool looksLikeJpeg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray start = file.read(2);
    return start.size() == 2 && static_cast<uchar>(start[0]) == 0xFF &&
           static_cast<uchar>(start[1]) == 0xD8;
}

QImage decodeJpeg(const QString& path, std::uint8_t orientation, JpegDamage* damage) {
    JpegDecoding::Opened opened(path, orientation);
    const JpegDamage found = opened.decode({});
    if (damage != nullptr) {
        *damage = found;
    }
    return opened.picture;
}

}  // namespace lupora::pictures
