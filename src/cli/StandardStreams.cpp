/*
 * Moves bytes between the process's standard streams and files, and turns read and write errors
 * into a Failure with a text for the user. Both output functions go through writeOut, which
 * returns the error and adds to a running count, so that outputFailed can say how far the output
 * got. HeldStandardError works apart from these: its constructor points the standard error
 * descriptor at a temporary file, and its destructor points it back, then hands on the lines
 * caught.
 */
#include "cli/StandardStreams.h"

#include "platform/ErrorTexts.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace lupora::cli {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void outputFailed(int error, qint64 written, qint64 total) {
    // EPIPE is returned only while SIGPIPE is ignored, blocked or handled; by default the signal
    // ends the process before this text can be made.
    if (error == EPIPE) {
        throw platform::Failure(
            QString::fromUtf8("La sortie standard a été fermée avant la fin : %1 octets écrits "
                              "sur %2.")
                .arg(written)
                .arg(total));
    }
    throw platform::Failure(QString::fromUtf8("Impossible d'écrire sur la sortie standard. %1")
                                .arg(platform::texts::systemError(error)));
}

// Writes the bytes to standard output, counting in `written` what went; 0, or the system's error.
int writeOut(QByteArrayView bytes, qint64& written) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        // One write may take fewer bytes than offered, as a pipe does. If 6 of 10 bytes go, at
        // becomes 6 and the next turn offers the last 4.
        const ssize_t n =
            ::write(STDOUT_FILENO, bytes.data() + at, static_cast<std::size_t>(bytes.size() - at));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        at += n;
        written += n;
    }
    return 0;
}

}  // namespace

void saveStandardInput(const QString& path) {
    // O_EXCL and O_NOFOLLOW refuse a file or a link already at the path, and mode 0600 keeps the
    // copy to its owner.
    const platform::UniqueFd out(::open(QFile::encodeName(path).constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                        0600));
    if (out.get() < 0) {
        const int error = errno;
        throw platform::Failure(platform::texts::cannotCreateFile(
            QDir::toNativeSeparators(path), platform::texts::systemError(error)));
    }
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n == 0) {
            return;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            throw platform::Failure(QString::fromUtf8("Impossible de lire l'entrée standard. %1")
                                        .arg(platform::texts::systemError(error)));
        }
        if (!platform::writeAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
            const int error = errno;
            throw platform::Failure(platform::texts::cannotWriteFile(
                QDir::toNativeSeparators(path), platform::texts::systemError(error)));
        }
    }
}

void writeStandardOutput(QByteArrayView bytes) {
    qint64 written = 0;
    if (const int error = writeOut(bytes, written)) {
        outputFailed(error, written, bytes.size());
    }
}

void writeFileToStandardOutput(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::Failure(
            platform::texts::cannotOpenFile(QDir::toNativeSeparators(path), file.errorString()));
    }
    const qint64 total = file.size();
    qint64 written = 0;
    while (written < total) {
        const QByteArray chunk = file.read(static_cast<qint64>(kChunk));
        // An empty chunk before the total means a read error or a file that became shorter;
        // without this stop the loop would never end.
        if (chunk.isEmpty()) {
            throw platform::Failure(platform::texts::cannotOpenFile(QDir::toNativeSeparators(path),
                                                                    file.errorString()));
        }
        if (const int error = writeOut(chunk, written)) {
            outputFailed(error, written, total);
        }
    }
}

HeldStandardError::HeldStandardError(std::function<void(const QString&)> tell)
    : tell_(std::move(tell)) {
    // Sends out what was buffered before the hold, which would otherwise land in the temporary
    // file.
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (held_ == nullptr) {
        return;
    }
    original_ = ::dup(STDERR_FILENO);
    if (original_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
        // Undoes the half-made hold: a null held_ tells the destructor that there is nothing to
        // restore.
        if (original_ >= 0) {
            ::close(original_);
            original_ = -1;
        }
        std::fclose(held_);
        held_ = nullptr;
    }
}

HeldStandardError::~HeldStandardError() {
    if (held_ == nullptr) {
        return;
    }
    // Flushed while the descriptor still points at the temporary file, so that buffered text is
    // caught too. Standard error is restored before tell_ runs, so tell_ may write to it.
    std::fflush(stderr);
    ::dup2(original_, STDERR_FILENO);
    ::close(original_);
    QFile file;
    if (tell_ && file.open(held_, QIODevice::ReadOnly)) {
        // The libraries' writes left the shared file offset at the end. At most 64 KiB is then
        // read back, and anything beyond is dropped.
        file.seek(0);
        const QByteArray text = file.read(qint64{64} << 10);
        for (const QByteArray& line : text.split('\n')) {
            if (!line.trimmed().isEmpty()) {
                tell_(QString::fromLocal8Bit(line));
            }
        }
        file.close();
    }
    std::fclose(held_);
}

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace lupora::cli
