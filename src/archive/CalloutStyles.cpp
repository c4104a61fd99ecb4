/*
 * Writes and reads the text entry that keeps each callout's shape, ratio, sampling, style and
 * label, with the work's spotlight choices after them. Two tables drive both directions: kFields
 * has a row for each '|'-separated field of a callout's line, kWorkFields a row for each
 * "key=value" line. Writing runs the rows in order and drops trailing defaults. Reading goes from
 * file to bytes to lines, then through readLine and readWorkLine into a separate Work, whose
 * values reach the caller once every line is accepted. A fault at any step becomes one message
 * wrapped by ignored().
 */
#include "archive/CalloutStyles.h"

#include "archive/TextFile.h"
#include "platform/ErrorTexts.h"
#include "platform/Strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

namespace lupora::archive {
namespace {

using document::Callout;
using document::Dash;
using document::Sampling;
using document::Shape;

// The first row of this table and of the word tables below is also what wordOf falls back to, so
// the order of the rows is not free.
const std::pair<Shape, const char*> kShapeWords[] = {
    {Shape::Circle, "circle"},
    {Shape::Square, "square"},
    {Shape::Rounded, "rounded"},
    {Shape::Rectangle, "rect"},
};

// Reading matches these words exactly. Renaming one makes entries already written with it fail as
// a whole, because a single unknown word rejects the entry.
const std::pair<Sampling, const char*> kSamplingWords[] = {
    {Sampling::Design, "design"},
    {Sampling::Smooth, "smooth"},
    {Sampling::Nearest, "nearest"},
};

const std::pair<Dash, const char*> kDashWords[] = {
    {Dash::Solid, "solid"},
    {Dash::Dashed, "dashed"},
    {Dash::Dotted, "dotted"},
};

// These words and the place words are joined with ',' inside a field that is itself joined with
// '|', so a new word may contain neither character, nor the '=' that marks the work's lines.
const std::pair<document::LabelKind, const char*> kLabelKindWords[] = {
    {document::LabelKind::None, "none"},
    {document::LabelKind::Number, "number"},
    {document::LabelKind::Letter, "letter"},
    {document::LabelKind::Text, "text"},
};

const std::pair<document::LabelPlace, const char*> kLabelPlaceWords[] = {
    {document::LabelPlace::Auto, "auto"},      {document::LabelPlace::TopLeft, "nw"},
    {document::LabelPlace::TopRight, "ne"},    {document::LabelPlace::BottomLeft, "sw"},
    {document::LabelPlace::BottomRight, "se"},
};

// The number of rows is deduced from the array passed in, so a table can grow without a count to
// update here or in valueOf.
template <typename Value, std::size_t count>
QString wordOf(const std::pair<Value, const char*> (&words)[count], Value value) {
    for (const auto& [each, word] : words) {
        if (each == value) {
            return QString::fromLatin1(word);
        }
    }
    // A value with no row is written as the first row's word, so the written line stays readable
    // instead of holding an empty field.
    return QString::fromLatin1(words[0].second);
}

// The match is case-sensitive: "circle" is found, "Circle" is not. There is no fallback as in
// wordOf, so a caller can tell an unknown word from the first row's value.
template <typename Value, std::size_t count>
std::optional<Value> valueOf(const std::pair<Value, const char*> (&words)[count],
                             const QString& word) {
    for (const auto& [value, each] : words) {
        if (word == QLatin1String(each)) {
            return value;
        }
    }
    return std::nullopt;
}

// A field as a message quotes it: a hostile line may be megabytes long.
QString quoted(const QString& field) {
    constexpr qsizetype kShown = 40;
    // A field of exactly 40 characters is shown whole; one of 41 becomes its first 40 and an
    // ellipsis.
    return field.size() <= kShown ? field : field.left(kShown) + QChar(0x2026);
}

// The reason a field of line `line` (counted from 1, the header being line 1) cannot be read.
using FieldFault = QString (*)(qsizetype line, const QString& field);

QString unknownShape(qsizetype line, const QString& field) {
    return QCoreApplication::translate(
               "CalloutStyles",
               "ligne %1 : forme inconnue \"%2\" (circle, square, rounded ou rect).")
        .arg(line)
        .arg(quoted(field));
}

QString badAspect(qsizetype line, const QString& field) {
    // The three texts go in through one arg() call, which fills %2, %3 and %4 in a single pass. A
    // field that itself contains "%3" is therefore quoted as it stands and not filled with the
    // lowest ratio.
    return QCoreApplication::translate(
               "CalloutStyles",
               "ligne %1 : rapport \"%2\" incorrect (un nombre de %3 à %4 pour un rectangle, 1 "
               "pour les autres formes).")
        .arg(line)
        .arg(quoted(field), aspectText(document::kMinAspect), aspectText(document::kMaxAspect));
}

QString unknownSampling(qsizetype line, const QString& field) {
    return QCoreApplication::translate(
               "CalloutStyles",
               "ligne %1 : échantillonnage inconnu \"%2\" (design, smooth ou nearest).")
        .arg(line)
        .arg(quoted(field));
}

QString badLabel(qsizetype line, const QString& field) {
    return QCoreApplication::translate(
               "CalloutStyles",
               "ligne %1 : étiquette \"%2\" incorrecte (none, ou number, letter ou text suivi de "
               "la place, de 0 ou 1 pour le détail et du texte).")
        .arg(line)
        .arg(quoted(field));
}

// Shared by the colour and halo rows of kFields, so the quoted text is what tells the user which
// of the two is meant.
QString badColour(qsizetype line, const QString& field) {
    return QCoreApplication::translate(
               "CalloutStyles",
               "ligne %1 : couleur inconnue \"%2\" (un nom comme clRed, #RRVVBB, ou -).")
        .arg(line)
        .arg(quoted(field));
}

QString badPen(qsizetype line, const QString& field) {
    return QCoreApplication::translate("CalloutStyles",
                                       "ligne %1 : largeur du trait \"%2\" incorrecte (0 pour "
                                       "celle du travail, sinon de %3 à %4).")
        .arg(line)
        .arg(quoted(field))
        .arg(document::kMinPenWidth)
        .arg(document::kMaxPenWidth);
}

QString unknownDash(qsizetype line, const QString& field) {
    return QCoreApplication::translate("CalloutStyles",
                                       "ligne %1 : tracé inconnu \"%2\" (solid, dashed ou dotted).")
        .arg(line)
        .arg(quoted(field));
}

QString badShadow(qsizetype line, const QString& field) {
    return QCoreApplication::translate("CalloutStyles",
                                       "ligne %1 : ombre \"%2\" incorrecte (shadow ou -).")
        .arg(line)
        .arg(quoted(field));
}

// An optional colour as the entry writes it: "-" for none.
QString optionalColourText(const std::optional<platform::Colour>& colour) {
    return colour ? styleColourText(*colour) : QStringLiteral("-");
}

// Returns whether the text was understood. "-" is a success that leaves no colour, while an
// unreadable text also leaves none but returns false, so the result has to be checked and not the
// colour.
bool readOptionalColour(const QString& text, std::optional<platform::Colour>& colour) {
    if (text == QLatin1String("-")) {
        colour.reset();
        return true;
    }
    // The "$" form must be accepted here, since styleColourText writes it for an unnamed colour
    // whose top byte is not zero. Without it an entry could be written that cannot be read back.
    colour = styleColourOfText(text, true);
    return colour.has_value();
}

// A label as its field writes it: "none" for no label, otherwise its kind, its place and
// whether it is shown at the detail too, then its own text if it has one, percent-encoded UTF-8
// ("number,auto,0", "text,ne,1,Voir%20ici"). A text is kept whatever the kind, so that a label
// turned to a number and back finds it again; a text label whose text is still to be typed has
// none, and shows nothing.
QString labelField(const document::Label& label) {
    // The whole label is compared, not just its kind. A label of kind None that still holds the
    // text "Voir", placed Auto and not shown at the detail, is written "none,auto,0,Voir", which
    // keeps the text.
    if (label == document::Label{}) {
        return QStringLiteral("none");
    }
    QString field = labelKindWord(label.kind) + u',' + labelPlaceWord(label.place) + u',' +
                    (label.atDetail ? u'1' : u'0');
    if (!label.text.isEmpty()) {
        // Percent-encoding turns ',' into %2C, '|' into %7C and '=' into %3D. A label's text can
        // therefore neither split its own field or line nor make a callout's line look like one of
        // the work's.
        field += u',' + QString::fromLatin1(label.text.toUtf8().toPercentEncoding());
    }
    return field;
}

// Reverses labelField. The bare word "none" is handled first because it has no place or detail
// part; any other form needs three parts, or four with a text.
std::optional<document::Label> labelOfField(const QString& field) {
    if (field == QLatin1String("none")) {
        return document::Label{};
    }
    const QStringList parts = field.split(u',');
    document::Label label;
    // value() gives an empty string for a part that is not there, which matches no word, so a
    // short field fails here without an index out of range.
    const auto kind = labelKindOfWord(parts.value(0));
    const auto place = labelPlaceOfWord(parts.value(1));
    // The size tests stand before parts[2] is looked at, and the short-circuit keeps that index
    // valid. More than four parts is a fault too, since a comma in the text would have been
    // encoded.
    if (!kind || !place || parts.size() < 3 || parts.size() > 4 ||
        (parts[2] != QLatin1String("0") && parts[2] != QLatin1String("1"))) {
        return std::nullopt;
    }
    label.kind = *kind;
    label.place = *place;
    label.atDetail = parts[2] == QLatin1String("1");
    if (parts.size() == 4) {
        // Each character of the text is at most four bytes, each written as three characters.
        if (parts[3].size() > 12 * document::kMaxLabelLength ||
            !std::all_of(parts[3].begin(), parts[3].end(),
                         [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; })) {
            return std::nullopt;
        }
        // The characters are known to be printable ASCII by now, so toLatin1 loses nothing. The
        // decoded bytes must still be valid UTF-8 and form a text a label may hold, as "%FF"
        // passes the first test but is not UTF-8.
        const std::optional<QString> decodedText =
            utf8Text(QByteArray::fromPercentEncoding(parts[3].toLatin1()));
        if (!decodedText || !document::isLabelText(*decodedText)) {
            return std::nullopt;
        }
        label.text = *decodedText;
    }
    return label;
}

// One field of a callout's line: its name in messages, how it is written, and how it is read
// into a callout whose earlier fields are read already. A field added to the entry is one row
// of kFields, after kRequiredFields: the lines of older entries, which lack it, leave the
// callout's value as it is. Lines with more fields than the rows are read by their first ones.
// A line leaves out the fields after the required ones that are all at their defaults
// (`isDefault`), so that a work without the later fields writes the entry it always did.
struct StyleField {
    // Marked for translation in the table and translated when used. It is shown when a line has
    // too few fields, so the names of the required rows are the ones that appear.
    const char* name;
    QString (*write)(const Callout& callout);
    // Returns false for a text it cannot read. It may already have changed the callout by then, so
    // it must run on a copy that can be dropped.
    bool (*read)(const QString& text, Callout& callout);
    FieldFault fault;
    // Null for the required rows, which are never left out. Each row after them must set it,
    // because calloutStylesLines calls it without testing for null.
    bool (*isDefault)(const Callout& callout) = nullptr;
};

// A row's position is its field's position in the line, so new rows go at the end; one inserted
// earlier would shift the meaning of lines already written. The five rows from colour to shadow
// all test the whole style, so they are written or dropped together. A design-sampled circle with
// penWidth 0, a solid line and just a shadow gives "circle|1|design|-|0|solid|-|shadow".
const StyleField kFields[] = {
    {QT_TRANSLATE_NOOP("CalloutStyles", "forme"),
     [](const Callout& callout) { return shapeWord(callout.shape); },
     [](const QString& text, Callout& callout) {
         const std::optional<Shape> shape = shapeOfWord(text);
         callout.shape = shape.value_or(Shape::Circle);
         return shape.has_value();
     },
     unknownShape},
    // After the shape: only a rectangle has a ratio other than 1.
    {QT_TRANSLATE_NOOP("CalloutStyles", "rapport"),
     [](const Callout& callout) { return aspectText(callout.aspect); },
     [](const QString& text, Callout& callout) {
         const std::optional<double> aspect = aspectOfText(text);
         callout.aspect = aspect.value_or(1);
         // Relies on the shape having been read just before. "rect|2.5" is accepted, "circle|2.5"
         // is refused, and "circle|1.0" passes because the number is compared and not its text.
         return aspect.has_value() && (callout.shape == Shape::Rectangle || callout.aspect == 1);
     },
     badAspect},
    {QT_TRANSLATE_NOOP("CalloutStyles", "échantillonnage"),
     [](const Callout& callout) { return samplingWord(callout.sampling); },
     [](const QString& text, Callout& callout) {
         const std::optional<Sampling> sampling = samplingOfWord(text);
         callout.sampling = sampling.value_or(Sampling::Design);
         return sampling.has_value();
     },
     unknownSampling},
    // Since the callouts' own styles: written only for a callout that has one.
    {QT_TRANSLATE_NOOP("CalloutStyles", "couleur"),
     [](const Callout& callout) { return optionalColourText(callout.style.colour); },
     [](const QString& text, Callout& callout) {
         return readOptionalColour(text, callout.style.colour);
     },
     badColour, [](const Callout& callout) { return callout.style.isDefault(); }},
    {QT_TRANSLATE_NOOP("CalloutStyles", "trait"),
     [](const Callout& callout) { return QString::number(callout.style.penWidth); },
     [](const QString& text, Callout& callout) {
         // The length is tested before parsing, so a very long field is refused without being
         // parsed.
         const std::optional<std::int32_t> width =
             text.size() <= 3 ? platform::tryParseInteger(text) : std::nullopt;
         // Set before the range check, so a refused width leaves 0, the value that stands for the
         // work's own width.
         callout.style.penWidth = 0;
         if (!width || (*width != 0 &&
                        (*width < document::kMinPenWidth || *width > document::kMaxPenWidth))) {
             return false;
         }
         callout.style.penWidth = *width;
         return true;
     },
     badPen, [](const Callout& callout) { return callout.style.isDefault(); }},
    {QT_TRANSLATE_NOOP("CalloutStyles", "tracé"),
     [](const Callout& callout) { return dashWord(callout.style.dash); },
     [](const QString& text, Callout& callout) {
         const std::optional<Dash> dash = dashOfWord(text);
         callout.style.dash = dash.value_or(Dash::Solid);
         return dash.has_value();
     },
     unknownDash, [](const Callout& callout) { return callout.style.isDefault(); }},
    {QT_TRANSLATE_NOOP("CalloutStyles", "halo"),
     [](const Callout& callout) { return optionalColourText(callout.style.halo); },
     [](const QString& text, Callout& callout) {
         return readOptionalColour(text, callout.style.halo);
     },
     badColour, [](const Callout& callout) { return callout.style.isDefault(); }},
    {QT_TRANSLATE_NOOP("CalloutStyles", "ombre"),
     [](const Callout& callout) {
         return callout.style.shadow ? QStringLiteral("shadow") : QStringLiteral("-");
     },
     [](const QString& text, Callout& callout) {
         // Both words are tested, so a misspelt "Shadow" is reported as a fault and not silently
         // read as no shadow.
         callout.style.shadow = text == QLatin1String("shadow");
         return callout.style.shadow || text == QLatin1String("-");
     },
     badShadow, [](const Callout& callout) { return callout.style.isDefault(); }},
    {QT_TRANSLATE_NOOP("CalloutStyles", "étiquette"),
     [](const Callout& callout) { return labelField(callout.label); },
     [](const QString& text, Callout& callout) {
         const std::optional<document::Label> label = labelOfField(text);
         callout.label = label.value_or(document::Label{});
         return label.has_value();
     },
     badLabel, [](const Callout& callout) { return callout.label == document::Label{}; }},
};

constexpr qsizetype kFieldCount = static_cast<qsizetype>(std::size(kFields));
// The fields of every line since the entry's first version. The others are written only for a
// callout where one of them differs from a callout made by presses, so that the line of a callout
// with no such choice stays what it always was.
constexpr qsizetype kRequiredFields = 3;
// The line is split on this before any field is decoded, so no row's write may produce it
// unencoded.
constexpr QChar kSeparator = u'|';

// The lines after the callouts' ones: the work's own choices, one "key=value" a line, each
// written only when it is not the default. A key added is one row here.
struct WorkField {
    // Compared with the text before the first '=', so it must not contain that character.
    const char* key;
    QString (*write)(const document::Work& work);  // empty: the default, no line
    // Receives everything after the first '=', and returns false to have the whole line quoted as
    // incorrect.
    bool (*read)(const QString& value, document::Work& work);
};

// Keys are compared whole, so "spotlight" is not mistaken for the start of "spotlight-blur". The
// written order follows the rows, but reading accepts the lines in any order.
const WorkField kWorkFields[] = {
    {"spotlight",
     [](const document::Work& work) {
         return work.spotlight.dimming == 0 ? QString() : QString::number(work.spotlight.dimming);
     },
     [](const QString& value, document::Work& work) {
         const std::optional<int> dimming = spotlightOfText(value);
         work.spotlight.dimming = dimming.value_or(0);
         return dimming.has_value();
     }},
    {"spotlight-blur",
     [](const document::Work& work) {
         return work.spotlight.blur == 0 ? QString() : QString::number(work.spotlight.blur);
     },
     [](const QString& value, document::Work& work) {
         const std::optional<int> blur = spotlightBlurOfText(value);
         work.spotlight.blur = blur.value_or(0);
         return blur.has_value();
     }},
};

// Returns nothing on success and the reason otherwise. Only the row with the matching key touches
// `work`.
std::optional<QString> readWorkLine(const QString& text, qsizetype line, document::Work& work) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? text : text.left(equals);
    for (const WorkField& field : kWorkFields) {
        if (key == QLatin1String(field.key)) {
            // A known key without '=' is reported as a bad value, not as an unknown choice. The
            // first test also keeps field.read from being given a made-up value when `equals` is
            // -1.
            if (equals < 0 || !field.read(text.mid(equals + 1), work)) {
                return QCoreApplication::translate("CalloutStyles",
                                                   "ligne %1 : valeur incorrecte \"%2\".")
                    .arg(line)
                    .arg(quoted(text));
            }
            return std::nullopt;
        }
    }
    // An unknown key is a fault, not something to skip, so an entry with a key that has no row
    // here is ignored entirely.
    return QCoreApplication::translate("CalloutStyles", "ligne %1 : choix inconnu \"%2\".")
        .arg(line)
        .arg(quoted(text));
}

QString tooLarge() {
    return QCoreApplication::translate("CalloutStyles", "le fichier dépasse %1 octets.")
        .arg(kMaxCalloutStylesBytes);
}

// Adds the outer sentence to a reason, so it must be applied once: the readers call it at the
// point of failure, and their callers pass the result on unchanged.
QString ignored(const QString& reason) {
    return QCoreApplication::translate(
               "CalloutStyles",
               "Les formes des loupes (\"loupes.txt\") ont été ignorées, toutes sont lues comme "
               "des cercles : %1")
        .arg(reason);
}

// The reason a callout's line cannot be read, or nothing once `callout` holds its styles.
std::optional<QString> readLine(const QString& text, qsizetype line, Callout& callout) {
    const QStringList fields = text.split(kSeparator);
    // Guards the loop below, which reads the required fields even when they are empty. The message
    // gives the count found, the count needed and the names of the required fields.
    if (fields.size() < kRequiredFields) {
        QStringList names;
        for (qsizetype i = 0; i < kRequiredFields; ++i) {
            names << QCoreApplication::translate("CalloutStyles", kFields[i].name);
        }
        return QCoreApplication::translate("CalloutStyles",
                                           "ligne %1 : %2 champ(s) au lieu de %3 (%4).")
            .arg(line)
            .arg(fields.size())
            .arg(kRequiredFields)
            .arg(names.join(kSeparator));
    }
    // The smaller of the two counts covers both directions: a line of 3 fields leaves the later
    // values untouched, and the fields past the last row are not read.
    for (qsizetype i = 0; i < std::min(kFieldCount, fields.size()); ++i) {
        // An empty field of the styles leaves the callout's value as it is.
        if (i >= kRequiredFields && fields[i].isEmpty()) {
            continue;
        }
        // Stops at the first bad field, with the earlier ones already stored in `callout`. The
        // caller passes a callout of its own copy for this reason.
        if (!kFields[i].read(fields[i], callout)) {
            return kFields[i].fault(line, fields[i]);
        }
    }
    return std::nullopt;
}

}  // namespace

QString shapeWord(Shape shape) {
    return wordOf(kShapeWords, shape);
}

std::optional<Shape> shapeOfWord(const QString& word) {
    return valueOf(kShapeWords, word);
}

QString samplingWord(Sampling sampling) {
    return wordOf(kSamplingWords, sampling);
}

std::optional<Sampling> samplingOfWord(const QString& word) {
    return valueOf(kSamplingWords, word);
}

QString labelKindWord(document::LabelKind kind) {
    return wordOf(kLabelKindWords, kind);
}

std::optional<document::LabelKind> labelKindOfWord(const QString& word) {
    return valueOf(kLabelKindWords, word);
}

QString labelPlaceWord(document::LabelPlace place) {
    return wordOf(kLabelPlaceWords, place);
}

std::optional<document::LabelPlace> labelPlaceOfWord(const QString& word) {
    return valueOf(kLabelPlaceWords, word);
}

// isLabelText alone decides whether a text is accepted; the tests after it just choose the
// message. A rule added there without a test here would end in the last message, about line breaks
// and control characters.
std::optional<QString> labelTextRefusal(const QString& text) {
    if (document::isLabelText(text)) {
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
        return QCoreApplication::translate("CalloutStyles", "Le texte de l'étiquette est vide.");
    }
    // Counted in code points, not in QChars: an emoji outside the basic plane takes two QChars but
    // counts as one character here and in the message.
    if (text.toUcs4().size() > document::kMaxLabelLength) {
        return QCoreApplication::translate(
                   "CalloutStyles",
                   "Le texte de l'étiquette a %1 caractères : une étiquette en tient %2 au plus, "
                   "sur une ligne.")
            .arg(text.toUcs4().size())
            .arg(document::kMaxLabelLength);
    }
    return QCoreApplication::translate(
        "CalloutStyles",
        "Le texte de l'étiquette tient sur une ligne, sans saut de ligne ni caractère de "
        "contrôle.");
}

QString aspectText(double aspect) {
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same double,
    // whatever the locale. It writes no terminating null, so the length comes from written.ptr. 32
    // characters are enough, as the longest such text of a double has 24.
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), aspect);
    return QString::fromLatin1(text, written.ptr - text);
}

std::optional<double> aspectOfText(const QString& text) {
    // Beyond any double's shortest text and its exponent; longer is no ratio we write.
    constexpr qsizetype kLongest = 64;
    // Non-ASCII text is refused before toLatin1, which would replace the characters it cannot
    // hold.
    if (text.isEmpty() || text.size() > kLongest ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        return std::nullopt;
    }
    const QByteArray ascii = text.toLatin1();
    double aspect = 0;
    const char* end = ascii.constData() + ascii.size();
    const std::from_chars_result read = std::from_chars(ascii.constData(), end, aspect);
    // from_chars stops at the first character it cannot use, so "2,5" reads as 2 with the comma
    // left over, and comparing with `end` refuses it. It also accepts "inf" and "nan"; isfinite is
    // needed because a NaN would pass both range comparisons.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(aspect) ||
        aspect < document::kMinAspect || aspect > document::kMaxAspect) {
        return std::nullopt;
    }
    return aspect;
}

// Circle, like a value outside the enum, leaves the switch and takes the last return, which
// matches wordOf's fallback to the first row. These names are translated, so they must not be used
// in the entry.
QString shapeName(Shape shape) {
    switch (shape) {
        case Shape::Square:
            return QCoreApplication::translate("CalloutStyles", "carré");
        case Shape::Rounded:
            return QCoreApplication::translate("CalloutStyles", "carré arrondi");
        case Shape::Rectangle:
            return QCoreApplication::translate("CalloutStyles", "rectangle");
        case Shape::Circle:
            break;
    }
    return QCoreApplication::translate("CalloutStyles", "cercle");
}

QString samplingName(Sampling sampling) {
    switch (sampling) {
        case Sampling::Smooth:
            return QCoreApplication::translate("CalloutStyles", "lissé");
        case Sampling::Nearest:
            return QCoreApplication::translate("CalloutStyles", "pixels nets");
        case Sampling::Design:
            break;
    }
    return QCoreApplication::translate("CalloutStyles", "selon le rendu");
}

QString dashWord(Dash dash) {
    return wordOf(kDashWords, dash);
}

std::optional<Dash> dashOfWord(const QString& word) {
    return valueOf(kDashWords, word);
}

// The forms are tried in a fixed order: a listed name first, which also covers named colours with
// a non-zero top byte, then "#RRGGBB", then "$" and eight digits. If two names share a value, the
// first in the list is written.
QString styleColourText(platform::Colour colour) {
    for (const platform::NamedColour& named : platform::colourListEntries()) {
        if (named.value == colour) {
            return QLatin1String(named.name);
        }
    }
    // A zero top byte means that six digits can hold the colour. Each part is padded to two
    // digits, so an unnamed colour with red 10, green 0 and blue 255 gives "#0A00FF".
    if ((colour >> 24) == 0) {
        const QRgb pixel = platform::plainColourPixel(colour);
        return QStringLiteral("#%1%2%3")
            .arg(qRed(pixel), 2, 16, QLatin1Char('0'))
            .arg(qGreen(pixel), 2, 16, QLatin1Char('0'))
            .arg(qBlue(pixel), 2, 16, QLatin1Char('0'))
            .toUpper();
    }
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<platform::Colour> styleColourOfText(const QString& text, bool anyValue) {
    constexpr qsizetype kLongest = 32;
    if (text.isEmpty() || text.size() > kLongest) {
        return std::nullopt;
    }
    // A text that starts with '#' is settled in this branch: "#12345" is refused at once and is
    // not looked up among the names.
    if (text.startsWith(QLatin1Char('#'))) {
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(text).hasMatch()) {
            return std::nullopt;
        }
        const uint rgb = text.mid(1).toUInt(nullptr, 16);
        return platform::rgbToColour(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8),
                                     static_cast<int>(rgb));
    }
    for (const platform::NamedColour& named : platform::colourListEntries()) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            return named.value;
        }
    }
    // Callers that leave `anyValue` false get nothing for "$" texts. All eight digits are
    // required, the form styleColourText pads to, so "$FF" is refused even when the flag is set.
    if (anyValue && text.startsWith(QLatin1Char('$'))) {
        static const QRegularExpression hex(QStringLiteral("^\\$[0-9A-Fa-f]{8}$"));
        if (hex.match(text).hasMatch()) {
            return static_cast<platform::Colour>(text.mid(1).toUInt(nullptr, 16));
        }
    }
    return std::nullopt;
}

// Three characters are enough for the largest value, 100; longer texts, "0050" among them, are
// refused without being parsed.
std::optional<int> spotlightOfText(const QString& text) {
    const std::optional<std::int32_t> dimming =
        text.size() <= 3 ? platform::tryParseInteger(text) : std::nullopt;
    // The '$' test keeps the value decimal, whatever tryParseInteger makes of such a prefix.
    if (!dimming || *dimming < 0 || *dimming > 100 || text.startsWith(QLatin1Char('$'))) {
        return std::nullopt;
    }
    return *dimming;
}

// Works as spotlightOfText does, with at most two characters, so kMaxSpotlightBlur cannot exceed
// 99 without raising that length as well.
std::optional<int> spotlightBlurOfText(const QString& text) {
    const std::optional<std::int32_t> blur =
        text.size() <= 2 ? platform::tryParseInteger(text) : std::nullopt;
    if (!blur || *blur < 0 || *blur > document::kMaxSpotlightBlur ||
        text.startsWith(QLatin1Char('$'))) {
        return std::nullopt;
    }
    return *blur;
}

bool needsCalloutStyles(const std::vector<Callout>& callouts) {
    return std::any_of(callouts.begin(), callouts.end(),
                       [](const Callout& callout) { return !callout.hasDefaultStyle(); });
}

// Compared with a default Spotlight, so a blur alone is enough to need the entry, even with a
// dimming of 0. A new choice kept outside the spotlight has to be tested here too, or it would not
// cause the entry to be written.
bool needsCalloutStyles(const document::Work& work) {
    return needsCalloutStyles(work.callouts) || work.spotlight != document::Spotlight{};
}

QStringList calloutStylesLines(const std::vector<Callout>& callouts) {
    QStringList lines{kCalloutStylesHeader};
    lines.reserve(static_cast<qsizetype>(callouts.size()) + 1);
    for (const Callout& callout : callouts) {
        QStringList fields;
        for (const StyleField& field : kFields) {
            fields << field.write(callout);
        }
        // Trims from the end and stops at the first field that is not at its default, so the
        // remaining fields keep their positions. A callout with just a label keeps all the style
        // fields before it. The size test comes first because the required rows have no isDefault.
        while (fields.size() > kRequiredFields && kFields[fields.size() - 1].isDefault(callout)) {
            fields.removeLast();
        }
        lines << fields.join(kSeparator);
    }
    return lines;
}

QStringList calloutStylesLines(const document::Work& work) {
    QStringList lines = calloutStylesLines(work.callouts);
    for (const WorkField& field : kWorkFields) {
        // An empty text is a row's way of saying that the value is the default, so no line is
        // written for it.
        if (const QString value = field.write(work); !value.isEmpty()) {
            lines << QLatin1String(field.key) + QLatin1Char('=') + value;
        }
    }
    return lines;
}

// Checks run from the cheapest to the most detailed: size, encoding, header, number of lines, then
// each line. `work` is not touched before all of them have passed.
std::optional<QString> readCalloutStyles(QByteArrayView bytes, document::Work& work) {
    if (bytes.size() > kMaxCalloutStylesBytes) {
        return ignored(tooLarge());
    }
    const std::optional<QString> text = utf8Text(bytes);
    if (!text) {
        return ignored(
            QCoreApplication::translate("CalloutStyles", "le texte n'est pas de l'UTF-8 valide."));
    }
    const QStringList lines = splitLines(*text);
    // value(0) gives an empty string if there is no line at all, so an empty list fails as a wrong
    // header.
    if (lines.value(0) != kCalloutStylesHeader) {
        return ignored(
            QCoreApplication::translate("CalloutStyles", "la première ligne n'est pas \"%1\".")
                .arg(kCalloutStylesHeader));
    }
    const auto count = static_cast<qsizetype>(work.callouts.size());
    // The work's lines follow the callouts' and hold a "=", which no callout's line does.
    qsizetype calloutLines = 0;
    // Counts the lines between the header and the first one with '='. With the header, two callout
    // lines and "spotlight=40", it stops at 2. A work line whose '=' is missing, placed right
    // after the callouts, is counted as a callout and gives a wrong total.
    while (calloutLines + 1 < lines.size() && !lines[calloutLines + 1].contains(QLatin1Char('='))) {
        ++calloutLines;
    }
    // Lines are matched to callouts by position alone, so one line too many or too few would give
    // styles to the wrong callouts. This check also makes the indexes in the loop below valid.
    if (calloutLines != count) {
        return ignored(
            QCoreApplication::translate(
                "CalloutStyles", "%1 ligne(s) de loupes pour %2 paire(s) dans \"cercles.txt\".")
                .arg(calloutLines)
                .arg(count));
    }
    // The callouts start from the caller's values, because fields left out of a line keep them.
    // The spotlight starts from its default, so an entry without spotlight lines resets the
    // caller's spotlight.
    document::Work read;
    read.callouts = work.callouts;
    for (qsizetype i = 0; i < count; ++i) {
        // Line 1 is the header: callout i is on line i + 2.
        if (const std::optional<QString> fault =
                readLine(lines[i + 1], i + 2, read.callouts[static_cast<std::size_t>(i)])) {
            return ignored(*fault);
        }
    }
    for (qsizetype i = count + 1; i < lines.size(); ++i) {
        if (const std::optional<QString> fault = readWorkLine(lines[i], i + 1, read)) {
            return ignored(*fault);
        }
    }
    // Only the callouts and the spotlight are handed over. A row of kWorkFields that fills another
    // part of Work needs its own assignment here, or its value would be read and then lost.
    work.callouts = std::move(read.callouts);
    work.spotlight = read.spotlight;
    return std::nullopt;
}

// Wraps the callouts in a temporary Work by moving them, then moves them back on success and on
// fault alike, so the caller's vector is never left empty by a refused entry. Spotlight lines are
// still checked, and a bad one rejects the entry, but their values are dropped.
std::optional<QString> readCalloutStyles(QByteArrayView bytes, std::vector<Callout>& callouts) {
    document::Work work;
    work.callouts = std::move(callouts);
    std::optional<QString> fault = readCalloutStyles(bytes, work);
    callouts = std::move(work.callouts);
    return fault;
}

// Lends the callouts to a temporary Work in the same way; the move back must stay after the call
// whatever it returns.
std::optional<QString> readCalloutStylesFile(const QString& path, std::vector<Callout>& callouts) {
    document::Work work;
    work.callouts = std::move(callouts);
    std::optional<QString> fault = readCalloutStylesFile(path, work);
    callouts = std::move(work.callouts);
    return fault;
}

// Opened without text mode, so the bytes reach the UTF-8 check exactly as stored. A file that
// cannot be opened gives a message like any other fault, so a caller that wants to treat an absent
// entry as normal must look for it first.
std::optional<QString> readCalloutStylesFile(const QString& path, document::Work& work) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ignored(
            QCoreApplication::translate("CalloutStyles", "le fichier ne peut pas être ouvert."));
    }
    // One byte past the limit tells a file that grew since its size was taken.
    if (file.size() > kMaxCalloutStylesBytes) {
        return ignored(tooLarge());
    }
    const QByteArray bytes = file.read(file.size() + 1);
    return readCalloutStyles(bytes, work);
}

}  // namespace lupora::archive
