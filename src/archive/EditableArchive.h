#pragma once

#include "document/Document.h"
#include "platform/Colour.h"
#include "platform/Files.h"

#include <QString>

#include <functional>
#include <vector>

namespace lupora::platform {
class Dialogs;
struct FileDialog;
}  // namespace lupora::platform

namespace lupora::archive {

// The most pair lines an import takes; far beyond any real picture, and still fast to read.
inline constexpr qsizetype kMaxPairLines = 1'000'000;

// The most messages about bad pair lines one import shows one by one. An archive with more
// bad lines than anyone could click through must not hold the user: the lines after these are
// counted and told in one last message.
inline constexpr int kMaxPairLineMessages = 20;

// The pen width range of the window's field; an imported width is brought into it.
inline constexpr int kMinPenWidth = 1;
inline constexpr int kMaxPenWidth = 100;

// The settings an archive carries besides the document.
struct OutlineSettings {
    int penWidth = kMinPenWidth;                // within kMinPenWidth..kMaxPenWidth
    platform::TColor colour = platform::clRed;  // kept exactly, named or not
};

// Everything an import brings, read and checked before the document is touched.
struct EditableState {
    document::Bitmap background;
    std::vector<document::lupora> pairs;  // each with a picture of its own
    OutlineSettings settings;
};

// Fills the (emptied) scratch folder: "fond.bmp", "cercles.txt", images/N.bmp for every pair
// and "params.txt".
void writeScratch(const document::Document& doc, const OutlineSettings& settings,
                  const QString& folder);

// Reads the scratch folder back. `files` holds the relative paths that are there. Malformed pair
// lines are reported one by one through `dialogs` (kMaxPairLineMessages at most, then one
// message that counts the other bad lines) and still add a pair; any other fault fails.
EditableState readScratch(const QString& folder, const QSet<QString>& files,
                          platform::Dialogs& dialogs);

// The export command: writes the scratch folder and the archive's first copy, then asks for a
// name with `saveDialog` and copies the archive there without ever leaving a half-written file.
// Says "Exporté !" or "Erreur à l'export !" + CR + the reason; a cancelled dialog says nothing.
// True when the archive was copied.
bool exportEditable(const document::Document& doc, int penWidth, platform::TColor colour,
                    platform::Dialogs& dialogs, platform::FileDialog& saveDialog,
                    const platform::ScratchPlace& place);

// Called once an import has replaced the document, before "Importé !": the window takes the
// pen width and colour into its fields, sizes the view and repaints it.
using ShowImported = std::function<void(const OutlineSettings&)>;

// The import command: asks for an archive with `openDialog`, extracts it into the emptied
// scratch folder and reads everything. Only when all of it is read and checked are the
// background, the pairs and the entry state of `doc` replaced and `show` called; then
// "Importé !". On any failure the document is untouched and "Erreur à l'import !" + CR + the
// reason is shown. A cancelled dialog changes nothing, not even the scratch folder. True when
// the document was replaced.
bool importEditable(document::Document& doc, platform::Dialogs& dialogs,
                    platform::FileDialog& openDialog, const platform::ScratchPlace& place,
                    const ShowImported& show);

}  // namespace lupora::archive
