#pragma once

// What the fuzz targets share: a Qt application object, a work folder for the run, and a way to
// stop on a broken promise.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace lupora::fuzz {

// Starts the application object once, as the program has one when it reads files. Every
// target gets it from LLVMFuzzerInitialize, defined with these helpers.
void startQt();

// A folder made for the whole run and removed at exit.
QString workFolder();

// Writes the input's bytes to `name` in the work folder and returns the file's path.
QString writeInput(const QString& name, const std::uint8_t* data, std::size_t size);

// Stops the run with a message: libFuzzer keeps the input as a finding.
[[noreturn]] void broken(const char* what);

}  // namespace lupora::fuzz
