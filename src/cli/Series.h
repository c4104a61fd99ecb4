#pragma once

#include "cli/CommandLine.h"
#include "cli/Render.h"

#include <QString>

#include <functional>

namespace lupora::cli {

// Where a series tells what it does, besides the report of a single run (the warnings of its
// work and its photos, its steps).
struct SeriesReport {
    Report report;
    // Each photo that failed, by its name, and the summary at the end.
    std::function<void(const QString&)> failed;
    std::function<void(const QString&)> summary;
    // The progress after each photo, on one line redrawn in place; empty for none.
    std::function<void(const QString&)> progress;
};

// Carries out a series request (RenderRequest::series): the work of the line applied to each
// photo, its final picture written in the output folder under the name a single save proposes,
// several photos at once; the comparison sheet and the crops once every photo is done. Checks
// everything it can before the first file is written: the photos' list, the work, outputs that
// would take the same name. A photo that fails is told by its name and the others go on.
// Returns whether every photo succeeded; throws for a failure that stops the series before it
// starts (a CommandLineError for what the line asks of inputs that lack it).
bool renderSeries(const RenderRequest& request, const SeriesReport& report);

}  // namespace lupora::cli
