// The JSON of --pairs-json: the input is the document as a script gives it. The strict reader
// either refuses it with a message that names its place, or gives callouts that, described
// again, read back as the same callouts (their own styles and labels too), pen, colour and
// spotlight.

#include "FuzzSupport.h"

#include "cli/Json.h"
#include "cli/WorkJson.h"

namespace {

using namespace lupora;

bool sameCircle(const document::Circle& a, const document::Circle& b) {
    return a.radius == b.radius && a.centre.x == b.centre.x && a.centre.y == b.centre.y;
}

bool sameCallout(const document::Callout& a, const document::Callout& b) {
    return sameCircle(a.detail, b.detail) && sameCircle(a.lens, b.lens) && a.shape == b.shape &&
           a.aspect == b.aspect && a.sampling == b.sampling && a.style == b.style &&
           a.label == b.label;
}

// The work the document describes, without a photo or the callouts' own pictures, whose pixels
// the text does not carry.
document::Work workOf(const cli::WorkJson& read) {
    document::Work work;
    work.callouts = read.callouts;
    work.outline.penWidth = read.penWidth.value_or(work.outline.penWidth);
    work.outline.colour = read.colour.value_or(work.outline.colour);
    work.spotlight = read.spotlight.value_or(work.spotlight);
    return work;
}

void checkRoundTrip(const cli::WorkJson& read) {
    if (read.callouts.size() != read.pictureSizes.size()) {
        fuzz::broken("a picture size missing for a callout");
    }
    const document::Work work = workOf(read);
    cli::WorkJson again;
    try {
        again = cli::readWorkJson(cli::describeWork(work));
    } catch (const cli::JsonError&) {
        fuzz::broken("the description of an accepted document is refused");
    }
    if (again.callouts.size() != work.callouts.size() || again.penWidth != work.outline.penWidth ||
        again.colour != work.outline.colour || again.photo ||
        again.spotlight.value_or(document::Spotlight{}) != work.spotlight) {
        fuzz::broken("an accepted document does not describe back the same work");
    }
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        if (!sameCallout(again.callouts[i], work.callouts[i]) || again.pictureSizes[i]) {
            fuzz::broken("an accepted callout does not describe back the same");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The parser alone: what it refuses, it refuses with a place.
    try {
        cli::parseJson(text);
    } catch (const cli::JsonError& error) {
        if (!error.text().startsWith(QString::fromUtf8("JSON incorrect, ligne "))) {
            fuzz::broken("a JSON fault without its place");
        }
    }
    try {
        checkRoundTrip(cli::readWorkJson(text));
    } catch (const cli::JsonError& error) {
        if (!error.text().contains(QString::fromUtf8("ligne "))) {
            fuzz::broken("a refused document without the place of its fault");
        }
    }
    return 0;
}
