#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace lupora::platform {

// The program's integer text, read the way the archives of every version expect:
// - any number of leading spaces (only the space character), then at most one "+" or "-";
// - then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X";
// - nothing after the digits, not even a space.
// A decimal value must fit a signed 32-bit integer. A hexadecimal value is a 32-bit pattern:
// up to FFFFFFFF, read as its signed value ("$FFFFFFFF" is -1), a "-" negating it.
std::optional<std::int32_t> tryParseInteger(const QString& text);

// tryParseInteger, failing with "'text' n'est pas une valeur entière correcte".
std::int32_t parseInteger(const QString& text);

// The item at `index`, failing with "Index de liste hors limites (index)" when there is none.
const QString& stringAt(const QStringList& list, qsizetype index);

// Plain decimal: "-" for negative values, no leading zeros, no grouping.
QString decimalText(std::int64_t value);

}  // namespace lupora::platform
