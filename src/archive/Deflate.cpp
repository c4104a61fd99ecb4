#include "archive/Deflate.h"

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
    }

  private:
    z_stream stream_{};
};

}  // namespace

std::vector<DeflatedFile> deflateFiles(const QStringList& paths, int level) {
    std::vector<DeflatedFile> files(static_cast<std::size_t>(paths.size()));
    std::vector<platform::UniqueFd> fds;
    std::vector<Job> jobs;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        platform::UniqueFd fd(
            ::open(QFile::encodeName(paths[i]).constData(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
            throw platform::Failure(platform::texts::cannotOpenFile(
                QDir::toNativeSeparators(paths[i]), platform::texts::systemError(errno)));
        }
        DeflatedFile& file = files[static_cast<std::size_t>(i)];
        file.size = static_cast<std::uint64_t>(st.st_size);
        file.mtime = st.st_mtime;
        const std::uint64_t blocks = std::max<std::uint64_t>(1, (file.size + kBlock - 1) / kBlock);
        file.pieces.resize(blocks);
        for (std::uint64_t b = 0; b < blocks; ++b) {
            const std::uint64_t offset = b * kBlock;
            jobs.push_back(Job{static_cast<std::size_t>(i), offset,
                               std::min(kBlock, file.size - offset), b + 1 == blocks});
        }
        fds.push_back(std::move(fd));
    }

    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            Compressor compressor(level);
            std::vector<unsigned char> input(kWindow + kBlock);
            for (std::size_t j = next++; j < jobs.size(); j = next++) {
                Job& job = jobs[j];
                const std::uint64_t primer = std::min(kWindow, job.offset);
                if (!readAt(fds[job.file].get(), input.data(), primer + job.length,
                            job.offset - primer)) {
                    throw platform::Failure(platform::texts::cannotOpenFile(
                        QDir::toNativeSeparators(paths[static_cast<qsizetype>(job.file)]),
                        platform::texts::systemError(errno)));
                }
                job.crc = static_cast<std::uint32_t>(
                    crc32(0, input.data() + primer, static_cast<uInt>(job.length)));
                compressor.block(input.data(), primer, job.length, job.last,
                                 files[job.file].pieces[job.offset / kBlock]);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            failure = std::current_exception();
            next = jobs.size();
        }
    };
    const unsigned helpers = std::max(1u, std::thread::hardware_concurrency()) - 1;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }

    for (const Job& job : jobs) {
        DeflatedFile& file = files[job.file];
        file.crc = static_cast<std::uint32_t>(
            crc32_combine(file.crc, job.crc, static_cast<z_off_t>(job.length)));
        file.compressedSize += file.pieces[job.offset / kBlock].size();
    }
    return files;
}

}  // namespace lupora::archive
