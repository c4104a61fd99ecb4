/*
 * Turns a work into indented JSON text and reads such text back under strict rules. Writing joins
 * fragments from describeWork downwards; an optional fragment is either empty or brings its own
 * comma and line break, so its caller needs no separator logic. Reading parses the whole text into
 * a tree first, then walks it through Field, which pairs a value with its path so that a refusal
 * can name both. The first refusal throws a JsonError and no partial result comes back. Optional
 * members that are absent leave the result unset or at its default.
 */
#include "cli/WorkJson.h"

#include "archive/CalloutStyles.h"
#include "platform/ColourText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lupora::cli {
namespace {

// ---- Writing ----

QByteArray number(qint64 value) {
    return QByteArray::number(value);
}

QByteArray sizeText(int width, int height) {
    return "{\"width\": " + number(width) + ", \"height\": " + number(height) + "}";
}

QByteArray circleText(const document::Circle& circle) {
    return "{\"radius\": " + number(circle.radius) + ", \"x\": " + number(circle.centre.x) +
           ", \"y\": " + number(circle.centre.y) + "}";
}

// A label, written only when the callout has one, so that a work without labels is described
// as before.
QByteArray labelText(const document::Label& label, const QByteArray& indent) {
    // The test compares with a default-built label, so a field added to Label has to take part in
    // its equality, or a label that differs only there would be left out of the text.
    if (label == document::Label{}) {
        return {};
    }
    QByteArray text =
        indent + "\"label\": {\"kind\": " + jsonString(archive::labelKindWord(label.kind));
    // The text sits between members that are always written, so it brings its comma in front;
    // "place" and "detail" then follow in either case.
    if (!label.text.isEmpty()) {
        text += ", \"text\": " + jsonString(label.text);
    }
    return text + ", \"place\": " + jsonString(archive::labelPlaceWord(label.place)) +
           ", \"detail\": " + (label.atDetail ? "true" : "false") + "},\n";
}

// A callout's own style, written only when it has one and then only the fields it chose, so
// that a work without styles is described as before.
QByteArray styleText(const document::CalloutStyle& style, const QByteArray& indent) {
    // The early return keeps an empty "style": {} out of the text, with the line break and comma
    // that would come with it.
    if (style.isDefault()) {
        return {};
    }
    // Any of the fields may be absent, so they are gathered and joined: a pen of 6 with a shadow
    // gives "pen": 6, "shadow": true, with no stray comma at either end.
    QByteArrayList fields;
    if (style.colour) {
        fields << "\"color\": " + jsonString(archive::styleColourText(*style.colour));
    }
    // Zero stands for a pen width that was not chosen, and Solid below plays the same part for the
    // dash. Neither is written, and reading a style without them leaves the defaults.
    if (style.penWidth != 0) {
        fields << "\"pen\": " + number(style.penWidth);
    }
    if (style.dash != document::Dash::Solid) {
        fields << "\"dash\": " + jsonString(archive::dashWord(style.dash));
    }
    if (style.halo) {
        fields << "\"halo\": " + jsonString(archive::styleColourText(*style.halo));
    }
    if (style.shadow) {
        fields << QByteArray("\"shadow\": true");
    }
    return indent + "\"style\": {" + fields.join(", ") + "},\n";
}

QByteArray calloutText(const document::Callout& callout) {
    const QByteArray indent = "      ";
    // The order matters for the commas: style and label end with their own comma and line break
    // when present, so they must stand before a member that is always written. "picture" is that
    // member, null or a size, and it closes the object without a comma.
    return "    {\n" + indent + "\"detail\": " + circleText(callout.detail) + ",\n" + indent +
           "\"lens\": " + circleText(callout.lens) + ",\n" + indent +
           "\"shape\": " + jsonString(archive::shapeWord(callout.shape)) + ",\n" + indent +
           "\"aspect\": " + archive::aspectText(callout.aspect).toLatin1() + ",\n" + indent +
           "\"sampling\": " + jsonString(archive::samplingWord(callout.sampling)) + ",\n" +
           styleText(callout.style, indent) + labelText(callout.label, indent) + indent +
           "\"picture\": " +
           (callout.hasOwnPicture() ? sizeText(callout.picture.width(), callout.picture.height())
                                    : QByteArray("null")) +
           "\n    }";
}

// ---- Reading ----

// A value with the path that leads to it ("callouts[2].lens.radius"), for messages.
struct Field {
    // Only a reference is held: the parsed tree has to outlive each Field made from it. The path
    // is a copy of its own.
    const JsonValue& value;
    QString path;

    // Never returns, which callers rely on: they use a value right after the test that would have
    // refused it. An empty path means the root, named "le document" in the message.
    [[noreturn]] void refuse(const QString& what) const {
        throw JsonError(QString::fromUtf8("JSON refusé, %1 (%2) : %3")
                            .arg(path.isEmpty() ? QString::fromUtf8("le document") : path,
                                 placeOf(value), what));
    }

    // The value as a message quotes it. A string is cut to its first 80 UTF-16 units, so that a
    // huge one cannot swamp the message, and a container is told by its kind alone. A number keeps
    // the digits the document gave, not a converted value.
    QString shown() const {
        switch (value.kind) {
            case JsonValue::Kind::Null:
                return QStringLiteral("null");
            case JsonValue::Kind::Boolean:
                return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
            case JsonValue::Kind::Number:
                return QString::fromLatin1(value.number);
            case JsonValue::Kind::String:
                return QString::fromUtf8("« %1 »").arg(value.string.left(80));
            case JsonValue::Kind::Array:
                return QString::fromUtf8("un tableau");
            case JsonValue::Kind::Object:
                return QString::fromUtf8("un objet");
        }
        return {};
    }

    // Has to run before the matching member of the value (number, string, boolean, members) is
    // read, since the kind decides which of them has meaning.
    void expectKind(JsonValue::Kind kind, const char* what) const {
        if (value.kind != kind) {
            refuse(
                QString::fromUtf8("%1 est attendu, pas %2.").arg(QString::fromUtf8(what), shown()));
        }
    }

    // The members of an object that has no key but `known`.
    const std::vector<JsonMember>& members(const QStringList& known) const {
        expectKind(JsonValue::Kind::Object, "un objet");
        // All the keys are checked before the caller sees any member, so an unknown key is refused
        // even when it comes last. The refusal is made on the child, so that the path and place
        // lead to the offending member and not to the object around it.
        for (const auto& [key, item] : value.members) {
            if (!known.contains(key)) {
                Field{item, child(key)}.refuse(
                    QString::fromUtf8("champ inconnu « %1 » (champs possibles : %2).")
                        .arg(key, known.join(QStringLiteral(", "))));
            }
        }
        return value.members;
    }

    // The root's path is empty and adds no dot: "photo" at the root, then "photo.width" below it.
    QString child(const QString& key) const {
        return path.isEmpty() ? key : path + QLatin1Char('.') + key;
    }

    // Reads a whole number between `least` and `most`, both included. The digits are converted
    // straight from the text without passing through a double, so large values keep every digit.
    std::int64_t integer(std::int64_t least, std::int64_t most) const {
        expectKind(JsonValue::Kind::Number, "un nombre entier");
        std::int64_t result = 0;
        const char* first = value.number.constData();
        const char* last = first + value.number.size();
        const auto [end, error] = std::from_chars(first, last, result);
        // Text left over after a successful conversion means a fraction or an exponent: 12.5 stops
        // at the dot and 1e3 at the e, and both are refused as not whole, even though 1e3 has a
        // whole value.
        if (end != last && error == std::errc()) {
            refuse(QString::fromUtf8("un nombre entier est attendu, pas %1.").arg(shown()));
        }
        // A number too long for 64 bits has an error code and not a usable result, so it skips the
        // test above and is told as out of range, which is what is wrong with it.
        if (error != std::errc() || result < least || result > most) {
            refuse(QString::fromUtf8("la valeur va de %1 à %2, pas %3.")
                       .arg(least)
                       .arg(most)
                       .arg(shown()));
        }
        return result;
    }

    // As integer(), but fractions and exponents are accepted and one message covers every failure.
    // The bounds are included, and a number too large for a double, such as 1e999, is refused
    // through the error code.
    double decimal(double least, double most) const {
        expectKind(JsonValue::Kind::Number, "un nombre");
        double result = 0;
        const char* first = value.number.constData();
        const char* last = first + value.number.size();
        const auto [end, error] = std::from_chars(first, last, result);
        if (error != std::errc() || end != last || !std::isfinite(result) || result < least ||
            result > most) {
            refuse(QString::fromUtf8("la valeur va de %1 à %2, pas %3.")
                       .arg(archive::aspectText(least), archive::aspectText(most), shown()));
        }
        return result;
    }

    // The reference points into the parsed tree and lives as long as it does.
    const QString& string() const {
        expectKind(JsonValue::Kind::String, "une chaîne");
        return value.string;
    }
};

// Held in 64 bits so that integer() compares before anything is narrowed; the casts to 32 bits
// after it then lose nothing.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Calls `read(key, field)` for each member of `field`, an object with no key but `known`.
template <typename Read>
void eachMember(const Field& field, const QStringList& known, Read&& read) {
    // members() has checked all the keys before the first call of `read`. That is why the
    // callbacks may treat their last branch as the one remaining key: a key added to a `known`
    // list needs its own branch before that final else, or its value would be read as the other
    // member.
    for (const auto& [key, item] : field.members(known)) {
        read(key, Field{item, field.child(key)});
    }
}

// The value of one of the words `ofWord` knows, or the refusal "forme inconnue « star »
// (circle, square, rounded ou rect)." that `unknown` and `words` make.
template <typename Value>
Value wordValue(const Field& item, std::optional<Value> (*ofWord)(const QString&),
                const char* unknown, const char* words) {
    // string() refuses a value that is not a string first, so `ofWord` is only asked about real
    // words.
    const std::optional<Value> value = ofWord(item.string());
    if (!value) {
        item.refuse(QString::fromUtf8("%1 %2 (%3).")
                        .arg(QString::fromUtf8(unknown), item.shown(), QString::fromUtf8(words)));
    }
    return *value;
}

// Both sides must be given and be at least 1. The flags record what was present, since the QSize
// alone would not tell which member was missing.
QSize readSize(const Field& field) {
    QSize size;
    bool width = false, height = false;
    eachMember(field, {"width", "height"}, [&](const QString& key, const Field& item) {
        const auto value = static_cast<int>(item.integer(1, kInt32Max));
        (key == QLatin1String("width") ? width : height) = true;
        key == QLatin1String("width") ? size.setWidth(value) : size.setHeight(value);
    });
    if (!width || !height) {
        field.refuse(QString::fromUtf8("« width » et « height » sont demandés."));
    }
    return size;
}

document::Label readLabel(const Field& field) {
    document::Label label;
    eachMember(field, {"kind", "text", "place", "detail"},
               [&](const QString& key, const Field& item) {
                   if (key == QLatin1String("kind")) {
                       label.kind = wordValue(item, archive::labelKindOfWord, "étiquette inconnue",
                                              "none, number, letter ou text");
                   } else if (key == QLatin1String("text")) {
                       // The rule for label texts is the archive's own; its refusal is passed on
                       // as the message, with the path of the "text" member added.
                       if (const auto refusal = archive::labelTextRefusal(item.string())) {
                           item.refuse(*refusal);
                       }
                       label.text = item.string();
                   } else if (key == QLatin1String("place")) {
                       label.place = wordValue(item, archive::labelPlaceOfWord, "place inconnue",
                                               "auto, nw, ne, sw ou se");
                   } else {
                       item.expectKind(JsonValue::Kind::Boolean, "true ou false");
                       label.atDetail = item.value.boolean;
                   }
               });
    return label;
}

// A colour of a style: a name of the list, #RRGGBB or (a system colour) $XXXXXXXX, as the
// document writes them.
platform::Colour readStyleColour(const Field& item) {
    // One function serves "color" and "halo", so both take the same notations and give the same
    // message.
    const std::optional<platform::Colour> colour = archive::styleColourOfText(item.string(), true);
    if (!colour) {
        item.refuse(QString::fromUtf8("couleur inconnue %1 (un nom de la liste comme clRed ou "
                                      "#RRVVBB).")
                        .arg(item.shown()));
    }
    return *colour;
}

// Fields that are absent keep the default of CalloutStyle, which is what styleText leaves out, so
// a style with only "pen": 6 comes back with the pen alone chosen.
document::CalloutStyle readStyle(const Field& field) {
    document::CalloutStyle style;
    eachMember(field, {"color", "pen", "dash", "halo", "shadow"},
               [&](const QString& key, const Field& item) {
                   if (key == QLatin1String("color")) {
                       style.colour = readStyleColour(item);
                   } else if (key == QLatin1String("pen")) {
                       style.penWidth = static_cast<int>(
                           item.integer(document::kMinPenWidth, document::kMaxPenWidth));
                   } else if (key == QLatin1String("dash")) {
                       style.dash = wordValue(item, archive::dashOfWord, "trait inconnu",
                                              "solid, dashed ou dotted");
                   } else if (key == QLatin1String("halo")) {
                       style.halo = readStyleColour(item);
                   } else {
                       item.expectKind(JsonValue::Kind::Boolean, "true ou false");
                       style.shadow = item.value.boolean;
                   }
               });
    return style;
}

// Either member may be missing and then keeps its default. Dimming runs from 0 to 100, both
// included.
document::Spotlight readSpotlight(const Field& field) {
    document::Spotlight spotlight;
    eachMember(field, {"dimming", "blur"}, [&](const QString& key, const Field& item) {
        if (key == QLatin1String("dimming")) {
            spotlight.dimming = static_cast<int>(item.integer(0, 100));
        } else {
            spotlight.blur = static_cast<int>(item.integer(0, document::kMaxSpotlightBlur));
        }
    });
    return spotlight;
}

// A radius may be 0 but not negative, while the centre may lie anywhere in the 32-bit range,
// negative coordinates included.
document::Circle readCircle(const Field& field) {
    document::Circle circle;
    int given = 0;
    eachMember(field, {"radius", "x", "y"}, [&](const QString& key, const Field& item) {
        ++given;
        if (key == QLatin1String("radius")) {
            circle.radius = static_cast<std::int32_t>(item.integer(0, kInt32Max));
        } else {
            (key == QLatin1String("x") ? circle.centre.x : circle.centre.y) =
                static_cast<std::int32_t>(item.integer(kInt32Min, kInt32Max));
        }
    });
    if (given != 3) {
        field.refuse(QString::fromUtf8("« radius », « x » et « y » sont demandés."));
    }
    return circle;
}

// The callout carries no pixels; the size tells the caller that it had a picture of its own and
// how large that was.
struct ReadCallout {
    document::Callout callout;
    std::optional<QSize> pictureSize;
};

ReadCallout readCallout(const Field& field) {
    ReadCallout read;
    document::Callout& callout = read.callout;
    bool detail = false, lens = false;
    // The rule on the ratio is checked after the loop, when the Field given to the callback is
    // gone. The value itself belongs to the parsed tree and can be pointed to; the path has to be
    // copied.
    const JsonValue* aspect = nullptr;
    QString aspectPath;
    eachMember(field,
               {"detail", "lens", "shape", "aspect", "sampling", "style", "label", "picture"},
               [&](const QString& key, const Field& item) {
                   if (key == QLatin1String("detail")) {
                       callout.detail = readCircle(item);
                       detail = true;
                   } else if (key == QLatin1String("lens")) {
                       callout.lens = readCircle(item);
                       lens = true;
                   } else if (key == QLatin1String("shape")) {
                       callout.shape = wordValue(item, archive::shapeOfWord, "forme inconnue",
                                                 "circle, square, rounded ou rect");
                   } else if (key == QLatin1String("aspect")) {
                       callout.aspect = item.decimal(document::kMinAspect, document::kMaxAspect);
                       aspect = &item.value;
                       aspectPath = item.path;
                   } else if (key == QLatin1String("sampling")) {
                       callout.sampling =
                           wordValue(item, archive::samplingOfWord, "échantillonnage inconnu",
                                     "design, smooth ou nearest");
                   } else if (key == QLatin1String("style")) {
                       callout.style = readStyle(item);
                   } else if (key == QLatin1String("label")) {
                       // A null "picture" leaves pictureSize empty, the same result as no
                       // "picture" at all.
                       callout.label = readLabel(item);
                   } else if (item.value.kind != JsonValue::Kind::Null) {
                       read.pictureSize = readSize(item);
                   }
               });
    if (!detail || !lens) {
        field.refuse(QString::fromUtf8("« detail » et « lens » sont demandés."));
    }
    // Checked once every member is read, because "aspect" may come before "shape". With "shape":
    // "circle" and "aspect": 2.5 the refusal names the aspect's path, whichever of the two came
    // first.
    if (callout.shape != document::Shape::Rectangle && callout.aspect != 1) {
        Field{*aspect, aspectPath}.refuse(
            QString::fromUtf8("seul le rectangle (« rect ») prend un rapport autre que 1."));
    }
    return read;
}

// The work's spotlight, written only when it has one.
QByteArray spotlightText(const document::Spotlight& spotlight) {
    // A default spotlight counts as none. Otherwise both numbers are written, even one that is at
    // its default.
    if (spotlight == document::Spotlight{}) {
        return {};
    }
    return "  \"spotlight\": {\"dimming\": " + number(spotlight.dimming) +
           ", \"blur\": " + number(spotlight.blur) + "},\n";
}

}  // namespace

// Writes the members in a fixed order with line breaks and indents put in by hand, so equal works
// give equal text that scripts can compare. The spotlight stands before "callouts", which is
// always written and needs no comma after it.
QByteArray describeWork(const document::Work& work) {
    QByteArray text =
        "{\n  \"version\": " + number(kWorkJsonVersion) + ",\n  \"photo\": " +
        (work.hasPicture() ? sizeText(work.background.width(), work.background.height())
                           : QByteArray("null")) +
        ",\n  \"outline\": {\"pen\": " + number(work.outline.penWidth) +
        ", \"color\": " + jsonString(platform::colourText(work.outline.colour)) + "},\n" +
        spotlightText(work.spotlight) + "  \"callouts\": [";
    for (std::size_t i = 0; i < work.callouts.size(); ++i) {
        // The separator goes before each callout: a bare line break for the first, a comma and a
        // line break for the rest, so nothing has to be removed after the last.
        text += (i == 0 ? "\n" : ",\n") + calloutText(work.callouts[i]);
    }
    // An empty list closes on the same line as "callouts": []; otherwise the bracket takes a line
    // of its own.
    text += work.callouts.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

WorkJson readWorkJson(QByteArrayView bytes) {
    // The tree stays in this variable for the whole function, since every Field below refers into
    // it.
    const JsonValue document = parseJson(bytes);
    WorkJson read;
    bool callouts = false;
    const Field root{document, {}};
    eachMember(
        root, {"version", "photo", "outline", "spotlight", "callouts"},
        [&](const QString& key, const Field& item) {
            if (key == QLatin1String("version")) {
                // Equal bounds make the range check an equality test; only the check matters and
                // the value is dropped. A document without "version" is accepted.
                item.integer(kWorkJsonVersion, kWorkJsonVersion);
            } else if (key == QLatin1String("photo")) {
                if (item.value.kind != JsonValue::Kind::Null) {
                    read.photo = readSize(item);
                }
            } else if (key == QLatin1String("spotlight")) {
                read.spotlight = readSpotlight(item);
            } else if (key == QLatin1String("outline")) {
                // The two outline members go into separate optionals, so a document may set the
                // pen and leave the colour as it is, or the other way round.
                eachMember(item, {"pen", "color"}, [&](const QString& name, const Field& o) {
                    if (name == QLatin1String("pen")) {
                        read.penWidth = static_cast<int>(
                            o.integer(document::kMinPenWidth, document::kMaxPenWidth));
                    } else {
                        try {
                            // The parser's failure knows nothing of the document, so it is turned
                            // into a refusal that adds the path, the place and the value as given.
                            read.colour = platform::parseColour(o.string());
                        } catch (const platform::Failure& failure) {
                            o.refuse(QString::fromUtf8("couleur refusée %1 : %2")
                                         .arg(o.shown(), failure.text()));
                        }
                    }
                });
            } else {
                item.expectKind(JsonValue::Kind::Array, "un tableau");
                // Set before the items are read, so that an empty array counts as given; only a
                // document without the field is refused at the end.
                callouts = true;
                for (std::size_t i = 0; i < item.value.items.size(); ++i) {
                    // Counted from 0, so the third callout's lens radius is told as
                    // "callouts[2].lens.radius".
                    const Field callout{item.value.items[i], QStringLiteral("callouts[%1]").arg(i)};
                    ReadCallout one = readCallout(callout);
                    // Both lists grow together, which keeps pictureSizes[i] the size that belongs
                    // to callouts[i], empty entries included.
                    read.callouts.push_back(std::move(one.callout));
                    read.pictureSizes.push_back(one.pictureSize);
                }
            }
        });
    if (!callouts) {
        root.refuse(QString::fromUtf8("le champ « callouts » est demandé."));
    }
    return read;
}

}  // namespace lupora::cli
