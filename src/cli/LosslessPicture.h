#pragma once

#include "cli/CommandLine.h"
#include "document/Document.h"
#include "render/Composition.h"

#include <QString>

namespace lupora::cli {

// Writes the final picture, the very pixels the JPEG save encodes, as PNG or 24-bit BMP at
// `path`, completely or not at all. With no picture open it fails as the window's save refuses.
void writeLosslessPicture(const document::Document& doc, const render::OutlineStyle& style,
                          PictureFormat format, const QString& path);

}  // namespace lupora::cli
