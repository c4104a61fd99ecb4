#include "archive/Deflate.h"

#include "platform/Cancellation.h"
#include "platform/ErrorTexts.h"
#include "platform/Files.h"
#include "platform/Workers.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>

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
        // Into the compressor's own room, made once, then copied at its size: the small files'
        // blocks are held until the archive is written, and a few dozen of the large ones', and
        // a block of a flat picture that shrinks to a few bytes must not keep the megabyte it
        // could have taken, nor each block have a megabyte of its own cleared first.
        room_.resize(std::max<std::size_t>(
            room_.size(), deflateBound(&stream_, static_cast<uLong>(length)) + 16));
        stream_.next_in = const_cast<unsigned char*>(input + primer);
        stream_.avail_in = static_cast<uInt>(length);
        stream_.next_out = room_.data();
        stream_.avail_out = static_cast<uInt>(room_.size());
        // A sync flush ends the block on a byte boundary without marking the stream's end, so
        // the next block's output can follow it directly.
        const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        if ((last && result != Z_STREAM_END) || (!last && result != Z_OK) ||
            stream_.avail_in != 0) {
            throw std::runtime_error("deflate");
        }
        out.assign(room_.data(), room_.data() + (room_.size() - stream_.avail_out));
    }

  private:
    z_stream stream_{};
    std::vector<unsigned char> room_;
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
// thread with a compressor and a buffer of its own (made when a file is to be read into it). The
// first failure stops the others and is thrown once all have stopped.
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
    platform::onCores(
        [&] {
            if (next >= count) {
                return;  // started late: the others took everything
            }
            try {
                Compressor compressor(level);
                std::vector<unsigned char> buffer;
                for (std::size_t i = next++; i < count; i = next++) {
                    platform::throwIfCancelled(cancelled);
                    task(i, compressor, buffer);
                }
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = count;
            }
        },
        static_cast<unsigned>(std::min<std::size_t>(platform::workerThreads(), count - 1)));
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// How far ahead of the block the caller waits for the helpers may go, in bytes they read.
constexpr std::uint64_t kAhead = std::uint64_t{48} << 20;

}  // namespace

// The small files' streams, made at once, and the blocks of the large ones, made by helpers on
// the program's workers within kAhead of the caller, each let go of once taken.
struct DeflateStreams::State {
    std::vector<FileToDeflate> sources;
    std::vector<DeflatedFile> files;  // the small ones' pieces; every file's figures
    std::vector<QByteArray> names;    // the encoded paths of the files read from disk
    std::vector<std::size_t> firstJob, taken;
    int level = 1;
    const std::atomic<bool>* cancelled = nullptr;

    // The blocks of the large files, in the files' order: what each reads, and gives.
    std::vector<Job> jobs;
    std::vector<std::uint64_t> before;  // by job: the bytes all jobs before it read
    std::vector<std::vector<unsigned char>> pieces;
    std::vector<char> made;
    std::mutex mutex;
    std::condition_variable room;     // helpers wait here for room ahead
    std::condition_variable madeOne;  // the caller waits here for its block
    std::size_t next = 0;             // the next job to start
    std::size_t takenJobs = 0;        // the jobs before this one are taken
    bool stopping = false;
    std::exception_ptr failure;
    std::optional<platform::Helpers> helpers;
    std::optional<Compressor> own;  // the caller's, for the blocks it makes itself
    std::vector<unsigned char> ownBuffer;

    bool hasRoom() const {
        return next == takenJobs || before[next + 1] - before[takenJobs] <= kAhead;
    }

    void compress(Job& job, Compressor& compressor, unsigned char* input,
                  std::vector<unsigned char>& out) const {
        const std::uint64_t primer = std::min(kWindow, job.offset);
        const FileToDeflate& source = sources[job.file];
        const unsigned char* data = input;
        if (source.contents != nullptr) {
            data = reinterpret_cast<const unsigned char*>(source.contents->constData()) +
                   (job.offset - primer);
        } else {
            readFile(source.path, names[job.file], input, primer + job.length, job.offset - primer);
        }
        job.crc =
            static_cast<std::uint32_t>(crc32(0, data + primer, static_cast<uInt>(job.length)));
        compressor.block(data, primer, job.length, job.last, out);
    }

    void help() {
        std::unique_lock<std::mutex> lock(mutex);
        if (stopping || next >= jobs.size()) {
            return;
        }
        try {
            lock.unlock();
            Compressor compressor(level);
            std::vector<unsigned char> buffer(kWindow + kBlock);
            lock.lock();
            for (;;) {
                room.wait(lock, [&] { return stopping || next >= jobs.size() || hasRoom(); });
                if (stopping || next >= jobs.size()) {
                    return;
                }
                const std::size_t j = next++;
                lock.unlock();
                platform::throwIfCancelled(cancelled);
                std::vector<unsigned char> piece;
                compress(jobs[j], compressor, buffer.data(), piece);
                lock.lock();
                pieces[j] = std::move(piece);
                made[j] = 1;
                madeOne.notify_all();
            }
        } catch (...) {
            if (!lock.owns_lock()) {
                lock.lock();
            }
            if (!failure) {
                failure = std::current_exception();
            }
            stopping = true;
            room.notify_all();
            madeOne.notify_all();
        }
    }

    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        room.notify_all();
        if (helpers) {
            helpers->finish();
        }
    }
};

DeflateStreams::DeflateStreams(const std::vector<FileToDeflate>& sources, int level)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.sources = sources;
    s.level = level;
    s.cancelled = platform::currentCancellation();
    s.files.resize(sources.size());
    s.names.resize(sources.size());
    s.firstJob.assign(sources.size(), 0);
    s.taken.assign(sources.size(), 0);
    std::vector<DeflatedFile>& files = s.files;
    std::vector<QByteArray>& names = s.names;
    // The files' bytes already in memory are stamped with the time of this call, as the files
    // just written are.
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));

    // First each file by itself, on whichever core takes it: nearly all are a pair's picture,
    // small or empty, looked at, read and compressed at once. Those above a block are only
    // looked at here.
    onEveryCore(
        files.size(), level,
        [&](std::size_t i, Compressor& compressor, std::vector<unsigned char>& buffer) {
            const FileToDeflate& source = sources[i];
            DeflatedFile& file = files[i];
            const unsigned char* bytes = buffer.data();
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
            if (!source.writeTo.isEmpty()) {
                platform::writeWholeFile(source.writeTo, *source.contents);
            }
            if (file.size > kBlock) {
                return;
            }
            if (source.contents == nullptr) {
                buffer.resize(kWindow + kBlock);
                bytes = buffer.data();
                readFile(source.path, names[i], buffer.data(), file.size, 0);
            }
            file.pieces.resize(1);
            compressor.block(bytes, 0, file.size, true, file.pieces[0]);
            file.crc = static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(file.size)));
            file.compressedSize = file.pieces[0].size();
        });

    // Then the blocks of the larger files, made ahead of the caller by helpers.
    s.before.push_back(0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DeflatedFile& file = files[i];
        if (file.size <= kBlock) {
            continue;
        }
        s.firstJob[i] = s.jobs.size();
        const std::uint64_t blocks = (file.size + kBlock - 1) / kBlock;
        for (std::uint64_t b = 0; b < blocks; ++b) {
            const std::uint64_t offset = b * kBlock;
            s.jobs.push_back(Job{i, offset, std::min(kBlock, file.size - offset), b + 1 == blocks});
            s.before.push_back(s.before.back() + s.jobs.back().length);
        }
    }
    if (s.jobs.empty()) {
        return;
    }
    s.pieces.resize(s.jobs.size());
    s.made.assign(s.jobs.size(), 0);
    s.helpers.emplace([&s] { s.help(); }, platform::workerThreads());
}

DeflateStreams::~DeflateStreams() {
    state_->stop();
}

std::uint64_t DeflateStreams::size(std::size_t file) const {
    return state_->files[file].size;
}

std::int64_t DeflateStreams::mtime(std::size_t file) const {
    return state_->files[file].mtime;
}

std::uint32_t DeflateStreams::crc(std::size_t file) const {
    return state_->files[file].crc;
}

std::uint64_t DeflateStreams::compressedSize(std::size_t file) const {
    return state_->files[file].compressedSize;
}

bool DeflateStreams::complete(std::size_t file) const {
    const DeflatedFile& f = state_->files[file];
    return f.size <= kBlock || state_->taken[file] == (f.size + kBlock - 1) / kBlock;
}

bool DeflateStreams::nextPiece(std::size_t index, std::vector<unsigned char>& piece) {
    State& s = *state_;
    DeflatedFile& file = s.files[index];
    std::size_t& taken = s.taken[index];
    if (file.size <= kBlock) {
        if (taken == 1) {
            return false;
        }
        piece = std::move(file.pieces[0]);
        file.pieces.clear();
        taken = 1;
        return true;
    }
    if (complete(index)) {
        return false;
    }
    const std::size_t j = s.firstJob[index] + taken;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (s.failure) {
            std::rethrow_exception(s.failure);
        }
        if (s.made[j] != 0) {
            break;
        }
        if (s.next >= s.jobs.size() || (s.next != j && (s.next > j + 1 || !s.hasRoom()))) {
            // Its block is being made by a helper, and the helpers are further ahead than the
            // next block (many of them: this thread keeps writing), or there is no room.
            s.madeOne.wait(lock, [&] { return s.made[j] != 0 || s.failure; });
            continue;
        }
        // The block waited for, or the next while a helper makes that one: the caller's core
        // compresses too (with one other core, half the work).
        const std::size_t k = s.next++;
        lock.unlock();
        platform::throwIfCancelled(s.cancelled);
        if (!s.own) {
            s.own.emplace(s.level);
            s.ownBuffer.resize(kWindow + kBlock);
        }
        std::vector<unsigned char> made;
        s.compress(s.jobs[k], *s.own, s.ownBuffer.data(), made);
        lock.lock();
        s.pieces[k] = std::move(made);
        s.made[k] = 1;
    }
    piece = std::move(s.pieces[j]);
    s.pieces[j] = {};
    s.takenJobs = j + 1;
    lock.unlock();
    s.room.notify_all();
    const Job& job = s.jobs[j];
    file.crc = taken == 0 ? job.crc
                          : static_cast<std::uint32_t>(
                                crc32_combine(file.crc, job.crc, static_cast<z_off_t>(job.length)));
    file.compressedSize += piece.size();
    ++taken;
    return true;
}

std::vector<DeflatedFile> deflateFiles(const QStringList& paths, int level) {
    std::vector<FileToDeflate> sources;
    sources.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        sources.push_back({path, nullptr, {}});
    }
    return deflateFiles(sources, level);
}

std::vector<DeflatedFile> deflateFiles(const std::vector<FileToDeflate>& sources, int level) {
    DeflateStreams streams(sources, level);
    std::vector<DeflatedFile> files(sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        DeflatedFile& file = files[i];
        std::vector<unsigned char> piece;
        while (streams.nextPiece(i, piece)) {
            file.pieces.push_back(std::move(piece));
        }
        file.size = streams.size(i);
        file.compressedSize = streams.compressedSize(i);
        file.crc = streams.crc(i);
        file.mtime = streams.mtime(i);
    }
    return files;
}

}  // namespace lupora::archive
