#pragma once

#include "document/Document.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// Presets: a callout's look (its shape, sampling and own style) and the work's spotlight kept
// under a name, in a text of "key=value" lines that the window keeps in its settings and that
// `lupora-render --preset-file` reads:
//
//     lupora-preset 1
//     name=Photo
//     shape=circle          circle, square, rounded or rect (with aspect=RATIO)
//     sampling=smooth       design, smooth or nearest
//     color=clWhite         a colour name of the list, #RRGGBB, or work (the work's colour)
//     pen=4                 1 to 100, or work (the work's pen width)
//     dash=solid            solid, dashed or dotted
//     halo=clBlack          a colour, or none
//     shadow=yes            yes or no
//     spotlight=40          0 to 100; without the line, the work's spotlight stays as it is
//     spotlight-blur=4      0 to 50 pixels; without the line, the work's blur stays as it is
//     label=number          none, number, letter, or keep (each callout's label as it is)
//     label-place=ne        auto, nw, ne, sw or se; without the line, each place stays
//     label-at-detail=yes   yes or no; without the line, each callout's choice stays
//
// The first line is the header; empty lines and lines starting with "#" are left out; every other
// line is one key of the table in StylePreset.cpp, given once. A callout key left out takes the
// value of a callout made by presses. Any other key, a value out of range or a damaged text
// refuses the whole preset.
namespace lupora::archive {

inline const QString kPresetHeader = QStringLiteral("lupora-preset 1");

// The largest preset text read.
inline constexpr qsizetype kMaxPresetBytes = 64 * 1024;

struct StylePreset {
    QString name;
    // What it gives each callout it is applied to; the circles and the picture are not used.
    document::Callout look{};
    std::optional<int> spotlight;
    std::optional<int> spotlightBlur;
    // The label's kind, place and showing at the detail; none: each callout's stays.
    std::optional<document::LabelKind> labelKind;
    std::optional<document::LabelPlace> labelPlace;
    std::optional<bool> labelAtDetail;
    bool operator==(const StylePreset&) const = default;
};

// The preset's text, the header first, each line without its line break.
QStringList presetLines(const StylePreset& preset);
QString presetText(const StylePreset& preset);

// The preset of a text, or the French reason it is refused. Never throws but for lack of memory.
std::variant<StylePreset, QString> readPreset(QByteArrayView bytes);

// The same on a file's bytes; a file that cannot be read or is larger than kMaxPresetBytes is
// refused the same way.
std::variant<StylePreset, QString> readPresetFile(const QString& path);

// The presets that come with the program: "Schéma", "Photo", "Capture d'écran".
const std::vector<StylePreset>& builtInPresets();
// One of them by its name, exactly.
std::optional<StylePreset> builtInPreset(const QString& name);

// The callout with the preset's look: its shape, ratio, sampling and style, and its label's
// kind, place and showing at the detail where the preset has them; its circles, its picture and
// its label's own text stay.
void applyPreset(const StylePreset& preset, document::Callout& callout);
// Every callout of the work takes it, and the work its spotlight when it has one.
void applyPreset(const StylePreset& preset, document::Work& work);

}  // namespace lupora::archive
