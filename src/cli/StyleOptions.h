#pragma once

#include "archive/StylePreset.h"
#include "document/Document.h"
#include "platform/Colour.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The command line's options of the callouts' own styles, the spotlight and the presets.
namespace lupora::cli {

// One pair's own choice, as given: pair `index` (counted from 0), and the option that gave it.
struct PairStyleChoice {
    std::int32_t index = 0;
    const char* option = "";
    // Sets the choice on the callout.
    std::function<void(document::CalloutStyle&)> apply;
};

struct StyleRequest {
    // --preset NAME (one of the program's) or --preset-file FILE: every pair takes it first.
    std::optional<archive::StylePreset> preset;
    QString presetFile;
    // --pair-color, --pair-pen, --dash, --halo, --shadow, in the order given.
    std::vector<PairStyleChoice> pairs;
    std::optional<int> spotlight;
    std::optional<int> spotlightBlur;
};

// Whether `name` is one of these options (each takes a value).
bool isStyleOption(const QString& name);

// Reads them: `valuesOf(name)` gives the values of an option in the order given, `single(name)`
// the value of one given at most once (empty when absent). A bad value throws the
// CommandLineError that says why.
StyleRequest styleRequestFrom(const std::function<QStringList(const QString&)>& valuesOf,
                              const std::function<QString(const QString&)>& single);

// The pair indices the choices name, with their options, for the check that the pairs exist.
std::vector<std::pair<const char*, std::int32_t>> styleIndices(const StyleRequest& request);

// Applies them to the work, whose pairs exist: the preset (its file read now; a file that
// cannot be read or is no preset fails), then each pair's choices, then the spotlight.
void applyStyleRequest(const StyleRequest& request, document::Work& work);

// The lines of --help that tell them.
QString styleHelpText();

}  // namespace lupora::cli
