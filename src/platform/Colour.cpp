/*
 * Converts between colour names, stored colour values and the pixels painted for them. A stored
 * value is either a plain colour or, with 0xFF in its top byte, an index into the desktop scheme.
 * One constant table serves the name lookups in both directions and the lists of names. Resolving
 * a value to a pixel tries the application's palette first for a scheme index, then the fixed
 * classic scheme; other values are converted directly. Nothing here is mutable, and the palette is
 * read afresh on each resolve, so results follow palette changes.
 */
#include "platform/Colour.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace lupora::platform {
namespace {

// Builds the stored form of a scheme index, which resolveColour takes apart again: sys(15) is
// 0xFF00000F. The index must fit in the low byte, as that is all resolveColour reads back.
constexpr Colour sys(int index) {
    return 0xFF000000u | static_cast<Colour>(index);
}

// The order matters: 20 plain colours, then 30 scheme colours, then clNone and clDefault, which
// colourListEntries cuts off by position. A new entry belongs before those two, with the array
// size and the count there raised to match.
constexpr std::array<NamedColour, 52> kNamedColours{{
    {"clBlack", rgbToColour(0, 0, 0)},
    {"clMaroon", rgbToColour(128, 0, 0)},
    {"clGreen", rgbToColour(0, 128, 0)},
    {"clOlive", rgbToColour(128, 128, 0)},
    {"clNavy", rgbToColour(0, 0, 128)},
    {"clPurple", rgbToColour(128, 0, 128)},
    {"clTeal", rgbToColour(0, 128, 128)},
    {"clGray", rgbToColour(128, 128, 128)},
    {"clSilver", rgbToColour(192, 192, 192)},
    {"clRed", rgbToColour(255, 0, 0)},
    {"clLime", rgbToColour(0, 255, 0)},
    {"clYellow", rgbToColour(255, 255, 0)},
    {"clBlue", rgbToColour(0, 0, 255)},
    {"clFuchsia", rgbToColour(255, 0, 255)},
    {"clAqua", rgbToColour(0, 255, 255)},
    {"clWhite", rgbToColour(255, 255, 255)},
    {"clMoneyGreen", rgbToColour(192, 220, 192)},
    {"clSkyBlue", rgbToColour(166, 202, 240)},
    {"clCream", rgbToColour(255, 251, 240)},
    {"clMedGray", rgbToColour(160, 160, 164)},
    {"clActiveBorder", sys(10)},
    {"clActiveCaption", sys(2)},
    {"clAppWorkSpace", sys(12)},
    {"clBackground", sys(1)},
    {"clBtnFace", sys(15)},
    {"clBtnHighlight", sys(20)},
    {"clBtnShadow", sys(16)},
    {"clBtnText", sys(18)},
    {"clCaptionText", sys(9)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clGrayText", sys(17)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clHotLight", sys(26)},
    {"clInactiveBorder", sys(11)},
    {"clInactiveCaption", sys(3)},
    {"clInactiveCaptionText", sys(19)},
    {"clInfoBk", sys(24)},
    {"clInfoText", sys(23)},
    {"clMenu", sys(4)},
    {"clMenuBar", sys(30)},
    {"clMenuHighlight", sys(29)},
    {"clMenuText", sys(7)},
    {"clScrollBar", sys(0)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clWindowText", sys(8)},
    {"clNone", clNone},
    {"clDefault", clDefault},
}};

// The classic desktop scheme, by index; index 25 has no colour of its own.
constexpr std::array<QRgb, 31> kClassicScheme{{
    qRgb(212, 208, 200),  // 0 scroll bar
    qRgb(58, 110, 165),   // 1 desktop background
    qRgb(10, 36, 106),    // 2 active caption
    qRgb(128, 128, 128),  // 3 inactive caption
    qRgb(212, 208, 200),  // 4 menu
    qRgb(255, 255, 255),  // 5 window
    qRgb(0, 0, 0),        // 6 window frame
    qRgb(0, 0, 0),        // 7 menu text
    qRgb(0, 0, 0),        // 8 window text
    qRgb(255, 255, 255),  // 9 caption text
    qRgb(212, 208, 200),  // 10 active border
    qRgb(212, 208, 200),  // 11 inactive border
    qRgb(128, 128, 128),  // 12 application workspace
    qRgb(10, 36, 106),    // 13 highlight
    qRgb(255, 255, 255),  // 14 highlight text
    qRgb(212, 208, 200),  // 15 button face
    qRgb(128, 128, 128),  // 16 button shadow
    qRgb(128, 128, 128),  // 17 grey text
    qRgb(0, 0, 0),        // 18 button text
    qRgb(212, 208, 200),  // 19 inactive caption text
    qRgb(255, 255, 255),  // 20 button highlight
    qRgb(64, 64, 64),     // 21 3D dark shadow
    qRgb(212, 208, 200),  // 22 3D light
    qRgb(0, 0, 0),        // 23 tooltip text
    qRgb(255, 255, 225),  // 24 tooltip background
    qRgb(0, 0, 0),        // 25 (unused)
    qRgb(0, 0, 128),      // 26 hot-tracked item
    qRgb(166, 202, 240),  // 27 active caption gradient
    qRgb(192, 192, 192),  // 28 inactive caption gradient
    qRgb(49, 106, 197),   // 29 menu highlight
    qRgb(212, 208, 200),  // 30 menu bar
}};

// Ties a scheme index to a palette entry. The group is kept per entry because grey text (17) is
// the Text role of the Disabled group, while the others here come from Active.
struct RoleOfIndex {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Scheme indices that have a true counterpart among the palette roles.
constexpr std::array<RoleOfIndex, 14> kPaletteRoles{{
    {5, QPalette::Active, QPalette::Base},
    {8, QPalette::Active, QPalette::WindowText},
    {13, QPalette::Active, QPalette::Highlight},
    {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},
    {16, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},
    {18, QPalette::Active, QPalette::ButtonText},
    {20, QPalette::Active, QPalette::Light},
    {21, QPalette::Active, QPalette::Shadow},
    {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},
    {24, QPalette::Active, QPalette::ToolTipBase},
    {26, QPalette::Active, QPalette::Link},
}};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const NamedColour> namedColours() {
    return kNamedColours;
}

std::span<const NamedColour> colourListEntries() {
    // 50 is the table's 52 entries less the last two, clNone and clDefault.
    return std::span<const NamedColour>(kNamedColours).first(50);
}

// Matches the stored value, not the look: 0xFF000005 gives clWindow, even where it resolves to the
// same white as clWhite.
std::optional<QString> colourName(Colour colour) {
    for (const NamedColour& entry : kNamedColours) {
        if (entry.value == colour) {
            return QString::fromLatin1(entry.name);
        }
    }
    return std::nullopt;
}

// Ignores case but needs the whole name with its prefix: "clbtnface" gives 0xFF00000F, "BtnFace"
// gives nothing.
std::optional<Colour> colourFromName(const QString& name) {
    for (const NamedColour& entry : kNamedColours) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            return entry.value;
        }
    }
    return std::nullopt;
}

QRgb classicSchemeColour(int index) {
    // Tested while still signed, since a negative index would become a huge one in the cast below.
    // Out-of-range indices give black, as the unused index 25 does.
    if (index < 0 || index >= static_cast<int>(kClassicScheme.size())) {
        return qRgb(0, 0, 0);
    }
    return kClassicScheme[static_cast<std::size_t>(index)];
}

QRgb resolveColour(Colour colour) {
    if ((colour >> 24) == 0xFF) {
        // Bits 8 to 23 are ignored, so the index is 0 to 255; classicSchemeColour turns those
        // above 30 into black.
        const int index = static_cast<int>(colour & 0xFF);
        // The palette belongs to the GUI application object. Without one, or with only a core
        // application, the cast gives null and the classic scheme answers: 0xFF00000D becomes (10,
        // 36, 106) instead of the palette's highlight.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            for (const RoleOfIndex& entry : kPaletteRoles) {
                if (entry.index == index) {
                    const QColor c = QGuiApplication::palette().color(entry.group, entry.role);
                    // Rebuilt from the three channels, so the pixel is opaque whatever alpha the
                    // palette colour has.
                    return qRgb(c.red(), c.green(), c.blue());
                }
            }
        }
        // Also reached with a GUI application, for indices that have no palette role, such as 2,
        // the active caption.
        return classicSchemeColour(index);
    }
    return plainColourPixel(colour);
}

}  // namespace lupora::platform
