/*
 * Writes circles and pairs of circles as delimited text and reads them back. A circle is three
 * integers joined by slashes, and a pair is two circles joined by a bar, so reading splits at the
 * bar first and then at the slashes. Parsing failures are caught here and their texts added to the
 * caller's list of faults.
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
            // A doubled quote stands for one: the first is skipped here and the second is added
            // below, so "a""b" reads as a"b.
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

void Split(QChar Delimiter, const QString& Str, QStringList& ListOfStrings) {
    ListOfStrings.clear();
    qsizetype i = 0;
    while (i < Str.size()) {
        // A quote is special at the start of a field; further on, it is ordinary text.
        if (Str[i] == kQuote) {
            ListOfStrings.append(quotedField(Str, i));
        } else {
            const qsizetype start = i;
            while (i < Str.size() && Str[i] != Delimiter) {
                ++i;
            }
            ListOfStrings.append(Str.mid(start, i - start));
        }
        if (i < Str.size() && Str[i] == Delimiter) {
            ++i;
            // A delimiter at the very end still opens an empty field: "1/2/" gives "1", "2" and
            // "". An empty text gives no fields.
            if (i == Str.size()) {
                ListOfStrings.append(QString());
            }
        }
    }
}

// The radius comes first: radius 5 at centre (10, 20) gives "5/10/20".
QString cercle2string(const document::cercle& c) {
    return platform::IntToStr(c.rayon) + QLatin1Char('/') + platform::IntToStr(c.centre.X) +
           QLatin1Char('/') + platform::IntToStr(c.centre.Y);
}

QString lupora2string(const document::lupora& pair) {
    return cercle2string(pair.petitcercle) + QLatin1Char('|') + cercle2string(pair.grandcercle);
}

bool string2cercle(const QString& text, document::cercle& c, QStringList& faults) {
    try {
        QStringList fields;
        Split(u'/', text, fields);
        const std::int32_t rayon = platform::StrToInt(platform::stringAt(fields, 0));
        const std::int32_t x = platform::StrToInt(platform::stringAt(fields, 1));
        const std::int32_t y = platform::StrToInt(platform::stringAt(fields, 2));
        // The circle is assigned after all three numbers have been read, so a failure leaves c as
        // it was.
        c = document::cercle{rayon, {x, y}};
        return true;
    } catch (const platform::Failure& failure) {
        faults.append(failure.text());
        return false;
    }
}

bool string2lupora(const QString& text, document::lupora& pair, QStringList& faults) {
    try {
        QStringList fields;
        Split(u'|', text, fields);
        document::cercle working;
        // The small circle comes first, in the order lupora2string writes them.
        string2cercle(platform::stringAt(fields, 0), working, faults);
        const document::cercle small = working;
        string2cercle(platform::stringAt(fields, 1), working, faults);
        pair.petitcercle = small;
        pair.grandcercle = working;
        return true;
    } catch (const platform::Failure& failure) {
        faults.append(failure.text());
        return false;
    }
}

}  // namespace lupora::archive
