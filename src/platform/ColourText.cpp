/*
 * Turns colours into text and back, trying the table of names before falling back to numbers.
 */
#include "platform/ColourText.h"

#include "platform/Strings.h"

namespace lupora::platform {

QString colourText(Colour colour) {
    if (std::optional<QString> name = colourName(colour)) {
        return *name;
    }
    // toUpper matters for the hexadecimal letters: 0x00ABCDEF gives "$00ABCDEF".
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

Colour parseColour(const QString& text) {
    if (const std::optional<Colour> named = colourFromName(text)) {
        return *named;
    }
    return static_cast<Colour>(parseInteger(text));
}

}  // namespace lupora::platform
