// "loupes.txt": the input is the entry as an archive or a recovery copy brings it, read for as
// many callouts as it has lines after the first, by the bytes and by the file. An entry is
// taken whole or not at all: a refusal changes no callout and says why; an entry taken gives
// styles within their bounds, which write back to an entry that reads the same.

#include "FuzzSupport.h"

#include "archive/CalloutStyles.h"
#include "archive/TextFile.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

using namespace lupora;
using document::Callout;

// Far more callouts than any input of the run's length has lines.
constexpr qsizetype kMostCallouts = 100'000;

// Callouts of a style no entry line gives as a whole, so that a partial change shows.
std::vector<Callout> marked(qsizetype count) {
    Callout callout;
    callout.detail = {3, {1, 2}};
    callout.lens = {9, {5, 6}};
    callout.shape = document::Shape::Rectangle;
    callout.aspect = 7.25;
    callout.sampling = document::Sampling::Nearest;
    return std::vector<Callout>(static_cast<std::size_t>(count), callout);
}

bool withinBounds(const Callout& callout) {
    const bool rectangle = callout.shape == document::Shape::Rectangle;
    return callout.shape <= document::Shape::Rectangle &&
           callout.sampling <= document::Sampling::Nearest &&
           callout.aspect >= document::kMinAspect && callout.aspect <= document::kMaxAspect &&
           (rectangle || callout.aspect == 1) && callout.style.penWidth >= 0 &&
           callout.style.penWidth <= document::kMaxPenWidth &&
           callout.style.dash <= document::Dash::Dotted &&
           callout.label.kind <= document::LabelKind::Text &&
           callout.label.place <= document::LabelPlace::BottomRight &&
           (callout.label.text.isEmpty() || document::isLabelText(callout.label.text));
}

QByteArray written(const std::vector<Callout>& callouts) {
    QByteArray bytes;
    for (const QString& line : archive::calloutStylesLines(callouts)) {
        bytes += line.toLatin1() + "\r\n";
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Line breaks are ASCII whatever the encoding: the lines cut from the bytes are as many as
    // the reader finds in its text.
    const qsizetype count =
        std::clamp<qsizetype>(archive::textLines(bytes).size() - 1, 0, kMostCallouts);

    const std::vector<Callout> before = marked(count);
    std::vector<Callout> callouts = before;
    const std::optional<QString> fault = archive::readCalloutStyles(bytes, callouts);
    // The work's own lines read apart from the callouts' lines say the same.
    document::Work work;
    work.callouts = before;
    if (archive::readCalloutStyles(bytes, work).has_value() != fault.has_value() ||
        (!fault && work.callouts != callouts) ||
        (!fault &&
         (work.spotlight.dimming < 0 || work.spotlight.dimming > 100 || work.spotlight.blur < 0 ||
          work.spotlight.blur > document::kMaxSpotlightBlur))) {
        fuzz::broken("the work and its callouts read differently");
    }
    if (fault) {
        if (fault->isEmpty()) {
            fuzz::broken("an entry refused without a reason");
        }
        if (callouts != before) {
            fuzz::broken("a refused entry changed callouts");
        }
    } else {
        for (std::size_t i = 0; i < callouts.size(); ++i) {
            if (!withinBounds(callouts[i]) || callouts[i].detail != before[i].detail ||
                callouts[i].lens != before[i].lens) {
                fuzz::broken("an entry taken gives a style out of bounds or changes circles");
            }
        }
        std::vector<Callout> again = marked(count);
        if (archive::readCalloutStyles(written(callouts), again) || again != callouts) {
            fuzz::broken("the styles read do not write back to an entry that reads the same");
        }
    }

    std::vector<Callout> fromFile = before;
    const std::optional<QString> fileFault = archive::readCalloutStylesFile(
        fuzz::writeInput(QStringLiteral("loupes.txt"), data, size), fromFile);
    if (fileFault != fault || fromFile != callouts) {
        fuzz::broken("the file and its bytes read differently");
    }
    return 0;
}
