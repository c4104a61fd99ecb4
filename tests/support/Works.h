#pragma once

#include "document/Document.h"

namespace lupora::testing {

// The work of `doc` drawn with `outline`: what a window whose controls show that outline saves.
inline document::Work withOutline(const document::Document& doc, const document::Outline& outline) {
    document::Work work = doc.work;
    work.outline = outline;
    return work;
}

// Whether two callouts agree in every field but their circles and picture (which tests compare
// by pixels): their shape, ratio and sampling, and whatever is added beside them.
inline bool sameStyle(const document::Callout& a, const document::Callout& b) {
    document::Callout styleOfA = a;
    styleOfA.detail = b.detail;
    styleOfA.lens = b.lens;
    styleOfA.picture = b.picture;
    return styleOfA == b;
}

}  // namespace lupora::testing
