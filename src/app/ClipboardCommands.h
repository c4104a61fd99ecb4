#pragma once

#include "document/Document.h"
#include "render/Composition.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace lupora::app {

class FileCommands;
class WindowDialogs;
struct PictureOptions;

// The most pixels of a final picture put on the clipboard: 200 million, the largest sensors of
// cameras and telephones sold, so that any one photo copies. The clipboard keeps the picture at
// 4 bytes a pixel in this program (800 MB at the limit) and its PNG beside it, and every program
// that pastes it decodes a copy of its own; a stitched panorama beyond that is saved as a file.
inline constexpr std::int64_t kMaxClipboardPixels = 200'000'000;

// Ctrl+C, Ctrl+Maj+C and Ctrl+V: the final picture onto the clipboard, and a picture or a file
// from it. The picture is composed and encoded as file work is, with its progress box; what is
// pasted goes through the commands' own roads (the picture reader, the import).
class ClipboardCommands {
  public:
    ClipboardCommands(document::Document& doc, WindowDialogs& dialogs, FileCommands& commands,
                      const PictureOptions& options);

    // The final picture at full resolution, as the save would draw it: as PNG ("image/png") and
    // as the picture type of the platform (what other programs paste).
    void copyFinalPicture();
    // The same, with the picture's SVG text beside it for programs that take vector drawings.
    void copyFinalPictureWithSvg();

    // A local file copied in a file manager is opened as if dropped: a ".lup" imported, a
    // picture opened (a PNG with its work as that work). Otherwise the clipboard's picture is
    // the new background, one step. A work with callouts is asked about first; a clipboard with
    // nothing of the sort is told.
    void paste();

    // The most pixels copied; a test lowers it to meet the limit with a small picture.
    std::int64_t maxPixels = kMaxClipboardPixels;

  private:
    void copy(bool withSvg);
    bool mayReplaceWork();

    document::Document& doc_;
    WindowDialogs& dialogs_;
    FileCommands& commands_;
    const PictureOptions& options_;
};

// The SVG text of the final picture that Ctrl+Maj+C puts beside the picture, as "image/svg+xml"
// and as plain text (pictures::finalPictureSvg); made with the picture, away from the window's
// thread.
QByteArray finalPictureSvg(const document::Work& work, const render::RenderOptions& render);

}  // namespace lupora::app
