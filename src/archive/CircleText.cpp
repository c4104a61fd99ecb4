/*
 * Turns circles and pairs of circles into one-line text and back. Reading cuts a line twice with
 * the same splitter: at "|" into two circle texts, then each at "/" into three integers. Parse
 * failures are caught here and become reasons in the caller's list.
 */
#include "archive/CircleText.h"

#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

namespace lupora::archive {
namespace {

constexpr QChar kQuote = u'"';

// A quoted field from the opening quote at `i`; `i` ends just after the closing quote, or at the
// end of the text when the quote is never closed.
QString quotedField(const QString& text, qsizetype& i) {
    QString field;
    ++i;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            ++i;
            // In "a""b" the quote at 2 is followed by another at 3, so `i` rests on the second,
            // which is added below as a plain character; the quote at 5 has none after it and ends
            // the field.
            if (i >= text.size() || text[i] != kQuote) {
                return field;
            }
        }
        field += text[i];
        ++i;
    }
    return field;
}

}  // namespace

void splitFields(QChar delimiter, const QString& text, QStringList& fields) {
    fields.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            fields.append(quotedField(text, i));
        } else {
            const qsizetype start = i;
            while (i < text.size() && text[i] != delimiter) {
                ++i;
            }
            // With `i` still at `start` this adds an empty field: "1//2" gives "1", "" and "2".
            // The step over the delimiter below then keeps the loop moving.
            fields.append(text.mid(start, i - start));
        }
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            if (i == text.size()) {
                fields.append(QString());
            }
        }
    }
}

QString circleText(const document::Circle& c) {
    return platform::decimalText(c.radius) + QLatin1Char('/') + platform::decimalText(c.centre.x) +
           QLatin1Char('/') + platform::decimalText(c.centre.y);
}

QString calloutText(const document::Callout& pair) {
    return circleText(pair.detail) + QLatin1Char('|') + circleText(pair.lens);
}

bool readCircleText(const QString& text, document::Circle& c, QStringList& faults) {
    try {
        QStringList fields;
        splitFields(u'/', text, fields);
        const std::int32_t radius = platform::parseInteger(platform::stringAt(fields, 0));
        const std::int32_t x = platform::parseInteger(platform::stringAt(fields, 1));
        const std::int32_t y = platform::parseInteger(platform::stringAt(fields, 2));
        // Assigned only after all three numbers are parsed, so a failure leaves `c` whole.
        c = document::Circle{radius, {x, y}};
        return true;
    } catch (const platform::Failure& failure) {
        faults.append(failure.text());
        return false;
    }
}

bool readCalloutText(const QString& text, document::Callout& pair, QStringList& faults) {
    try {
        QStringList fields;
        splitFields(u'|', text, fields);
        document::Circle working;
        readCircleText(platform::stringAt(fields, 0), working, faults);
        // Copied before `working` is reused; a failed second read leaves `working` equal to this
        // circle.
        const document::Circle small = working;
        readCircleText(platform::stringAt(fields, 1), working, faults);
        // Both fields were found by now, so `pair` is never half filled.
        pair.detail = small;
        pair.lens = working;
        return true;
    } catch (const platform::Failure& failure) {
        faults.append(failure.text());
        return false;
    }
}

}  // namespace lupora::archive
