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
#include <memory>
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

// An upright file: every row decoded straight into its place in the picture.
void decodeInPlace(jpeg_decompress_struct* cinfo, QImage& picture) {
    std::array<uchar*, kBand> rows{};
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        const int n = std::min<int>(kBand, static_cast<int>(cinfo->output_height) - y);
        for (int i = 0; i < n; ++i) {
            rows[i] = picture.scanLine(y + i);
        }
        readRows(cinfo, rows.data(), n);
    }
}

// A turned file: decoded band by band, each band put at its upright place at once.
void decodeTurned(jpeg_decompress_struct* cinfo, std::uint8_t orientation, QImage& picture) {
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
    }
}

}  // namespace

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
    FilePtr file = openForReading(path);
    Decompressor cinfo;
    jpeg_stdio_src(cinfo.get(), file.get());
    jpeg_read_header(cinfo.get(), TRUE);
    checkPictureSize(cinfo->image_width, cinfo->image_height);

    // 32-bit pixels in the picture's own byte order (B, G, R, then an alpha of 255); CMYK has
    // no such conversion in the codec and is converted here, in the same buffer.
    cinfo->out_color_space = isCmyk(cinfo->jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(cinfo.get());

    // The picture first: a progressive file is read whole by the start, which is wasted work
    // when memory for its pixels cannot be had.
    const QSize stored(static_cast<int>(cinfo->output_width),
                       static_cast<int>(cinfo->output_height));
    const QSize size = uprightSize(stored, orientation);
    QImage picture = allocatePicture(size.width(), size.height());
    cinfo.startDecoding();
    jpeg_start_decompress(cinfo.get());
    if (isUpright(orientation)) {
        decodeInPlace(cinfo.get(), picture);
    } else {
        decodeTurned(cinfo.get(), orientation, picture);
    }
    // The rest of the stream (the end marker, trailing bytes) is not needed: what could be
    // decoded is in hand, and a damaged ending must not cost the picture.
    if (damage != nullptr) {
        *damage = cinfo.damage();
    }
    return picture;
}

}  // namespace lupora::pictures
