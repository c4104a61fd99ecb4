#pragma once

#include "document/Document.h"

#include <QString>

#include <memory>

namespace lupora::pictures {

// The files the picture reader takes, and the files the final picture is saved as, as file
// dialog filters ("Label|*.ext|Label|*.ext2;*.ext3"). The open filter starts with the two JPEG
// types the program always offered, then every picture it reads at once, then each other
// format. The save filter's types, in order, are those of saveFormatOfFilter: JPEG, PNG, WebP,
// WebP sans perte, TIFF, then the documents: SVG, PDF.
QString openPictureFilter();
QString savePictureFilter();
// The place of "Toutes les images" in the open filter, counted from 0.
constexpr int kAllPicturesFilter = 2;

// "Ouvrir une image" once a file is chosen: reads it upright with its metadata, and only with
// the new picture in hand starts a new work on it (callouts emptied, background and metadata
// replaced, entry restarted). A file that cannot be read throws a PictureError and leaves the
// document exactly as it was. A damaged JPEG opens with what could be read of it: the warning
// of readUpright is given back (empty for a whole file) for the caller to show.
QString openPicture(document::Document& doc, const QString& path);

// The size and time of change of a photo's file, taken before it is read.
struct PhotoFileState {
    qint64 size = 0;
    qint64 modified = 0;
    static PhotoFileState of(const QString& path);
};

// The metadata openPicture gives the work of the photo at `path`: what the file carries, where
// it is and, from `state`, what it was when it was read.
std::shared_ptr<const document::PhotoMetadata> photoMetadata(const QString& path,
                                                             const PhotoFileState& state);

}  // namespace lupora::pictures
