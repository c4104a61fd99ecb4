#pragma once

#include "document/Document.h"

#include <QString>

namespace lupora::pictures {

// The files the picture reader takes, and the files the final picture is saved as, as file
// dialog filters ("Label|*.ext|Label|*.ext2;*.ext3"). The open filter starts with the two JPEG
// types the program always offered, then every picture it reads at once, then each other
// format. The save filter's types, in order, are those of saveFormatOfFilter: JPEG, PNG, WebP,
// WebP sans perte, TIFF.
QString openPictureFilter();
QString savePictureFilter();

// Whether the document has a picture that a save could write.
bool hasPicture(const document::Document& doc);

// "Ouvrir une image" once a file is chosen: reads it upright, and only with the new picture in
// hand starts a new document on it (pairs emptied, background and size replaced, entry reset).
// A file that cannot be read throws a PictureError and leaves the document exactly as it was.
// The file's metadata is remembered with the new background, for the saves of the final
// picture (see SourceMetadata.h).
void openPicture(document::Document& doc, const QString& path);

}  // namespace lupora::pictures
