#pragma once

#include "document/Document.h"
#include "pictures/SaveOptions.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lupora::cli {

// A command line that cannot be carried out as written (exit status 2).
class CommandLineError : public platform::Failure {
  public:
    using platform::Failure::Failure;
};

// Pair `index` (counted from 0) takes its own picture from `file`.
struct PairPicture {
    std::int32_t index = 0;
    QString file;
};

// Pair `index` (counted as for PairPicture) takes this shape; `aspect` is 1 but for a rectangle.
struct PairShape {
    std::int32_t index = 0;
    document::Shape shape = document::Shape::Circle;
    double aspect = 1;
};

// Pair `index` (counted as for PairPicture) takes this sampling.
struct PairSampling {
    std::int32_t index = 0;
    document::Sampling sampling = document::Sampling::Design;
};

// The work a command line asks for. Exactly one of `archive` and `photo` is set, and at least
// one of `save` and `exportTo`.
struct RenderRequest {
    QString archive;
    QString photo;
    std::vector<document::Callout> pairs;  // each with a picture of its own, empty
    std::vector<PairPicture> pairPictures;
    // In the order given: a pair named twice takes the last.
    std::vector<PairShape> pairShapes;
    std::vector<PairSampling> pairSamplings;
    std::optional<int> penWidth;
    std::optional<platform::Colour> colour;
    QString save;
    // How the picture is saved; its format is always set, from --format or the name of --save.
    pictures::SaveOptions saveOptions;
    QString exportTo;
    // A photo that opens damaged (cut short, corrupt data) fails the run instead of a warning.
    bool strict = false;
};

enum class Wanted { Render, Help, Version };

struct CommandLine {
    Wanted wanted = Wanted::Render;
    RenderRequest request;
};

// Reads the arguments that follow the program's name. Options come in any order, each value as
// the next argument or after "=" ("--pen 3", "--pen=3"); switches (--smooth, --strip-metadata,
// --strip-gps, --strict) take none. --help and --version win over everything else on the line;
// otherwise the first fault found throws a CommandLineError.
CommandLine parseCommandLine(const QStringList& arguments);

QString helpText();
QString versionText();

// A message on one line: each run of line breaks (the boxes' carriage returns) is one space.
QString oneLine(const QString& text);

}  // namespace lupora::cli
