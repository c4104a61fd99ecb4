#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <functional>

namespace lupora::cli {

// The file name that stands for standard input (an input option) or standard output (an output
// option).
inline const QString kStandardStream = QStringLiteral("-");

inline bool isStandardStream(const QString& name) {
    return name == kStandardStream;
}

// Copies the whole of standard input into a new file at `path`. Fails with a Failure when it
// cannot be read or the file cannot be written.
void saveStandardInput(const QString& path);

// Writes the bytes to standard output, all of them or a Failure: a reader that closed the pipe
// early is told as such, with how much it took.
void writeStandardOutput(QByteArrayView bytes);

// writeStandardOutput of a whole file.
void writeFileToStandardOutput(const QString& path);

// While it lives, what the libraries write on standard error by themselves (libpng's "libpng
// error: Read Error" on a PNG cut short) is held back, since the run's own message says it in
// French, on a line that names the program; at its end each line held goes to `tell`, which may
// be empty. Standard error stays as it is when it cannot be held.
class HeldStandardError {
  public:
    explicit HeldStandardError(std::function<void(const QString&)> tell);
    ~HeldStandardError();
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

  private:
    std::function<void(const QString&)> tell_;
    std::FILE* held_ = nullptr;
    int original_ = -1;
};

// Whether standard input, or standard output, is a terminal.
bool standardInputIsTerminal();
bool standardOutputIsTerminal();

}  // namespace lupora::cli
