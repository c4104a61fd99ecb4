#pragma once

#include <QString>

namespace lupora::pictures {

// A path as the user knows it, for messages.
QString displayPath(const QString& path);

// Throws a PictureError unless `path` names an existing regular file (or a link to one): a
// folder, a pipe or a device chosen in the dialog is refused before anything tries to read it.
void requireRegularFile(const QString& path);

}  // namespace lupora::pictures
