/*
 * Walks a JPEG's marker segments from the start, copying the wanted ones into a new byte array
 * until the first scan header, from which the rest of the file is copied whole. The frame header
 * met on the way gives size and component count. The walk never looks inside the compressed data,
 * so no pixel is decoded, and a refusal at any step drops what was gathered so far.
 */
#include "pictures/JpegPassThrough.h"

#include <cstdint>

namespace lupora::pictures {
namespace {

int byteAt(const QByteArray& bytes, qsizetype at) {
    // The cast matters where char is signed: without it a byte of 0xFF would read as -1 and match
    // no marker.
    return static_cast<std::uint8_t>(bytes[at]);
}

int wordAt(const QByteArray& bytes, qsizetype at) {
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

}  // namespace

std::optional<JpegPassThrough> jpegPassThrough(const QByteArray& file) {
    const qsizetype size = file.size();
    if (size < 4 || byteAt(file, 0) != 0xFF || byteAt(file, 1) != 0xD8) {
        return std::nullopt;
    }
    JpegPassThrough out;
    out.bytes.reserve(size);
    out.bytes.append(file.constData(), 2);
    qsizetype at = 2;
    bool framed = false;
    while (at < size) {
        if (byteAt(file, at) != 0xFF) {
            return std::nullopt;
        }
        // Fill bytes may come before a marker.
        while (at < size && byteAt(file, at) == 0xFF) {
            ++at;
        }
        if (at >= size) {
            return std::nullopt;
        }
        const int marker = byteAt(file, at);
        ++at;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            // No stand-alone marker belongs before the first scan.
            return std::nullopt;
        }
        if (at + 2 > size) {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker. With a marker at 2 and a length
        // of 16 at 4, the content is the 14 bytes from 6 and the next marker is due at 20.
        const int length = wordAt(file, at);
        if (length < 2 || at + length > size) {
            return std::nullopt;
        }
        // Counting back from the length leaves out fill bytes, so a kept segment starts with a
        // single 0xFF.
        const qsizetype start = at - 2;
        const qsizetype end = at + length;
        // A view into the file's bytes, not a copy; it must not outlive them.
        const QByteArray segment = QByteArray::fromRawData(file.constData() + at + 2, length - 2);
        bool keep = true;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (framed || segment.size() < 6 || byteAt(segment, 0) != 8) {
                return std::nullopt;
            }
            out.height = wordAt(segment, 1);
            out.width = wordAt(segment, 3);
            out.components = byteAt(segment, 5);
            if (out.width == 0 || out.height == 0 || (out.components != 1 && out.components != 3) ||
                segment.size() < 6 + 3 * out.components) {
                return std::nullopt;
            }
            framed = true;
        } else if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4) || marker == 0xDC) {
            // Lossless, hierarchical or arithmetic-coded frames, and heights given after the
            // scan: readers differ on them.
            return std::nullopt;
        } else if (marker == 0xE0) {
            // The literal's size includes the written zero, so all five bytes must match; APP0
            // blocks with another name are dropped.
            keep = segment.startsWith(QByteArrayLiteral("JFIF\0"));
        } else if (marker == 0xE2) {
            keep = segment.startsWith(QByteArrayLiteral("ICC_PROFILE\0"));
        } else if (marker == 0xEE) {
            keep = segment.startsWith(QByteArrayLiteral("Adobe"));
        } else if ((marker >= 0xE1 && marker <= 0xEF) || marker == 0xFE) {
            keep = false;
        }
        if (marker == 0xDA) {
            if (!framed) {
                return std::nullopt;
            }
            // The scans and what follows them, as they are.
            out.bytes.append(file.constData() + start, size - start);
            return out;
        }
        if (keep) {
            out.bytes.append(file.constData() + start, end - start);
        }
        at = end;
    }
    return std::nullopt;
}

}  // namespace lupora::pictures
