#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace lupora::testing {

// Pseudo-random pixels, the same for every run: data that compresses badly.
QImage noise(int width, int height);

// How a fixture JPEG is stored.
enum class JpegStorage { Baseline, Progressive, Grey };

// Writes a JPEG of `picture` (its grey levels for Grey) at a high quality.
void writeJpeg(const QString& path, const QImage& picture,
               JpegStorage storage = JpegStorage::Baseline);

// Writes a four-ink JPEG from C, M, Y, K bytes per pixel, as CMYK or YCCK, with or without
// the Adobe marker.
enum class InkSpace { Cmyk, Ycck };
void writeInkJpeg(const QString& path, int width, int height, const std::vector<uchar>& inks,
                  InkSpace space, bool adobeMarker);

// Writes a TIFF of one grey level, RGB 8 bits per sample, rows packed (PackBits), with an
// orientation tag if one is given: a large picture in a small file.
void writeFlatTiff(const QString& path, int width, int height, uchar grey,
                   std::optional<std::uint16_t> orientation);

// Adds or replaces the EXIF orientation tag of a file, with any 16-bit number.
void setOrientationTag(const QString& path, std::uint16_t value);

// A small but well-formed ICC profile: its header (size, the 'acsp' signature) and no tags.
QByteArray smallIccProfile();

// A photo as a camera leaves it: 48 x 32 stored pixels to be turned a quarter (orientation 6),
// camera, lens, date, exposure and position in EXIF with a thumbnail, the same orientation and
// position in XMP with a title, and an ICC profile.
void writeCameraPhoto(const QString& path);

// Whether the metadata library finds any EXIF data in the file.
bool hasExif(const QString& path);

// The marker codes of a JPEG file from its start up to and including the first scan (0xD8 for
// the start of image, 0xE0 for APP0 ...), and the sizes stored in its frame header.
QList<int> markersUpToScan(const QByteArray& jpeg);
QByteArray withFrameSize(QByteArray jpeg, int width, int height);

// What a JPEG file says of itself once its header is read by the codec.
struct JpegHeader {
    int width = 0, height = 0, components = 0;
    bool progressive = false, jfif = false;
    QList<int> sampling;                      // h * 16 + v per component
    std::vector<std::uint16_t> luma, chroma;  // quantisation tables, natural order
};
JpegHeader readJpegHeader(const QString& path);

// The quantisation tables the codec makes for a quality, baseline-compatible.
void tablesForQuality(int quality, std::vector<std::uint16_t>& luma,
                      std::vector<std::uint16_t>& chroma);

// Mean absolute difference per channel of two same-sized 32-bit pictures; the largest one too.
double meanDifference(const QImage& a, const QImage& b, int* largest = nullptr);

QByteArray readAll(const QString& path);

// The text of the exception `action` throws (what() read as UTF-8), or "no error".
inline QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace lupora::testing
