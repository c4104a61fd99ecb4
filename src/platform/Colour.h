#pragma once

#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace lupora::platform {

// A colour as the program stores and exchanges it: red in the low byte, then green, then blue.
// A high byte of 0xFF marks a system colour whose low byte indexes the desktop colour scheme.
using Colour = std::uint32_t;

struct NamedColour {
    const char* name;
    Colour value;
};

constexpr Colour clBlack = 0x00000000;
constexpr Colour clRed = 0x000000FF;
constexpr Colour clYellow = 0x0000FFFF;
constexpr Colour clWhite = 0x00FFFFFF;
constexpr Colour clNone = 0x1FFFFFFF;
constexpr Colour clDefault = 0x20000000;
constexpr Colour clScrollBar = 0xFF000000;
constexpr Colour clBtnFace = 0xFF00000F;

constexpr Colour rgbToColour(int r, int g, int b) {
    return static_cast<Colour>(r & 0xFF) | (static_cast<Colour>(g & 0xFF) << 8) |
           (static_cast<Colour>(b & 0xFF) << 16);
}

// All 52 named colours: the 50 that the colour list offers, in its order, then clNone and
// clDefault, which have names but are not offered.
std::span<const NamedColour> namedColours();

// The 50 colours of the colour list, in the order the list shows them.
std::span<const NamedColour> colourListEntries();

// The name of a colour, if it has one ("clRed" for 0x000000FF).
std::optional<QString> colourName(Colour colour);

// The colour a name stands for, compared without regard to case ("CLred" is clRed).
std::optional<Colour> colourFromName(const QString& name);

// The opaque pixel a colour draws as. A system colour resolves through the running
// application's palette where a palette role matches its scheme index, and otherwise (or with
// no application object) to the classic desktop default of that index. Any other high byte
// (clNone, clDefault, arbitrary values read from an archive) draws as its low three bytes.
QRgb resolveColour(Colour colour);

// The classic desktop default of a scheme index (0 to 30); black for an unknown index.
QRgb classicSchemeColour(int index);

// The opaque pixel of a colour that is not a system colour: its low three bytes. Unlike
// resolveColour it needs no palette, so a fixed colour's pixel is known when compiling.
constexpr QRgb plainColourPixel(Colour colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace lupora::platform
