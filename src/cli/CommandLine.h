#pragma once

#include "cli/StyleOptions.h"
#include "document/Document.h"
#include "pictures/SaveOptions.h"
#include "pictures/Snippet.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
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

// Pair `index` (counted as for PairPicture) is labelled with this text.
struct PairLabel {
    std::int32_t index = 0;
    QString text;
};

// Pair `index` (counted as for PairPicture) has its label at this place.
struct PairLabelPlace {
    std::int32_t index = 0;
    document::LabelPlace place = document::LabelPlace::Auto;
};

// How much the run tells on standard error besides its failures: --quiet leaves out the
// warnings, --verbose adds a line for each step done.
enum class Verbosity { Quiet, Normal, Verbose };

// A series (--out-dir, --sheet, --crops): the work the rest of the line makes, without its
// photo, applied to each photo as a single save would save it (cli/Series.h). The work comes
// from --pairs-from (the request's `archive`), or from the pairs of the line alone, placed on
// the first photo.
struct SeriesRequest {
    QStringList photos;          // named after the options, in their order
    QString photosFrom;          // a file listing more of them, one a line; "-": standard input
    QString outDir;              // the final pictures' folder; empty: none are kept
    int jobs = 0;                // photos at once; 0: one per core
    bool absolute = false;       // the same pixels on a photo of another size
    bool overwrite = false;      // two photos may give the same output, one of them kept
    QString sheet;               // the comparison sheet's file
    bool sheetByPhoto = false;   // a row per photo rather than per callout
    bool sheetOverview = false;  // a first row of the whole photos, scaled down
    QString crops;               // the folder of each callout's magnified view
};

// The work a command line asks for. Exactly one of `archive` and `photo` is set, and at least
// one of `save`, `exportTo`, `describe` and `snippet`. A file name "-" (kStandardStream) is
// standard input for `archive`, `photo`, `pairsJson` and a pair picture (one of them at most),
// and standard output for `save` and `exportTo` (one of them at most, and not with `describe`).
struct RenderRequest {
    QString archive;
    QString photo;
    // Callouts in the JSON of --describe, after those of the archive and before `pairs`.
    QString pairsJson;
    std::vector<document::Callout> pairs;  // each with a picture of its own, empty
    std::vector<PairPicture> pairPictures;
    // In the order given: a pair named twice takes the last.
    std::vector<PairShape> pairShapes;
    std::vector<PairSampling> pairSamplings;
    // Labels: every pair's kind first (--labels), then the texts and places given, then shown at
    // the details too.
    std::optional<document::LabelKind> labelKind;
    std::vector<PairLabel> pairLabels;
    std::vector<PairLabelPlace> pairLabelPlaces;
    bool labelsAtDetail = false;
    std::optional<int> penWidth;
    std::optional<platform::Colour> colour;
    // The pairs' own styles, the spotlight and the preset.
    StyleRequest style;
    QString save;
    // How the picture is saved; its format is always set, from --format or the name of --save.
    pictures::SaveOptions saveOptions;
    // The work carried inside the saved PNG (--embed-work), which --archive reads back.
    bool embedWork = false;
    QString exportTo;
    // The work, as it is once everything above is applied, in JSON on standard output.
    bool describe = false;
    Verbosity verbosity = Verbosity::Normal;
    QString snippet;
    // Set with `snippet`, from --snippet-format or the name of --snippet.
    std::optional<pictures::SnippetKind> snippetKind;
    // A photo that opens damaged (cut short, corrupt data) fails the run instead of a warning.
    bool strict = false;
    std::optional<SeriesRequest> series;
};

enum class Wanted { Render, Help, Version };

struct CommandLine {
    Wanted wanted = Wanted::Render;
    RenderRequest request;
};

// Reads the arguments that follow the program's name. Options come in any order, each value as
// the next argument or after "=" ("--pen 3", "--pen=3"); switches (--smooth, --strip-metadata,
// --strip-gps, --describe, --quiet, --verbose, --embed-work, --strict, --label-at-detail) take
// none. --help and
// --version win over everything else on the line; otherwise the first fault found throws a
// CommandLineError.
CommandLine parseCommandLine(const QStringList& arguments);

// A value of the form N=WHAT, N a pair's index from 0: the index and what follows "=". Any other
// form throws the CommandLineError that says so for `option`, `what` naming what follows.
std::pair<std::int32_t, QString> indexed(const QString& option, const QString& what,
                                         const QString& value);

QString helpText();
QString versionText();

// A message on one line: each run of line breaks (the boxes' carriage returns) is one space.
QString oneLine(const QString& text);

}  // namespace lupora::cli
