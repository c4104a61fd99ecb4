#pragma once

#include "platform/ErrorTexts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace lupora::cli {

// A JSON document that cannot be read as it stands, or that says what the program refuses: the
// French text names the place (line and column, and the field) and what is wrong there.
class JsonError : public platform::Failure {
  public:
    using platform::Failure::Failure;
};

struct JsonMember;

// One value of a JSON document, with where it begins in the text (both counted from 1, the
// column in bytes). A number keeps the text it was written with, so that its reader decides
// what it may be (an integer within a range, a decimal).
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    QByteArray number;
    QString string;
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order written, each key once
    int line = 1;
    int column = 1;
};

// A key of an object and its value.
struct JsonMember {
    QString key;
    JsonValue value;
};

// The deepest nesting of arrays and objects read.
inline constexpr int kMaxJsonDepth = 64;

// The most values a document may hold, so that its tree stays within a few hundred megabytes
// whatever its text: about 300,000 callouts as --describe writes them (13 values each).
inline constexpr qsizetype kMaxJsonValues = qsizetype{1} << 22;

// Reads a whole document as RFC 8259 has it, strictly: UTF-8 (a byte-order mark at the start is
// skipped), nothing after the value but white space, no key twice in one object, no comments
// and no trailing commas, and at most kMaxJsonValues values. Throws a JsonError saying where the
// first fault lies.
JsonValue parseJson(QByteArrayView text);

// The place of a value for a message: "ligne 3, colonne 14".
QString placeOf(const JsonValue& value);

// A text as a JSON string, quotes included.
QByteArray jsonString(const QString& text);

}  // namespace lupora::cli
