#include "pictures/JpegEncoder.h"

#include "pictures/JpegCodec.h"
#include "pictures/JpegStrips.h"
#include "pictures/PictureError.h"
#include "platform/Canvas.h"
#include "platform/Workers.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// libjpeg's entropy coder, as the library's own modules declare it in jpegint.h: the steps of a
// pass, the second called for each unit of blocks once transformed and quantized. The strips
// below take the place of that step to see the units before they are coded.
struct jpeg_entropy_encoder {
    void (*start_pass)(j_compress_ptr cinfo, boolean gather_statistics);
    boolean (*encode_mcu)(j_compress_ptr cinfo, JBLOCKROW* MCU_data);
    void (*finish_pass)(j_compress_ptr cinfo);
};

namespace lupora::pictures {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
// Rows handed to the codec at a time: a whole number of 4:2:0 block rows, and a band small
// enough to stay in the cache while it is composed and compressed.
constexpr int kBandRows = 32;

// Hands the codec's output to a QIODevice in large chunks.
struct DeviceDestination {
    jpeg_destination_mgr mgr{};
    // Not owned; it must stay open until jpeg_finish_compress has flushed the last bytes.
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer;
};

void writeOut(DeviceDestination& dest, std::size_t size) {
    writeJpegBytes(*dest.device, reinterpret_cast<const char*>(dest.buffer.data()),
                   static_cast<qint64>(size));
}

DeviceDestination& destinationOf(j_compress_ptr cinfo) {
    return *static_cast<DeviceDestination*>(cinfo->client_data);
}

// Makes the whole buffer free again; libjpeg calls it at the start, and flushFullBuffer after each
// write.
void startDestination(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    dest.mgr.next_output_byte = dest.buffer.data();
    dest.mgr.free_in_buffer = dest.buffer.size();
}

boolean flushFullBuffer(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    // The full size is written without looking at free_in_buffer, which libjpeg does not keep up
    // to date when it calls this.
    writeOut(dest, dest.buffer.size());
    startDestination(cinfo);
    return TRUE;
}

void flushRest(j_compress_ptr cinfo) {
    DeviceDestination& dest = destinationOf(cinfo);
    // Only the used part goes out: with 262144 bytes of buffer and 262000 still free, 144 are
    // written.
    writeOut(dest, dest.buffer.size() - dest.mgr.free_in_buffer);
}

// Owns the codec object so that it is destroyed when an exception passes through. It cannot be
// copied, because `cinfo_` points at this object's own `err_`.
class Compressor {
  public:
    Compressor() {
        // Set before jpeg_create_compress, which can itself report an error.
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

// A strip's encoder: its output kept in memory, as much as it writes, and its units of
// blocks seen before they are coded.
struct StripCoder {
    jpeg_destination_mgr mgr{};
    std::vector<JOCTET> bytes;
    boolean (*codeUnit)(j_compress_ptr cinfo, JBLOCKROW* MCU_data) = nullptr;  // the library's
    bool codes = true;              // false: the units are only looked at
    long unitsLeft = 0;             // before the last one, after which the ending comes
    std::array<int, 4> shift{};     // taken from each component's DC values
    std::array<JCOEF, 4> lastDc{};  // of the last block of each component seen
    std::array<JBLOCK, C_MAX_BLOCKS_IN_MCU> ending{};
};

StripCoder& coderOf(j_compress_ptr cinfo) {
    return *static_cast<StripCoder*>(cinfo->client_data);
}

void startMemory(j_compress_ptr cinfo) {
    StripCoder& dest = coderOf(cinfo);
    dest.bytes.resize(std::max<std::size_t>(dest.bytes.size(), 64 * 1024));
    dest.mgr.next_output_byte = dest.bytes.data();
    dest.mgr.free_in_buffer = dest.bytes.size();
}

boolean growMemory(j_compress_ptr cinfo) {
    StripCoder& dest = coderOf(cinfo);
    const std::size_t used = dest.bytes.size();
    dest.bytes.resize(2 * used);
    dest.mgr.next_output_byte = dest.bytes.data() + used;
    dest.mgr.free_in_buffer = used;
    return TRUE;
}

void endMemory(j_compress_ptr cinfo) {
    StripCoder& dest = coderOf(cinfo);
    dest.bytes.resize(dest.bytes.size() - dest.mgr.free_in_buffer);
}

// Each unit's DC values less the strip's shift, so that the coded differences, the first one
// included, are those of one encoder coming from the strip above; after the last unit, a unit
// of the same DC values and nothing else, whose codes (all zero differences and ends of block)
// mark the end of the strip's own.
boolean codeUnit(j_compress_ptr cinfo, JBLOCKROW* blocks) {
    StripCoder& coder = coderOf(cinfo);
    for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
        const auto component = static_cast<std::size_t>(cinfo->MCU_membership[b]);
        JCOEF& dc = blocks[b][0][0];
        dc = static_cast<JCOEF>(dc - coder.shift[component]);
        coder.lastDc[component] = dc;
    }
    if (!coder.codes) {
        return TRUE;
    }
    // The memory destination grows rather than suspending the coder: each unit is coded once.
    coder.codeUnit(cinfo, blocks);
    if (--coder.unitsLeft > 0) {
        return TRUE;
    }
    std::array<JBLOCKROW, C_MAX_BLOCKS_IN_MCU> rows{};
    for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
        JBLOCK& block = coder.ending[static_cast<std::size_t>(b)];
        std::fill(std::begin(block), std::end(block), JCOEF{0});
        block[0] = coder.lastDc[static_cast<std::size_t>(cinfo->MCU_membership[b])];
        rows[static_cast<std::size_t>(b)] = &block;
    }
    return coder.codeUnit(cinfo, rows.data());
}

// The code the table gives `symbol` (the canonical codes of JPEG's Annex C).
EntropyCode codeFor(const JHUFF_TBL& table, int symbol) {
    std::uint32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.bits[length]; ++i, ++index, ++code) {
            if (table.huffval[index] == symbol) {
                return {code, length};
            }
        }
        code <<= 1;
    }
    return {};
}

// The codes of the ending unit: per block, a DC difference of zero and the end of the block.
std::vector<EntropyCode> endingCodes(j_compress_ptr cinfo) {
    std::vector<EntropyCode> codes;
    for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
        const jpeg_component_info* component = cinfo->cur_comp_info[cinfo->MCU_membership[b]];
        codes.push_back(codeFor(*cinfo->dc_huff_tbl_ptrs[component->dc_tbl_no], 0));
        codes.push_back(codeFor(*cinfo->ac_huff_tbl_ptrs[component->ac_tbl_no], 0));
    }
    return codes;
}

// The rows [y, y + count) of the picture, as the codec takes them.
using RowSource = std::function<void(int y, int count, JSAMPROW* rows)>;

// The metadata blocks as JPEG segments, right after the JFIF header.
void writeMetadata(jpeg_compress_struct* cinfo, const MetadataBlocks& blocks) {
    // A segment's 16-bit length counts its own two bytes, leaving 65535 - 2. A larger EXIF or XMP
    // block is left out silently; EXIF, with its 6-byte prefix, fits up to 65527 bytes.
    constexpr int kMaxSegment = 65533;
    const auto segment = [&](int marker, const QByteArray& name, const QByteArray& data) {
        const QByteArray whole = name + data;
        if (!data.isEmpty() && whole.size() <= kMaxSegment) {
            jpeg_write_marker(cinfo, marker, reinterpret_cast<const JOCTET*>(whole.constData()),
                              static_cast<unsigned>(whole.size()));
        }
    };
    // The explicit lengths keep the zero bytes that end both prefixes; a plain C string would lose
    // them.
    segment(JPEG_APP0 + 1, QByteArray("Exif\0\0", 6), blocks.exif);
    segment(JPEG_APP0 + 1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29), blocks.xmp);
    if (!blocks.icc.isEmpty()) {
        // No size test here: the library splits a long profile over several segments.
        jpeg_write_icc_profile(cinfo, reinterpret_cast<const JOCTET*>(blocks.icc.constData()),
                               static_cast<unsigned>(blocks.icc.size()));
    }
}

void checkSize(QSize size) {
    if (size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION) {
        throw PictureError(
            QCoreApplication::translate("Pictures",
                                        "L'image est trop grande pour le format JPEG : "
                                        "%1 × %2 pixels, au plus %3 de côté.")
                .arg(size.width())
                .arg(size.height())
                .arg(JPEG_MAX_DIMENSION));
    }
}

// The library's defaults are the file we want: JFIF, YCbCr 4:2:0, sequential, standard Huffman
// tables; only the quality is ours, with baseline-compatible tables.
void startCompressing(jpeg_compress_struct* cinfo, QSize size, int quality) {
    cinfo->image_width = static_cast<JDIMENSION>(size.width());
    cinfo->image_height = static_cast<JDIMENSION>(size.height());
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(cinfo, TRUE);
}

// Hands `count` rows to the codec.
void writeRows(jpeg_compress_struct* cinfo, JSAMPROW* rows, int count) {
    int written = 0;
    while (written < count) {
        written += static_cast<int>(
            jpeg_write_scanlines(cinfo, rows + written, static_cast<JDIMENSION>(count - written)));
    }
}

void encode(QSize size, const RowSource& rowsAt, QIODevice& out, const JpegSettings& settings) {
    checkSize(size);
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
    startCompressing(cinfo, size, settings.quality);
    writeMetadata(cinfo, settings.metadata);

    std::array<JSAMPROW, kBandRows> rows{};
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = static_cast<int>(cinfo->next_scanline);
        const int n = std::min(kBandRows, size.height() - y);
        rowsAt(y, n, rows.data());
        writeRows(cinfo, rows.data(), n);
    }
    jpeg_finish_compress(cinfo);
}

// 4:2:0 codes units of 16 rows and 16 columns.
constexpr int kUnitSide = 16;

// Starts a strip's encoder of `size` into `coder`, which then sees each unit.
void startStrip(Compressor& compressor, StripCoder& coder, QSize size, int quality) {
    jpeg_compress_struct* cinfo = compressor.get();
    coder.mgr.init_destination = startMemory;
    coder.mgr.empty_output_buffer = growMemory;
    coder.mgr.term_destination = endMemory;
    cinfo->dest = &coder.mgr;
    cinfo->client_data = &coder;
    startCompressing(cinfo, size, quality);
    coder.codeUnit = cinfo->entropy->encode_mcu;
    cinfo->entropy->encode_mcu = codeUnit;
}

// The DC values of the last unit of the 16 rows at `rows`: those the strip below codes its
// first differences against. The unit is encoded by itself, the picture's last columns, as
// the codec transforms each unit from its own pixels alone.
std::array<int, 4> lastDcOfRows(int width, JSAMPROW* rows, int quality) {
    const int left = (width - 1) / kUnitSide * kUnitSide;
    std::array<JSAMPROW, kUnitSide> unit{};
    for (int i = 0; i < kUnitSide; ++i) {
        unit[static_cast<std::size_t>(i)] = rows[i] + 4 * left;
    }
    StripCoder coder;
    coder.codes = false;
    Compressor compressor;
    startStrip(compressor, coder, QSize(width - left, kUnitSide), quality);
    writeRows(compressor.get(), unit.data(), kUnitSide);
    jpeg_abort_compress(compressor.get());
    return {coder.lastDc[0], coder.lastDc[1], coder.lastDc[2], coder.lastDc[3]};
}

// The rows [firstRow, firstRow + count) of the picture as a file of their own whose codes go
// on from those of the rows above, painted band by band into `band` from 16 rows above; the
// first strip's file carries the metadata.
StripScan encodeStrip(QSize size, int firstRow, int count, const BandPainter& paint,
                      const JpegSettings& settings, QImage& band) {
    StripCoder coder;
    coder.bytes.resize(
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(count) / 4 + 4096);
    const int unitsAcross = (size.width() + kUnitSide - 1) / kUnitSide;
    coder.unitsLeft = static_cast<long>(unitsAcross) * ((count + kUnitSide - 1) / kUnitSide);
    std::vector<EntropyCode> ending;
    {
        Compressor compressor;
        startStrip(compressor, coder, QSize(size.width(), count), settings.quality);
        jpeg_compress_struct* cinfo = compressor.get();
        if (firstRow == 0) {
            writeMetadata(cinfo, settings.metadata);
        }
        ending = endingCodes(cinfo);
        std::array<JSAMPROW, kBandRows> rows{};
        const int above = firstRow == 0 ? 0 : kUnitSide;
        for (int y = -above; y < count; y += band.height()) {
            paint(firstRow + y, band);
            int from = 0;
            if (y < 0) {
                for (int i = 0; i < kUnitSide; ++i) {
                    rows[static_cast<std::size_t>(i)] = band.scanLine(i);
                }
                coder.shift = lastDcOfRows(size.width(), rows.data(), settings.quality);
                from = kUnitSide;
            }
            const int n = std::min(band.height(), count - y) - from;
            for (int i = 0; i < n; ++i) {
                rows[static_cast<std::size_t>(i)] = band.scanLine(from + i);
            }
            writeRows(cinfo, rows.data(), n);
        }
        jpeg_finish_compress(cinfo);
    }
    return readStripScan(coder.bytes, count, ending);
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

int jpegStripRows(QSize size) {
    const unsigned helpers = platform::workerThreads();
    if (helpers == 0 || qint64{size.width()} * size.height() < (1 << 20)) {
        return 0;
    }
    // Some fifty strips, whatever the cores: enough that each core gets several and that the
    // strips follow closely the rows of a photo as they are decoded; each of at least two bands
    // and at most four megapixels.
    const int widest = std::max(2 * kBandRows, (4 << 20) / size.width());
    const int rows = std::clamp(size.height() / 48, 2 * kBandRows, widest);
    // Each strip is painted from the 16 rows above it on: with those, whole bands.
    const int whole = (rows + kBandRows - 1) / kBandRows * kBandRows - kUnitSide;
    return size.height() >= 2 * whole ? whole : 0;
}

void encodeJpegInStrips(QSize size, const BandPainter& paint, QIODevice& out,
                        const JpegSettings& settings, int stripRows, const IncomingRows& incoming) {
    checkSize(size);
    // A strip of a whole number of units starts a row of them.
    if (stripRows <= 0 || stripRows % kUnitSide != 0) {
        throw std::invalid_argument("strips of a whole number of unit rows");
    }
    const int count = (size.height() + stripRows - 1) / stripRows;
    struct Strip {
        StripScan scan;
        std::exception_ptr failure;
        bool taken = false;
        bool done = false;
    };
    std::vector<Strip> strips(static_cast<std::size_t>(count));
    // The strips are taken in the order the rows they read come in: those that read the least
    // first, so that a thread waiting for rows leaves none that could be painted already.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> reads(static_cast<std::size_t>(count), 0);
    if (incoming.read) {
        for (int i = 0; i < count; ++i) {
            const int first = std::max(0, i * stripRows - kUnitSide);
            reads[static_cast<std::size_t>(i)] =
                incoming.read(first, std::min(size.height(), (i + 1) * stripRows));
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return reads[static_cast<std::size_t>(a)] < reads[static_cast<std::size_t>(b)];
        });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int joined = 0;  // strips written out, from the top
    bool stopped = false;
    // The strips encoded and not yet written wait in memory: at most those of 32 megapixels,
    // and two a core.
    const int ahead = std::max(
        2 * static_cast<int>(platform::workerThreads() + 1),
        static_cast<int>((std::int64_t{32} << 20) / (std::int64_t{stripRows} * size.width())));
    // While rows are still coming in, a core is left to whatever brings them (the decoder,
    // whose pace every strip waits on in the end): at most one strip a worker is encoded at once.
    bool allIn = !incoming.in;
    int encoding = 0;
    const int encodersWhileRowsCome = std::max(1, static_cast<int>(platform::workerThreads()));
    // The next strip to take, or -1; under the lock.
    const auto nextStrip = [&] {
        if (stopped) {
            return -1;
        }
        if (!allIn && encoding >= encodersWhileRowsCome) {
            allIn = incoming.in() >= size.height();
            if (!allIn) {
                return -1;
            }
        }
        for (const int index : order) {
            if (!strips[static_cast<std::size_t>(index)].taken && index < joined + ahead) {
                strips[static_cast<std::size_t>(index)].taken = true;
                ++encoding;
                return index;
            }
        }
        return -1;
    };

    const auto encodeOne = [&](int index) {
        Strip& strip = strips[static_cast<std::size_t>(index)];
        try {
            QImage band(size.width(), kBandRows, QImage::Format_RGB32);
            if (band.isNull()) {
                throw PictureError(QCoreApplication::translate(
                    "Pictures", "Mémoire insuffisante pour écrire l'image."));
            }
            const int firstRow = index * stripRows;
            strip.scan = encodeStrip(size, firstRow, std::min(stripRows, size.height() - firstRow),
                                     paint, settings, band);
        } catch (...) {
            strip.failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        strip.done = true;
        --encoding;
        changed.notify_all();
    };
    int untaken = count;  // under the lock
    platform::Helpers helpers(
        [&] {
            for (;;) {
                int index = -1;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] {
                        return stopped || untaken == 0 || (index = nextStrip()) >= 0;
                    });
                    if (index < 0) {
                        return;
                    }
                    --untaken;
                }
                encodeOne(index);
            }
        },
        platform::workerThreads());
    // However the joining ends, the helpers stop taking strips and are waited for before the
    // strips go.
    struct StopHelpers {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stopped;
        platform::Helpers& helpers;
        ~StopHelpers() {
            {
                const std::lock_guard lock(mutex);
                stopped = true;
            }
            changed.notify_all();
            helpers.finish();
        }
    } stop{mutex, changed, stopped, helpers};

    StripJoiner joiner(out, size.height());
    for (int index = 0; index < count; ++index) {
        Strip& strip = strips[static_cast<std::size_t>(index)];
        // Until the strip to write next is done, this thread encodes strips too.
        for (;;) {
            int mine = -1;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return strip.done || (mine = nextStrip()) >= 0; });
                if (mine < 0) {
                    break;
                }
                --untaken;
            }
            encodeOne(mine);
        }
        if (strip.failure) {
            std::rethrow_exception(strip.failure);
        }
        joiner.append(strip.scan);
        strip.scan = StripScan{};
        {
            const std::lock_guard lock(mutex);
            joined = index + 1;
        }
        changed.notify_all();
    }
    joiner.finish();
}

void encodeJpeg(QSize size, const BandPainter& paint, QIODevice& out, const JpegSettings& settings,
                const IncomingRows& incoming) {
    if (const int stripRows = jpegStripRows(size); stripRows > 0) {
        encodeJpegInStrips(size, paint, out, settings, stripRows, incoming);
        return;
    }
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
    if (const int stripRows = jpegStripRows(pixels.size()); stripRows > 0) {
        const auto rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
        encodeJpegInStrips(
            pixels.size(),
            [&](int firstRow, QImage& band) {
                const int rows = std::min(band.height(), pixels.height() - firstRow);
                for (int i = 0; i < rows; ++i) {
                    std::memcpy(band.scanLine(i), pixels.constScanLine(firstRow + i), rowBytes);
                }
            },
            out, settings, stripRows);
        return;
    }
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
