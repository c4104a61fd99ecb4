#include "archive/Deflate.h"

#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>

namespace lupora::archive {
namespace {

constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
constexpr std::uint64_t kWindow = std::uint64_t{32} << 10;

// One block of one file: what it reads and what it gives.
struct Job {
    std::size_t file;
    std::uint64_t offset;
    std::uint64_t length;
    bool last;
    std::uint32_t crc = 0;
};

bool readAt(int fd, unsigned char* data, std::uint64_t length, std::uint64_t offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, data, length, static_cast<off_t>(offset));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0) {
                errno = EIO;  // the file got shorter under us
            }
            return false;
        }
        data += n;
        length -= static_cast<std::uint64_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

class Compressor {
  public:
    explicit Compressor(int level) {
        if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { deflateEnd(&stream_); }

    // Compresses `input` (whose first `primer` bytes only prime the dictionary) into `out`.
    void block(const unsigned char* input, std::uint64_t primer, std::uint64_t length, bool last,
               std::vector<unsigned char>& out) {
        deflateReset(&stream_);
        if (primer > 0) {
            deflateSetDictionary(&stream_, input, static_cast<uInt>(primer));
        }
        out.resize(deflateBound(&stream_, static_cast<uLong>(length)) + 16);
        stream_.next_in = const_cast<unsigned char*>(input + primer);
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        // A sync flush ends the block on a byte boundary without marking the stream's end, so
        // the next block's output can follow it directly.
        const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        if ((last && result != Z_STREAM_END) || (!last && result != Z_OK) ||
            stream_.avail_in != 0) {
            throw std::runtime_error("deflate");
        }
        out.resize(out.size() - stream_.avail_out);
        // Every block of a file is held until the archive is written: a block of a flat picture
        // that shrinks to a few bytes must not keep the megabyte it was given.
        out.shrink_to_fit();
    }

  private:
    z_stream stream_{};
};

[[noreturn]] void failReading(const QString& path) {
    throw platform::Failure(platform::texts::cannotOpenFile(QDir::toNativeSeparators(path),
                                                            platform::texts::systemError(errno)));
}

// Reads `length` bytes at `offset` of the file, which is open only meanwhile: a work holds a
// file per pair, far more than a process may keep open, so no thread ever holds more than one.
void readFile(const QString& path, const QByteArray& name, unsigned char* data,
              std::uint64_t length, std::uint64_t offset) {
    if (length == 0) {
        return;  // the pairs without a picture of their own: nothing to open
    }
    const platform::UniqueFd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || !readAt(fd.get(), data, length, offset)) {
        failReading(path);
    }
}

// Runs `task(index, compressor, buffer)` for every index below `count` on every core, each
// thread with a compressor and a buffer of its own. The first failure stops the others and is
// thrown once all have stopped.
template <typename Task>
void onEveryCore(std::size_t count, int level, const Task& task) {
    if (count == 0) {
        return;
    }
    std::atomic<std::size_t> next{0};
    // A cancellation asked on the calling thread stops every helper at its next piece.
    const std::atomic<bool>* const cancelled = platform::currentCancellation();
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            Compressor compressor(level);
            std::vector<unsigned char> buffer(kWindow + kBlock);
            for (std::size_t i = next++; i < count; i = next++) {
                platform::throwIfCancelled(cancelled);
                task(i, compressor, buffer.data());
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
            next = count;
        }
    };
    const unsigned helpers = std::max(1u, std::thread::hardware_concurrency()) - 1;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers && t + 1 < count; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace

std::vector<DeflatedFile> deflateFiles(const QStringList& paths, int level) {
    std::vector<FileToDeflate> sources;
    sources.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        sources.push_back({path});
    }
    return deflateFiles(sources, level);
}

std::vector<DeflatedFile> deflateFiles(const std::vector<FileToDeflate>& sources, int level) {
    std::vector<DeflatedFile> files(sources.size());
    std::vector<QByteArray> names(files.size());
    // The files' bytes already in memory are stamped with the time of this call, as the files
    // just written are.
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));

    // First each file by itself, on whichever core takes it: nearly all are a pair's picture,
    // small or empty, looked at, read and compressed at once. Those above a block are only
    // looked at here.
    onEveryCore(
        files.size(), level, [&](std::size_t i, Compressor& compressor, unsigned char* buffer) {
            const FileToDeflate& source = sources[i];
            DeflatedFile& file = files[i];
            const unsigned char* bytes = buffer;
            if (source.contents != nullptr) {
                file.size = static_cast<std::uint64_t>(source.contents->size());
                file.mtime = now;
                bytes = reinterpret_cast<const unsigned char*>(source.contents->constData());
            } else {
                names[i] = QFile::encodeName(source.path);
                struct stat st {};
                if (::stat(names[i].constData(), &st) != 0) {
                    failReading(source.path);
                }
                file.size = static_cast<std::uint64_t>(st.st_size);
                file.mtime = st.st_mtime;
            }
            if (file.size > kBlock) {
                return;
            }
            if (source.contents == nullptr) {
                readFile(source.path, names[i], buffer, file.size, 0);
            }
            file.pieces.resize(1);
            compressor.block(bytes, 0, file.size, true, file.pieces[0]);
            file.crc = static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(file.size)));
            file.compressedSize = file.pieces[0].size();
        });

    // Then the blocks of the larger files, shared out among the cores.
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        DeflatedFile& file = files[i];
        if (file.size <= kBlock) {
            continue;
        }
        const std::uint64_t blocks = (file.size + kBlock - 1) / kBlock;
        file.pieces.resize(blocks);
        for (std::uint64_t b = 0; b < blocks; ++b) {
            const std::uint64_t offset = b * kBlock;
            jobs.push_back(Job{i, offset, std::min(kBlock, file.size - offset), b + 1 == blocks});
        }
    }
    onEveryCore(
        jobs.size(), level, [&](std::size_t j, Compressor& compressor, unsigned char* input) {
            Job& job = jobs[j];
            const std::uint64_t primer = std::min(kWindow, job.offset);
            const FileToDeflate& source = sources[job.file];
            const unsigned char* data = input;
            if (source.contents != nullptr) {
                data = reinterpret_cast<const unsigned char*>(source.contents->constData()) +
                       (job.offset - primer);
            } else {
                readFile(source.path, names[job.file], input, primer + job.length,
                         job.offset - primer);
            }
            job.crc =
                static_cast<std::uint32_t>(crc32(0, data + primer, static_cast<uInt>(job.length)));
            compressor.block(data, primer, job.length, job.last,
                             files[job.file].pieces[job.offset / kBlock]);
        });
    for (const Job& job : jobs) {
        DeflatedFile& file = files[job.file];
        file.crc = static_cast<std::uint32_t>(
            crc32_combine(file.crc, job.crc, static_cast<z_off_t>(job.length)));
        file.compressedSize += file.pieces[job.offset / kBlock].size();
    }
    return files;
}

}  // namespace lupora::archive
