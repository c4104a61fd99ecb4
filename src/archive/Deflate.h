#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lupora::archive {

// A file's bytes as one raw Deflate stream (method 8 of a zip entry), ready to be stored as is.
struct DeflatedFile {
    std::vector<std::vector<unsigned char>> pieces;  // the stream, in order
    std::uint64_t size = 0;                          // bytes before compression
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;  // CRC-32 of the uncompressed bytes
    std::int64_t mtime = 0;
};

// A file to compress, by its path; `contents`, when given, are the file's bytes as they were
// just written, taken from memory instead of read back (they must outlive the call).
struct FileToDeflate {
    QString path;
    const QByteArray* contents = nullptr;
};

// Compresses files on every core the machine has. Each file is cut into 1 MiB blocks that are
// compressed side by side, each primed with the 32 KiB before it and ended on a byte boundary,
// so the blocks join into one valid stream hardly larger than a single compressor's. A file is
// open only while one of its blocks is read: a work's thousands of files never come near the
// limit of open files. Fails with the file's name and the system's reason when a file cannot be
// read.
std::vector<DeflatedFile> deflateFiles(const std::vector<FileToDeflate>& files, int level);
std::vector<DeflatedFile> deflateFiles(const QStringList& paths, int level);

}  // namespace lupora::archive
