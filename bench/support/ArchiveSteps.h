#pragma once

#include "document/Document.h"
#include "platform/Files.h"

#include <QString>

#include <optional>

namespace lupora::bench {

// "Exporter un fichier modifiable" as the window runs it once the name is chosen: the archive
// written through the scratch folder, then its first copy copied to `archive`. The French
// message the window would show on failure, or none.
std::optional<QString> exportAsWindow(const document::Work& work,
                                      const platform::ScratchPlace& place, const QString& archive);

// "Importer un fichier modifiable" as the window runs it once the file is chosen, into a window
// holding no picture: the archive read, its bad lines told, then the work adopted by `doc`. The
// messages the window would show on failure, or none.
std::optional<QString> importAsWindow(const QString& archive, const platform::ScratchPlace& place,
                                      document::Document& doc);

}  // namespace lupora::bench
