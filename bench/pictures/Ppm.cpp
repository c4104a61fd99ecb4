/*
 * Moves pictures between memory and binary PPM files one row at a time, so neither direction holds
 * a second full copy of the pixels. Both functions get their file from openFile and repack each
 * row between three file bytes and one 32-bit QRgb. Failures to open, parse, allocate or read in
 * full come out as std::runtime_error.
 */
#include "Ppm.h"

#include "platform/LargeImage.h"

#include <QFile>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lupora::bench {
namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Never returns null: a failed open throws, and the deleter closes the file on every way out of
// the callers, exceptions included.
FilePtr openFile(const QString& path, const char* mode) {
    FilePtr file(std::fopen(QFile::encodeName(path).constData(), mode), std::fclose);
    if (!file) {
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    return file;
}

}  // namespace

void writePpm(const QImage& picture, const QString& path) {
    FilePtr file = openFile(path, "wb");
    std::fprintf(file.get(), "P6\n%d %d\n255\n", picture.width(), picture.height());
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        // The cast takes each pixel as four bytes, so the picture must be in a 32-bit format.
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * x] = static_cast<unsigned char>(qRed(from[x]));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(from[x]));
            row[3 * x + 2] = static_cast<unsigned char>(qBlue(from[x]));
        }
        std::fwrite(row.data(), 1, row.size(), file.get());
    }
}

QImage readPpm(const QString& path) {
    FilePtr file = openFile(path, "rb");
    int width = 0, height = 0, maxValue = 0;
    // The fgetc takes the single whitespace byte after 255. A trailing space in the format would
    // also swallow first pixel bytes such as 10 or 32.
    if (std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maxValue) != 3 ||
        maxValue != 255 || std::fgetc(file.get()) == EOF) {
        throw std::runtime_error("not an 8-bit binary PPM");
    }
    QImage picture = platform::allocateImage(width, height);
    if (picture.isNull()) {
        throw std::runtime_error("no memory for the picture");
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file.get()) != row.size()) {
            throw std::runtime_error("PPM cut short");
        }
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            to[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
    }
    return picture;
}

}  // namespace lupora::bench
