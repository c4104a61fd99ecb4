#pragma once

#include "document/Document.h"

namespace lupora::testing {

// The work of `doc` drawn with `outline`: what a window whose controls show that outline saves.
inline document::Work withOutline(const document::Document& doc, const document::Outline& outline) {
    document::Work work = doc.work;
    work.outline = outline;
    return work;
}

}  // namespace lupora::testing
