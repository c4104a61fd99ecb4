#pragma once

#include <QByteArrayView>
#include <QString>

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

// Whether standard input, or standard output, is a terminal.
bool standardInputIsTerminal();
bool standardOutputIsTerminal();

}  // namespace lupora::cli
