/*
 * Strict reading of JSON text into a tree of JsonValue, and the writing of one string in JSON
 * form. The parser goes over the bytes once, by recursive descent: document() calls parseValue(),
 * which picks the reader by the first byte and comes back to itself for the contents of objects
 * and arrays. All readers share one cursor, at_, and move it just past what they have read. The
 * first fault ends the reading with a JsonError placed at the cursor, so code that finds a fault
 * late moves the cursor back before it fails.
 */
#include "cli/Json.h"

#include <QSet>
#include <QStringDecoder>

namespace lupora::cli {
namespace {

// Reads one document: the cursor is not reset, so another text needs another Parser.
class Parser {
  public:
    explicit Parser(QByteArrayView text) : text_(text) {
        if (text_.startsWith("\xEF\xBB\xBF")) {
            at_ = 3;
        }
    }

    // Accepts any kind of value at the top, with space around it; anything else after it is a
    // fault, as the x of "{} x".
    JsonValue document() {
        skipSpace();
        if (at_ == text_.size()) {
            fail(QString::fromUtf8("le document est vide, un objet JSON est attendu."));
        }
        JsonValue value = parseValue(0);
        skipSpace();
        if (at_ != text_.size()) {
            fail(QString::fromUtf8("%1 après la fin du document.").arg(found()));
        }
        return value;
    }

  private:
    // Being noreturn, it can end a function that returns a value. Columns count bytes from
    // lineStart_, so an "é" before the fault counts for two.
    [[noreturn]] void fail(const QString& what) const {
        // `what` goes in last: it can quote a key holding "%1", which a later arg() would take for
        // a place to fill.
        throw JsonError(QString::fromUtf8("JSON incorrect, ligne %1, colonne %2 : %3")
                            .arg(line_)
                            .arg(at_ - lineStart_ + 1)
                            .arg(what));
    }

    // What lies at the current place, for a message.
    QString found() const {
        if (at_ >= text_.size()) {
            return QString::fromUtf8("la fin du texte");
        }
        const char c = text_[at_];
        // A byte outside printable ASCII may be just a part of a character, so it is shown in
        // hexadecimal: the first byte of "é" gives 0xc3.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            return QString::fromUtf8("l'octet 0x%1")
                .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
        }
        return QString::fromUtf8("« %1 »").arg(QLatin1Char(c));
    }

    bool atEnd() const { return at_ >= text_.size(); }
    // Gives '\0' at the end, which no caller takes for a valid character, so the readers can look
    // ahead without testing the bounds. A real zero byte looks the same here; found() tells the
    // two apart by the position.
    char peek() const { return atEnd() ? '\0' : text_[at_]; }

    // The one place where lines are counted, which is enough because strings refuse raw line
    // breaks. "\r\n" counts as one line, by its '\n'.
    void skipSpace() {
        while (!atEnd()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                lineStart_ = at_ + 1;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++at_;
        }
    }

    void expect(char wanted, const char* what) {
        skipSpace();
        if (peek() != wanted) {
            fail(QString::fromUtf8("%1 trouvé là où %2 est attendu.")
                     .arg(found(), QString::fromUtf8(what)));
        }
        ++at_;
    }

    // To be called before the cursor moves, since the value's place is taken from it. Containers
    // count as well as their contents: [1,[2]] makes four values. Keys do not count.
    JsonValue start(JsonValue::Kind kind) {
        if (++values_ > kMaxJsonValues) {
            fail(QString::fromUtf8("plus de %1 valeurs dans le document.").arg(kMaxJsonValues));
        }
        JsonValue value;
        value.kind = kind;
        value.line = line_;
        value.column = static_cast<int>(at_ - lineStart_ + 1);
        return value;
    }

    // `depth` is the number of containers already open around this value; only an object or an
    // array adds one.
    JsonValue parseValue(int depth) {
        skipSpace();
        switch (peek()) {
            case '{':
                return parseObject(depth + 1);
            case '[':
                return parseArray(depth + 1);
            case '"': {
                JsonValue value = start(JsonValue::Kind::String);
                value.string = parseString();
                return value;
            }
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                    return parseNumber();
                }
                // A word: true, false, null, or one that only looks like them (True, NULL).
                if ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z')) {
                    return parseWord();
                }
                fail(QString::fromUtf8("%1 trouvé là où une valeur est attendue.").arg(found()));
        }
    }

    // Bounds the recursion, and so the stack a text full of "[" can use. Exactly kMaxJsonDepth
    // nested containers still pass.
    void checkDepth(int depth) const {
        if (depth > kMaxJsonDepth) {
            fail(QString::fromUtf8("plus de %1 tableaux et objets imbriqués.").arg(kMaxJsonDepth));
        }
    }

    JsonValue parseObject(int depth) {
        checkDepth(depth);
        JsonValue value = start(JsonValue::Kind::Object);
        ++at_;
        skipSpace();
        // Emptiness is tested only here, before the loop, so a comma must be followed by another
        // key: {"a":1,} fails on its "}".
        if (peek() == '}') {
            ++at_;
            return value;
        }
        QSet<QString> keys;
        for (;;) {
            skipSpace();
            if (peek() != '"') {
                fail(QString::fromUtf8("%1 trouvé là où une clé entre guillemets est attendue.")
                         .arg(found()));
            }
            const qsizetype keyAt = at_;
            const qsizetype keyLineStart = lineStart_;
            QString key = parseString();
            if (keys.contains(key)) {
                at_ = keyAt;
                lineStart_ = keyLineStart;
                fail(QString::fromUtf8("la clé « %1 » est donnée deux fois.").arg(key.left(80)));
            }
            keys.insert(key);
            expect(':', "« : »");
            JsonValue item = parseValue(depth);
            value.members.push_back({std::move(key), std::move(item)});
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}', "« , » ou « } »");
            return value;
        }
    }

    JsonValue parseArray(int depth) {
        checkDepth(depth);
        JsonValue value = start(JsonValue::Kind::Array);
        ++at_;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return value;
        }
        for (;;) {
            // After a comma a value is required, so [1,] fails in parseValue() on the "]".
            value.items.push_back(parseValue(depth));
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']', "« , » ou « ] »");
            return value;
        }
    }

    JsonValue parseWord() {
        static const std::pair<QByteArrayView, JsonValue::Kind> words[] = {
            {"true", JsonValue::Kind::Boolean},
            {"false", JsonValue::Kind::Boolean},
            {"null", JsonValue::Kind::Null}};
        for (const auto& [word, kind] : words) {
            // Only the start is compared: for "truex" the value is read, then the caller fails on
            // the "x".
            if (text_.sliced(at_).startsWith(word)) {
                JsonValue value = start(kind);
                value.boolean = word == "true";
                at_ += word.size();
                return value;
            }
        }
        fail(QString::fromUtf8("%1 trouvé là où une valeur est attendue (true, false et null "
                               "s'écrivent en minuscules).")
                 .arg(found()));
    }

    void digits() {
        if (!(peek() >= '0' && peek() <= '9')) {
            fail(QString::fromUtf8("%1 trouvé là où un chiffre est attendu.").arg(found()));
        }
        while (peek() >= '0' && peek() <= '9') {
            ++at_;
        }
    }

    // Checks the form only and keeps the number as written, so nothing is rounded and nothing
    // overflows here. "-0.5e+3" passes; "01", "1." and "-" do not.
    JsonValue parseNumber() {
        JsonValue value = start(JsonValue::Kind::Number);
        const qsizetype first = at_;
        if (peek() == '-') {
            ++at_;
        }
        if (peek() == '0') {
            ++at_;
            if (peek() >= '0' && peek() <= '9') {
                fail(QString::fromUtf8("un nombre ne commence pas par 0 suivi d'un chiffre."));
            }
        } else {
            digits();
        }
        if (peek() == '.') {
            ++at_;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') {
                ++at_;
            }
            digits();
        }
        value.number = text_.sliced(first, at_ - first).toByteArray();
        return value;
    }

    int hexDigit(char c) const {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        fail(QString::fromUtf8("%1 dans \\u, où quatre chiffres hexadécimaux sont attendus.")
                 .arg(found()));
    }

    // Four digits fill the 16 bits exactly. "00E9" goes 0, 0, 14, then 14 * 16 + 9 = 233, "é". The
    // cursor moves after each digit is accepted, so a fault points at the bad one.
    char16_t parseHex() {
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            unit = unit * 16 + hexDigit(peek());
            ++at_;
        }
        return static_cast<char16_t>(unit);
    }

    // The string at the current quote, its escapes read; the text between escapes must be UTF-8.
    QString parseString() {
        ++at_;
        QString result;
        // Start of the plain bytes not yet added to the result. Scanning byte by byte cannot cut a
        // character, since no byte of a multi-byte UTF-8 sequence equals a quote or a backslash.
        qsizetype run = at_;
        const auto takeRun = [&] {
            // Stateless makes a sequence cut short at the end of the run an error, rather than
            // bytes held for a later call.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // decode() does its work when converted to QString, so `part` has to have that type
            // for hasError() to mean something on the next line.
            const QString part = decoder.decode(text_.sliced(run, at_ - run));
            if (decoder.hasError()) {
                at_ = run;
                fail(
                    QString::fromUtf8("une chaîne contient des octets qui ne sont pas de "
                                      "l'UTF-8."));
            }
            result += part;
        };
        for (;;) {
            if (atEnd()) {
                fail(QString::fromUtf8("la fin du texte arrive dans une chaîne ouverte."));
            }
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                takeRun();
                ++at_;
                return result;
            }
            if (c < 0x20) {
                fail(QString::fromUtf8("%1 dans une chaîne, où les caractères de contrôle "
                                       "s'écrivent avec \\.")
                         .arg(found()));
            }
            if (c != '\\') {
                ++at_;
                continue;
            }
            // Must come before the cursor passes the backslash, or the backslash would be part of
            // the run.
            takeRun();
            ++at_;
            const char escape = peek();
            ++at_;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    result += QLatin1Char(escape);
                    break;
                case 'b':
                    result += QLatin1Char('\b');
                    break;
                case 'f':
                    result += QLatin1Char('\f');
                    break;
                case 'n':
                    result += QLatin1Char('\n');
                    break;
                case 'r':
                    result += QLatin1Char('\r');
                    break;
                case 't':
                    result += QLatin1Char('\t');
                    break;
                case 'u':
                    result += unicodeEscape();
                    break;
                default:
                    // Back onto the character after the backslash, for found() to name it, or to
                    // name the end of the text if nothing follows.
                    --at_;
                    fail(QString::fromUtf8("%1 après \\ dans une chaîne (échappements possibles : "
                                           "\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX).")
                             .arg(found()));
            }
            run = at_;
        }
    }

    // After "\u": one code unit, or a surrogate pair written as two escapes.
    QString unicodeEscape() {
        const char16_t unit = parseHex();
        if (QChar::isLowSurrogate(unit)) {
            fail(
                QString::fromUtf8("un \\u de seconde moitié de paire de substitution vient seul."));
        }
        if (!QChar::isHighSurrogate(unit)) {
            return QString(QChar(unit));
        }
        if (!text_.sliced(at_).startsWith("\\u")) {
            fail(QString::fromUtf8(
                "un \\u de première moitié de paire de substitution vient seul."));
        }
        at_ += 2;
        const char16_t low = parseHex();
        if (!QChar::isLowSurrogate(low)) {
            fail(QString::fromUtf8(
                "un \\u de première moitié de paire de substitution vient seul."));
        }
        const QChar pair[] = {QChar(unit), QChar(low)};
        return QString(pair, 2);
    }

    // Not owned: the bytes must outlive the parser.
    QByteArrayView text_;
    qsizetype at_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
    qsizetype values_ = 0;
};

}  // namespace

// The text is needed only during the call, as strings and numbers are copied into the result.
// Throws JsonError on the first fault.
JsonValue parseJson(QByteArrayView text) {
    return Parser(text).document();
}

// The place of the value's first byte, counted from 1 and worded as in the parser's own messages.
QString placeOf(const JsonValue& value) {
    return QString::fromUtf8("ligne %1, colonne %2").arg(value.line).arg(value.column);
}

// Gives the quotes too. Characters beyond ASCII are left as UTF-8; a surrogate pair passes as two
// units that toUtf8() joins.
QByteArray jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == '"' || unit == '\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (unit < 0x20) {
            out += QStringLiteral("\\u%1").arg(static_cast<int>(unit), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return (out + QLatin1Char('"')).toUtf8();
}

}  // namespace lupora::cli
