#include "pictures/JpegEncoder.h"

#include "pictures/JpegCodec.h"
#include "pictures/PictureError.h"
#include "platform/Canvas.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace lupora::pictures {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
// Rows handed to the codec at a time: a whole number of 4:2:0 block rows, and a band small
// enough to stay in the cache while it is composed and compressed.
constexpr int kBandRows = 32;

// Hands the codec's output to a QIODevice in large chunks.
struct DeviceDestination {
    jpeg_destination_mgr mgr{};
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer;
};

void writeOut(DeviceDestination& dest, std::size_t size) {
    const auto* data = reinterpret_cast<const char*>(dest.buffer.data());
    if (dest.device->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        throw PictureError(QCoreApplication::translate(
            "Pictures",
            "Erreur d'écriture du fichier JPEG : disque plein ou support "
            "inaccessible ?"));
    }
}

DeviceDestination& destinationOf(j_compress_ptr cinfo) {
    return *static_cast<DeviceDestination*>(cinfo->client_data);
}

void startDestination(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    dest.mgr.next_output_byte = dest.buffer.data();
    dest.mgr.free_in_buffer = dest.buffer.size();
}

boolean flushFullBuffer(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    writeOut(dest, dest.buffer.size());
    startDestination(cinfo);
    return TRUE;
}

void flushRest(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    writeOut(dest, dest.buffer.size() - dest.mgr.free_in_buffer);
}

class Compressor {
  public:
    Compressor() {
        cinfo_.err = throwingErrors(err_);
        jpeg_create_compress(&cinfo_);
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct* get() { return &cinfo_; }

  private:
    jpeg_error_mgr err_{};
    jpeg_compress_struct cinfo_{};
};

// The rows [y, y + count) of the picture, as the codec takes them.
using RowSource = std::function<void(int y, int count, JSAMPROW* rows)>;

// The metadata blocks as JPEG segments, right after the JFIF header.
void writeMetadata(jpeg_compress_struct* cinfo, const MetadataBlocks& blocks) {
    constexpr int kMaxSegment = 65533;
    const auto segment = [&](int marker, const QByteArray& name, const QByteArray& data) {
        const QByteArray whole = name + data;
        if (!data.isEmpty() && whole.size() <= kMaxSegment) {
            jpeg_write_marker(cinfo, marker, reinterpret_cast<const JOCTET*>(whole.constData()),
                              static_cast<unsigned>(whole.size()));
        }
    };
    segment(JPEG_APP0 + 1, QByteArray("Exif\0\0", 6), blocks.exif);
    segment(JPEG_APP0 + 1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29), blocks.xmp);
    if (!blocks.icc.isEmpty()) {
        jpeg_write_icc_profile(cinfo, reinterpret_cast<const JOCTET*>(blocks.icc.constData()),
                               static_cast<unsigned>(blocks.icc.size()));
    }
}

void encode(QSize size, const RowSource& rowsAt, QIODevice& out, const JpegSettings& settings) {
    if (size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION) {
        throw PictureError(
            QCoreApplication::translate("Pictures",
                                        "L'image est trop grande pour le format JPEG : "
                                        "%1 × %2 pixels, au plus %3 de côté.")
                .arg(size.width())
                .arg(size.height())
                .arg(JPEG_MAX_DIMENSION));
    }
    DeviceDestination dest;
    dest.device = &out;
    dest.buffer.resize(kChunk);
    dest.mgr.init_destination = startDestination;
    dest.mgr.empty_output_buffer = flushFullBuffer;
    dest.mgr.term_destination = flushRest;

    Compressor compressor;
    jpeg_compress_struct* cinfo = compressor.get();
    cinfo->dest = &dest.mgr;
    cinfo->client_data = &dest;
    cinfo->image_width = static_cast<JDIMENSION>(size.width());
    cinfo->image_height = static_cast<JDIMENSION>(size.height());
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;
    // The library's defaults are the file we want: JFIF, YCbCr 4:2:0, sequential, standard
    // Huffman tables; only the quality is ours, with baseline-compatible tables.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::clamp(settings.quality, 1, 100), TRUE);
    jpeg_start_compress(cinfo, TRUE);
    writeMetadata(cinfo, settings.metadata);

    std::array<JSAMPROW, kBandRows> rows{};
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = static_cast<int>(cinfo->next_scanline);
        const int n = std::min(kBandRows, size.height() - y);
        rowsAt(y, n, rows.data());
        int written = 0;
        while (written < n) {
            written += static_cast<int>(jpeg_write_scanlines(cinfo, rows.data() + written,
                                                             static_cast<JDIMENSION>(n - written)));
        }
    }
    jpeg_finish_compress(cinfo);
}

// Paints bands on a thread of its own, one at a time, as they are asked for; without a thread
// to be had, each band is painted when it is asked for.
class BandsAhead {
  public:
    explicit BandsAhead(const BandPainter& paint) : paint_(paint) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
        }
    }
    // Whatever ends the encoding, the painter has finished before the bands go.
    ~BandsAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    BandsAhead(const BandsAhead&) = delete;
    BandsAhead& operator=(const BandsAhead&) = delete;

    // Has the rows from `firstRow` on painted into `band`; the band is not touched by the caller
    // before wait().
    void ask(int firstRow, QImage& band) {
        if (!thread_.joinable()) {
            try {
                paint_(firstRow, band);
            } catch (...) {
                failure_ = std::current_exception();
            }
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            firstRow_ = firstRow;
            band_ = &band;
        }
        changed_.notify_all();
    }

    // Waits for the band last asked for; throws what painting it threw.
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return band_ == nullptr; });
        if (failure_) {
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || band_ != nullptr; });
            if (band_ == nullptr) {
                return;
            }
            const int firstRow = firstRow_;
            QImage* band = band_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                paint_(firstRow, *band);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
            band_ = nullptr;
            changed_.notify_all();
        }
    }

    const BandPainter& paint_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int firstRow_ = 0;
    QImage* band_ = nullptr;  // the band being painted, until it is whole
    std::exception_ptr failure_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

void encodeJpeg(QSize size, const BandPainter& paint, QIODevice& out,
                const JpegSettings& settings) {
    // Two bands: while the encoder takes one, the next is painted on another core, by one thread
    // that lives as long as the encoding. The bands are asked for in order, each once, and each
    // is whole before the next is asked for.
    std::array<QImage, 2> bands;
    BandsAhead ahead(paint);
    encode(
        size,
        [&](int y, int count, JSAMPROW* rows) {
            if (bands[0].isNull()) {
                for (QImage& band : bands) {
                    band = QImage(size.width(), kBandRows, QImage::Format_RGB32);
                    if (band.isNull()) {
                        throw PictureError(QCoreApplication::translate(
                            "Pictures", "Mémoire insuffisante pour écrire l'image."));
                    }
                }
            }
            QImage& band = bands[static_cast<std::size_t>((y / kBandRows) % 2)];
            if (y == 0) {
                paint(y, band);
            } else {
                ahead.wait();
            }
            if (y + count < size.height()) {
                ahead.ask(y + count, bands[static_cast<std::size_t>((y / kBandRows + 1) % 2)]);
            }
            for (int i = 0; i < count; ++i) {
                rows[i] = band.scanLine(i);
            }
        },
        out, settings);
}

void encodeJpeg(const QImage& picture, QIODevice& out, const JpegSettings& settings) {
    QImage holder;
    const QImage& pixels = platform::as32Bit(picture, holder);
    encode(
        pixels.size(),
        [&](int y, int count, JSAMPROW* rows) {
            for (int i = 0; i < count; ++i) {
                rows[i] = const_cast<JSAMPROW>(pixels.constScanLine(y + i));
            }
        },
        out, settings);
}

}  // namespace lupora::pictures
