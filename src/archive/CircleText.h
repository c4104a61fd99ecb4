#pragma once

#include "document/Document.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace lupora::archive {

// Cuts `text` at every `delimiter` into `fields` (emptied first). Fields keep all their
// characters, spaces included; empty fields stay, a delimiter at the very end adds an empty
// last field, and an empty `text` gives no field. A field that begins with a double quote runs to
// the closing quote, quotes removed and a doubled quote read as one; what follows the closing
// quote up to the next delimiter makes a field of its own.
void splitFields(QChar delimiter, const QString& text, QStringList& fields);

// "radius/x/y" in plain decimal ("12/340/256", "0/-3/7").
QString circleText(const document::Circle& c);

// The small circle's text, "|", the big circle's text. The pair's picture has no place here.
QString calloutText(const document::Callout& pair);

// Reads "radius/x/y" into `c`; fields after the third are ignored. On a missing or non-integer
// field, adds the reason to `faults`, leaves `c` as it was and returns false. Never throws.
bool readCircleText(const QString& text, document::Circle& c, QStringList& faults);

// Reads "small|big" into the circles of `pair` (its picture is left alone); fields after the
// second are ignored. A circle text that fails adds its reason to `faults` (readCircleText) and
// the pair is still filled: a failed small circle reads as the zero circle, a failed big one
// repeats the small circle. A line without a second field adds the small circle's reason if it
// has one, then the missing field's, and leaves `pair` as it was (false). Never throws. A line
// read without fault adds nothing.
bool readCalloutText(const QString& text, document::Callout& pair, QStringList& faults);

}  // namespace lupora::archive
