#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <memory>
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

// A file to compress, by its path; `contents`, when given, are the file's bytes, taken from
// memory instead of read (they must outlive the call). With `writeTo` (the path, encoded for the
// system) the compressor that takes the file also writes those bytes there: the thousands of
// small files of a work are made side by side by the same threads, which take no memory for it.
struct FileToDeflate {
    QString path;
    const QByteArray* contents = nullptr;
    QByteArray writeTo;
};

// Compresses files on every core the machine has, while the caller takes each file's stream in
// order, piece by piece. Each file is cut into 1 MiB blocks that are compressed side by side,
// each primed with the 32 KiB before it and ended on a byte boundary, so the blocks join into one
// valid stream hardly larger than a single compressor's. The files of one block at most are
// compressed first, all of them (a work's thousands of small pictures); the blocks of the larger
// ones are let go of once taken, and none is compressed more than a few dozen megabytes of input
// ahead of the one the caller waits for: however large the files, what is held stays small. A
// block that no helper took yet when the caller asks for it is compressed by the caller itself.
// A file is open only while one of its blocks is read: a work's thousands of files never come
// near the limit of open files. A file that cannot be read fails with its name and the system's
// reason, thrown by the constructor or by nextPiece; so is a cancellation of the calling
// thread's scope.
class DeflateStreams {
  public:
    // `files`' contents must outlive the streams.
    DeflateStreams(const std::vector<FileToDeflate>& files, int level);
    DeflateStreams(const DeflateStreams&) = delete;
    DeflateStreams& operator=(const DeflateStreams&) = delete;
    ~DeflateStreams();

    std::uint64_t size(std::size_t file) const;
    std::int64_t mtime(std::size_t file) const;
    // The next piece of `file`'s stream, once compressed; false after its last. The files are
    // to be taken one after the other, in their order.
    bool nextPiece(std::size_t file, std::vector<unsigned char>& piece);
    // Once every piece of `file` was taken (from the start for the small ones): its CRC-32 and
    // compressed size.
    bool complete(std::size_t file) const;
    std::uint32_t crc(std::size_t file) const;
    std::uint64_t compressedSize(std::size_t file) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every file's whole stream at once.
std::vector<DeflatedFile> deflateFiles(const std::vector<FileToDeflate>& files, int level);
std::vector<DeflatedFile> deflateFiles(const QStringList& paths, int level);

}  // namespace lupora::archive
