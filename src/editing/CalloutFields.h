#pragma once

#include "document/Document.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace lupora::editing {

// The numbers of a callout that can be typed: the centre and radius of the detail and of the
// lens, the magnification and a rectangle's ratio of width to height. A radius is, for the
// square shapes, the half side, and for a rectangle the half width.
enum class Field {
    DetailX,
    DetailY,
    DetailRadius,
    LensX,
    LensY,
    LensRadius,
    Magnification,
    Aspect,
};

// The field's value as it is typed: integers for positions and radii, a French decimal for the
// ratios ("2,5"), with no more digits than it needs. The magnification of a callout whose
// detail has no radius is empty.
QString fieldText(const document::Callout& callout, Field field);

// A field typed: the callout with its new value, or why the text is refused, in a sentence
// that says what would be taken. Positions are centres on the picture; radii go from 1 to the
// picture's larger side; a magnification is 1 or more and sets the lens's radius to the
// detail's times it (rounded); a ratio goes from 0.01 to 100. A decimal takes a comma or a
// point. With `keepMagnification`, a typed radius resizes the other circle so that their ratio
// stays.
struct FieldChange {
    std::optional<document::Callout> callout;
    QString refusal;
};
FieldChange typeField(const document::Work& work, std::size_t index, Field field,
                      const QString& text, bool keepMagnification);

// Whether the detail of a callout reaches past the edge of a picture of that size: its lens
// then shows the picture's nearest edge pixels there.
bool detailReachesPastEdge(const document::Callout& callout, std::int64_t width,
                           std::int64_t height);

}  // namespace lupora::editing
