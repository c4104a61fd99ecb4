/*
 * Converts between integers and the program's text for them, and reads list items with a bounds
 * check. tryParseInteger moves one index over spaces, sign, prefix and digits, and answers bad
 * text with nullopt; parseInteger and stringAt throw Failure instead.
 */
#include "platform/Strings.h"

#include "platform/ErrorTexts.h"

namespace lupora::platform {
namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9') {
        value = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        value = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        value = u - u'A' + 10;
    }
    return value < base ? value : -1;
}

// Length of the hexadecimal prefix at `i`, or 0 when the digits are decimal.
qsizetype hexPrefix(const QString& text, qsizetype i) {
    // Past the end this reads as NUL, which matches no prefix, so looking at i + 1 needs no length
    // check.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : u'\0'; };
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
        return 1;
    }
    if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        return 2;
    }
    return 0;
}

}  // namespace

std::optional<std::int32_t> tryParseInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype prefix = hexPrefix(text, i);
    const int base = prefix > 0 ? 16 : 10;
    i += prefix;
    // Refuses empty text, a lone sign and a bare prefix such as "0x".
    if (i == text.size()) {
        return std::nullopt;
    }
    // Decimal values may reach 2^31 when negative; hexadecimal ones fill all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so value stays within 32 bits before the next multiplication
        // and cannot overflow its 64.
        if (value > limit) {
            return std::nullopt;
        }
    }
    const auto pattern = static_cast<std::uint32_t>(value);
    // Negating unsigned wraps instead of overflowing: "-2147483648" keeps the pattern 0x80000000,
    // the lowest int32, and "-$FFFFFFFF" gives 1.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::int32_t parseInteger(const QString& text) {
    if (const std::optional<std::int32_t> value = tryParseInteger(text)) {
        return *value;
    }
    throw Failure(texts::notAnInteger(text));
}

// The reference points into `list`, so it must not outlive the list or a change to it.
const QString& stringAt(const QStringList& list, qsizetype index) {
    if (index < 0 || index >= list.size()) {
        throw Failure(texts::listIndexOutOfBounds(index));
    }
    return list[index];
}

QString decimalText(std::int64_t value) {
    return QString::number(value);
}

}  // namespace lupora::platform
