#pragma once

#include "document/Document.h"
#include "pictures/SaveOptions.h"

#include <QByteArray>
#include <QIODevice>

namespace lupora::pictures {

// The final picture as a document (SVG or PDF) that stays sharp and editable: the photo embedded
// once (a JPEG photo's own compressed pixels when its file is unchanged and every reader decodes
// it alike, lossless otherwise), each lens's pixels as a picture of their own clipped to the
// lens's shape, and the outlines and connectors as paths of the outline's colour, in the photo's
// coordinates: one unit is one photo pixel, pixel (x, y) the unit square from (x, y) to
// (x + 1, y + 1). The page's physical size follows the photo's resolution when its metadata give
// one; otherwise an SVG is one CSS pixel and a PDF one point per photo pixel.
//
// Rendered back at the photo's size, the document shows the final picture of the smooth
// rendering (options.render's connector, always smooth: the lines are drawn by the document's
// reader, anti-aliased), differing only along the anti-aliased edges. Nothing of the photo's
// metadata is written but its colour profile inside a JPEG carried as it is.
//
// Throws a PictureError for a work without a picture and when memory is short for a picture.
void writeVectorPicture(const document::Work& work, SaveFormat format, const SaveOptions& options,
                        QIODevice& out);

// The SVG document of the final picture, as writeVectorPicture writes it.
QByteArray finalPictureSvg(const document::Work& work, const SaveOptions& options = {});

}  // namespace lupora::pictures
