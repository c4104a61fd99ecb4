// A preset's text, as --preset-file and the window's settings bring it, by the bytes and by the
// file. A refusal says why; a preset taken has every value within its bounds, and its own text
// reads back to the same preset.

#include "FuzzSupport.h"

#include "archive/StylePreset.h"

namespace {

using namespace lupora;

// Enumerators are compared by order, so inserting or reordering one changes what passes here. An
// aspect other than 1 belongs to rectangles alone, an absent optional passes whatever its range,
// and a label kind must come strictly before Text. The look's own label must stay at its default:
// a preset carries label choices in labelKind and labelPlace instead.
bool withinBounds(const archive::StylePreset& preset) {
    const document::Callout& look = preset.look;
    const bool rectangle = look.shape == document::Shape::Rectangle;
    return !preset.name.isEmpty() && preset.name.size() <= 100 &&
           look.shape <= document::Shape::Rectangle &&
           look.sampling <= document::Sampling::Nearest && look.aspect >= document::kMinAspect &&
           look.aspect <= document::kMaxAspect && (rectangle || look.aspect == 1) &&
           look.style.penWidth >= 0 && look.style.penWidth <= document::kMaxPenWidth &&
           look.style.dash <= document::Dash::Dotted &&
           (!preset.spotlight || (*preset.spotlight >= 0 && *preset.spotlight <= 100)) &&
           (!preset.spotlightBlur ||
            (*preset.spotlightBlur >= 0 && *preset.spotlightBlur <= document::kMaxSpotlightBlur)) &&
           (!preset.labelKind || *preset.labelKind < document::LabelKind::Text) &&
           (!preset.labelPlace || *preset.labelPlace <= document::LabelPlace::BottomRight) &&
           look.label == document::Label{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Borrows the fuzzer's buffer without copying it, so these bytes are valid only during this
    // call.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::variant<archive::StylePreset, QString> read = archive::readPreset(bytes);
    if (const QString* fault = std::get_if<QString>(&read)) {
        if (fault->isEmpty()) {
            fuzz::broken("a preset refused without a reason");
        }
    } else {
        const archive::StylePreset& preset = std::get<archive::StylePreset>(read);
        if (!withinBounds(preset)) {
            fuzz::broken("a preset taken holds a value out of bounds");
        }
        // The second reading starts from the text the preset writes itself, not from the input, so
        // spelling differences in the input do not matter.
        const std::variant<archive::StylePreset, QString> again =
            archive::readPreset(archive::presetText(preset).toUtf8());
        // The alternative is tested first because std::get would throw if the second reading were
        // a refusal.
        if (!std::holds_alternative<archive::StylePreset>(again) ||
            !(std::get<archive::StylePreset>(again) == preset)) {
            fuzz::broken("a preset's own text does not read back to the same preset");
        }
    }
    const std::variant<archive::StylePreset, QString> fromFile =
        archive::readPresetFile(fuzz::writeInput(QStringLiteral("preset.txt"), data, size));
    // Comparing the indexes first guarantees that both sides hold a preset when std::get runs. Two
    // refusals count as agreeing even if their messages differ.
    if (fromFile.index() != read.index() ||
        (std::holds_alternative<archive::StylePreset>(read) &&
         !(std::get<archive::StylePreset>(fromFile) == std::get<archive::StylePreset>(read)))) {
        fuzz::broken("the file and its bytes read differently");
    }
    return 0;
}
