// The pair lines of "cercles.txt": every line of the input, decoded as the import decodes the
// file, goes through Split, readCircleText and readCalloutText. What they accept must write back
// to a text that reads as the same circles.

#include "FuzzSupport.h"

#include "archive/CircleText.h"
#include "archive/TextFile.h"

#include <QStringList>

namespace {

using namespace lupora;

void checkSplit(QChar delimiter, const QString& line) {
    QStringList fields;
    archive::splitFields(delimiter, line, fields);
    if (line.contains(u'"')) {
        return;  // quoted fields lose their quotes: no simple relation to check
    }
    const qsizetype expected = line.isEmpty() ? 0 : line.count(delimiter) + 1;
    if (fields.size() != expected || fields.join(delimiter) != line) {
        fuzz::broken("Split lost or added text");
    }
}

bool sameCircle(const document::Circle& a, const document::Circle& b) {
    return a.radius == b.radius && a.centre.x == b.centre.x && a.centre.y == b.centre.y;
}

// A reason is what the user reads after "Erreur à l'import :"; a blank one tells nothing.
bool allSaySomething(const QStringList& reasons) {
    for (const QString& reason : reasons) {
        if (reason.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

void checkCircle(const QString& line) {
    document::Circle circle{7, {8, 9}};
    QStringList reasons;
    if (!archive::readCircleText(line, circle, reasons)) {
        if (reasons.size() != 1 || !allSaySomething(reasons) || !sameCircle(circle, {7, {8, 9}})) {
            fuzz::broken("a refused circle text did not say so once, or changed the circle");
        }
        return;
    }
    document::Circle again;
    if (!reasons.isEmpty() ||
        !archive::readCircleText(archive::circleText(circle), again, reasons) ||
        !reasons.isEmpty() || !sameCircle(circle, again)) {
        fuzz::broken("an accepted circle does not read back the same");
    }
}

void checkPair(const QString& line) {
    document::Callout pair;
    QStringList reasons;
    const bool read = archive::readCalloutText(line, pair, reasons);
    if (reasons.size() > 2) {
        fuzz::broken("one pair line gave more than two reasons");
    }
    if (!allSaySomething(reasons) || (!read && reasons.isEmpty())) {
        fuzz::broken("a refused pair line did not say why");
    }
    if (!reasons.isEmpty()) {
        return;
    }
    document::Callout again;
    archive::readCalloutText(archive::calloutText(pair), again, reasons);
    if (!reasons.isEmpty() || !sameCircle(pair.detail, again.detail) ||
        !sameCircle(pair.lens, again.lens)) {
        fuzz::broken("an accepted pair line does not read back the same");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = archive::textLines(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const QString& line : lines) {
        checkSplit(u'|', line);
        checkSplit(u'/', line);
        checkCircle(line);
        checkPair(line);
    }
    return 0;
}
