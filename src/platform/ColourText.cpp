/*
 * Converts colours to text and back, trying the name table first in both directions and falling
 * back to digits only for what it does not hold.
 */
#include "platform/ColourText.h"

#include "platform/Strings.h"

namespace lupora::platform {

QString ColorToString(TColor colour) {
    if (std::optional<QString> name = colourName(colour)) {
        return *name;
    }
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& text) {
    if (const std::optional<TColor> named = colourFromName(text)) {
        return *named;
    }
    // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF.
    return static_cast<TColor>(StrToInt(text));
}

}  // namespace lupora::platform
