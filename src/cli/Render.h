#pragma once

#include "cli/CommandLine.h"

#include <QString>

#include <functional>

namespace lupora::cli {

// Where the run's messages that do not stop it go, each a text on one line: `warn` for what
// the window would show in a box and go on (the bad pair lines of an archive), `tell` for each
// step done. Either may be empty: nothing is told.
struct Report {
    std::function<void(const QString&)> warn;
    std::function<void(const QString&)> tell;
};

// Carries out a request with the window's own commands: imports the archive or opens the photo,
// adds the pairs and their pictures, then writes the outputs, each staged beside its target so
// that no output replaces its target unless all of them were made; standard output gets its
// output only once every output is whole, before the files take their places. Throws a
// CommandLineError for what the line asks of inputs that do not have it (a pair that does not
// exist, the picture of a pair of the JSON not given), and anything else for a failed input or
// output. The boxes that the window would show without stopping go to the report's warnings:
// the bad pair lines of an archive, and a damaged photo, which --strict refuses instead.
void render(const RenderRequest& request, const Report& report);

// The work `render` would write, without writing anything: for a series, the work of its
// --pairs-from archive (or none) with the line's pairs, their pictures and styles and outline.
// Throws as `render` does.
document::Work requestedWork(const RenderRequest& request, const Report& report);

}  // namespace lupora::cli
