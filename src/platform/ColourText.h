#pragma once

#include "platform/Colour.h"

#include <QString>

namespace lupora::platform {

// The colour's name ("clRed"), or for a value without one "$" and its 8 hexadecimal digits in
// capitals ("$00123456"), which parseColour reads back to the same value.
QString colourText(Colour colour);

// A colour name in any case ("CLRED"), else the 32-bit pattern of an integer as parseInteger reads
// it ("255", "$000000FF", "-1"). Anything else fails with the integer conversion's text.
Colour parseColour(const QString& text);

}  // namespace lupora::platform
