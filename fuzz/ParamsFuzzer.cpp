// "params.txt" and the colour text: the input is the file as an archive brings it, read by the
// import's own reader of the scratch folder; each of its lines also goes through the integer
// and colour conversions, whose accepted values must write back to texts that read the same.

#include "FuzzSupport.h"

#include "archive/EditableArchive.h"
#include "archive/TextFile.h"
#include "platform/ColourText.h"
#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

#include <QDir>
#include <QSet>

#include <vector>

namespace {

using namespace lupora;

// The scratch folder as an import leaves it, but for "params.txt": an empty background and
// no pair lines.
QString scratch() {
    static const QString folder = [] {
        const QString path = fuzz::workFolder() + QStringLiteral("/export");
        QDir().mkpath(path);
        fuzz::writeInput(QStringLiteral("export/fond.bmp"), nullptr, 0);
        fuzz::writeInput(QStringLiteral("export/cercles.txt"), nullptr, 0);
        return path;
    }();
    return folder;
}

void checkLine(const QString& line) {
    if (const std::optional<std::int32_t> value = platform::tryParseInteger(line)) {
        if (platform::tryParseInteger(platform::decimalText(*value)) != value) {
            fuzz::broken("an accepted integer does not read back the same");
        }
    }
    try {
        const platform::Colour colour = platform::parseColour(line);
        if (platform::parseColour(platform::colourText(colour)) != colour) {
            fuzz::broken("an accepted colour does not read back the same");
        }
    } catch (const platform::Failure&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString folder = scratch();
    fuzz::writeInput(QStringLiteral("export/params.txt"), data, size);
    const QSet<QString> files{QStringLiteral("fond.bmp"), QStringLiteral("cercles.txt"),
                              QStringLiteral("params.txt")};
    std::vector<archive::PairLineFault> faults;
    try {
        const document::Work state = archive::readScratch(folder, files, faults);
        if (state.outline.penWidth < document::kMinPenWidth ||
            state.outline.penWidth > document::kMaxPenWidth || !state.callouts.empty()) {
            fuzz::broken("settings out of range");
        }
    } catch (const platform::Failure&) {
    }
    if (!faults.empty()) {
        fuzz::broken("bad pair lines from a scratch folder without any");
    }
    for (const QString& line : archive::textLines(QByteArray::fromRawData(
             reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
        checkLine(line);
    }
    return 0;
}
