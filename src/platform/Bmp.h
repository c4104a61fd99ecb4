#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <utility>

class QIODevice;

namespace lupora::platform {

// Writes a picture as a standard Windows BMP: "BM", a 40-byte BITMAPINFOHEADER, 24 bits per
// pixel, bottom-up, uncompressed, rows padded to 4 bytes. Alpha is dropped. A null or empty
// picture writes nothing at all (an empty file). Fails when the device refuses the bytes or the
// picture is too large for the format's 32-bit sizes.
void writeBmp(const QImage& picture, QIODevice& out);
// writeBmp into one of the program's own files (see openToWriteOver in Files.h).
void writeBmpFile(const QImage& picture, const QString& path);
// The bytes writeBmp would write, in memory: for the small pictures of a work, which are
// written to a file and then taken from memory by the archive rather than read back.
QByteArray bmpBytes(const QImage& picture);

// The memory a decoded picture may take unless the caller says otherwise: what is available
// now (PictureSize.h).
std::uint64_t defaultPictureBudget();

// Reads a BMP from the device's current position to its end into a Format_RGB32 picture (large
// ones in platform::allocateImage memory). Takes what Windows programs write: 24 and 32 bits,
// bottom-up and top-down, headers of 12 to 124 bytes, and through Qt's reader the palette,
// 16-bit and run-length forms. No bytes at all read as a null picture (an empty bitmap).
// The header is checked before anything is allocated: a picture wider or taller than
// kMaxPictureSide, larger than kMaxPicturePixels (PictureSize.h), whose 32-bit pixels would take
// more than `budget` bytes, or whose pixel rows the file cannot hold, is refused.
// `held` is a picture the caller holds already that the file may hold too (the window's
// background, when its work's archive is imported again): when every pixel is the same, `held`
// itself is returned, sharing its pixels, and no second frame of its size is ever made.
QImage readBmp(QIODevice& in, std::uint64_t budget = defaultPictureBudget(),
               const QImage& held = {});
QImage readBmpFile(const QString& path, std::uint64_t budget = defaultPictureBudget(),
                   const QImage& held = {});

// The width and height that the headers of the BMP at the device's current position give,
// checked as readBmp checks them; the position is kept. Throws as readBmp does on headers that
// are no BMP's.
std::pair<qint64, qint64> bmpSize(QIODevice& in);

}  // namespace lupora::platform
