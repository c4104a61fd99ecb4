#pragma once

#include <QByteArray>

#include <optional>

namespace lupora::pictures {

// A JPEG file's compressed pixels, ready to be carried into a document as they are: its
// entropy-coded data and the tables they need, with the JFIF header, the ICC profile and the
// Adobe colour marker kept and every other application block and comment left out (the EXIF and
// XMP blocks carry the orientation, which the document applies itself, and the location).
struct JpegPassThrough {
    QByteArray bytes;
    int width = 0;  // of the stored pixels, before any orientation
    int height = 0;
    int components = 0;  // 1 for greyscale, 3 for colour
};

// The file's content made ready, or nothing when it is not a JPEG that every document reader
// decodes as our decoder does: 8-bit Huffman-coded baseline or progressive, greyscale or
// three-component colour, its size in its frame header. The bytes are outside input: anything
// malformed gives nothing.
std::optional<JpegPassThrough> jpegPassThrough(const QByteArray& file);

}  // namespace lupora::pictures
