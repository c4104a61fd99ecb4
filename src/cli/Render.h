#pragma once

#include "cli/CommandLine.h"

#include <QString>

#include <functional>

namespace lupora::cli {

// Where the messages that do not stop the work go (the bad pair lines of an archive).
using Warn = std::function<void(const QString&)>;

// Carries out a request with the window's own commands: imports the archive or opens the photo,
// adds the pairs and their pictures, then writes the outputs, each staged beside its target so
// that no output replaces its target unless all of them were made. Throws a CommandLineError
// for a pair picture given to a pair that does not exist, and anything else for a failed input
// or output. The boxes that the window would show without stopping go to `warn`: the bad pair
// lines of an archive, and a damaged photo, which --strict refuses instead.
void render(const RenderRequest& request, const Warn& warn);

}  // namespace lupora::cli
