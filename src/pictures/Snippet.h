#pragma once

#include "document/Document.h"
#include "render/Composition.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace lupora::pictures {

// A snippet for a document written by hand: the photo included by its file name, the callouts
// drawn over it in the photo's coordinates (one unit per photo pixel), as wide as the text
// around it.
//   Tikz   a tikzpicture for LaTeX (pdflatex, the tikz package, which loads graphicx): the
//          photo in a node, each lens the part of the same photo under its detail, enlarged and
//          clipped to the lens's shape, the outlines and connectors as the smooth rendering
//          draws them
//   Typst  the photo as an image with the shapes and lines placed over it
// Neither shows a lens's picture of its own, nor lets the transparent colour show through; where
// a detail reaches past the photo's edges, its lens shows only the part over the photo.
enum class SnippetKind { Tikz, Typst };

// The kind a file name asks for by its extension, whatever its case: .tex, .typ.
std::optional<SnippetKind> snippetKindOfName(const QString& path);

// The photo as a snippet includes it.
struct SnippetPhoto {
    QString name;  // as the snippet writes it
    int storedWidth = 0;
    int storedHeight = 0;
    std::uint8_t orientation = 1;  // how the stored pixels are turned upright, as EXIF numbers it
};

// The photo of the work as a snippet in `folder` names it (relative to that folder), or by its
// file name alone for an empty `folder`. Throws a PictureError with what to do when there is no
// photo file as the work shows it (a work imported from an archive, a photo changed since it
// was opened), the snippet's program cannot read its format, a lens shows a picture of its
// own, or LaTeX cannot read the name (spaces, #, %, letters outside ASCII ...).
SnippetPhoto snippetPhoto(const document::Work& work, SnippetKind kind, const QString& folder);

// The snippet's text (UTF-8).
QByteArray snippetText(const document::Work& work, SnippetKind kind, const SnippetPhoto& photo,
                       render::Connector connector);

// Writes the snippet at `path`, completely or not at all, the photo named relative to the
// snippet's folder. Throws a PictureError as snippetPhoto does, and when the file cannot be
// written.
void writeSnippet(const document::Work& work, SnippetKind kind, const QString& path,
                  render::Connector connector);

}  // namespace lupora::pictures
