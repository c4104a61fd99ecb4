#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lupora::testing {

// Six flat blocks of 16 x 16 in distinct colours, 48 wide and 32 high: flat enough that lossy
// formats keep each block's colour, and asymmetric under every turn and mirror.
QImage sixBlocks();

// Whether the centre of each 16 x 16 block of `actual` is within `tolerance` of `expected`, per
// channel; the first block that is not, as text, or an empty string.
QString blockCentresDiffer(const QImage& actual, const QImage& expected, int tolerance);

// The path of heif-enc (Debian's libheif-examples), empty when the machine lacks it.
QString heifEncoder();

// Makes `out` from a PNG of `picture` with heif-enc and the given options; an empty string on
// success, otherwise what went wrong. The tool is stopped if it does not finish within a minute.
QString runHeifEnc(const QImage& picture, const QString& out, const QStringList& options);

// Encodes `stored` as HEIC (or AVIF, with `av1`) with libheif itself: stored as it is, with the
// file's own orientation (1 to 8, as EXIF numbers them, written as 'irot' and 'imir' properties)
// and, when `exif` is not empty, that EXIF block (TIFF structured, as after "Exif\0\0").
void writeHeic(const QString& path, const QImage& stored, int orientation,
               const QByteArray& exif = {}, bool av1 = false);

// A TIFF-structured EXIF block with a camera make and the given orientation.
QByteArray exifWithOrientation(std::uint16_t orientation);

// The EXIF orientation inside a HEIF file's primary picture, as libheif finds it; 0 for none.
int heifExifOrientation(const QString& path);

// `bytes` of a PNG, BMP, TIFF, WebP (lossless) or HEIF file with the size its header announces
// changed to `width` x `height`, the pixel data left as it is.
QByteArray pngWithSize(QByteArray png, quint32 width, quint32 height);
QByteArray bmpWithSize(QByteArray bmp, qint32 width, qint32 height);
QByteArray tiffWithSize(QByteArray tiff, quint32 width, quint32 height);
QByteArray losslessWebpWithLargestSize(QByteArray webp);
QByteArray heifWithSize(QByteArray heif, quint32 width, quint32 height);

}  // namespace lupora::testing
