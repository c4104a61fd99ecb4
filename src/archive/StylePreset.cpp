/*
 * Turns a style preset into a short text of key=value lines under a header, reads such a text
 * back, and applies a preset to one callout or to a whole work. One table holds a writer and a
 * reader per key: writing walks its rows in order, while reading looks up each line's key in it,
 * so both directions share the same vocabulary. Reading stops at the first fault and returns a
 * translated message in place of the preset, so a half-filled preset never reaches the caller. The
 * built-in presets are texts too and go through the same reader.
 */
#include "archive/StylePreset.h"

#include "archive/CalloutStyles.h"
#include "archive/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <iterator>

namespace lupora::archive {
namespace {

using document::Callout;

// QT_TRANSLATE_NOOP merely marks the table's texts for extraction. The lookup happens here, when a
// message is built, so it follows the translation installed at that moment.
QString translatedText(const char* text) {
    return QCoreApplication::translate("StylePreset", text);
}

// A value as a message quotes it: a hostile line may be long.
QString quoted(const QString& text) {
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + QChar(0x2026);
}

// Takes at most three characters, beginning with a digit, within the document's pen range. "+5"
// would pass toInt but is refused for its sign, and "0100" for its length.
std::optional<int> penOfText(const QString& text) {
    bool read = false;
    const int width = text.size() <= 3 ? text.toInt(&read) : 0;
    // `!read` has to stay first: an empty text fails toInt, and the short circuit then keeps
    // front() from being called on an empty string.
    if (!read || width < document::kMinPenWidth || width > document::kMaxPenWidth ||
        !text.front().isDigit()) {
        return std::nullopt;
    }
    return width;
}

// One key of the text: how it is written (empty: no line) and read, and what it accepts, for
// the message that refuses a value. A key added is one row.
struct PresetKey {
    const char* key;
    // An empty result means that the key gets no line, which is how an unset optional is written.
    QString (*write)(const StylePreset& preset);
    // Receives the trimmed value and returns false to refuse it. The preset may already be changed
    // by then, which does no harm since readPreset drops it on a refusal.
    bool (*read)(const QString& value, StylePreset& preset);
    // Source text, still untranslated: pass it through translatedText before showing it.
    const char* accepted;
};

// The order of the rows is the order of the lines written, and of the keys listed when an unknown
// one is refused. A text being read may give its keys in any order.
const PresetKey kPresetKeys[] = {
    {"name", [](const StylePreset& preset) { return preset.name; },
     [](const QString& value, StylePreset& preset) {
         preset.name = value.trimmed();
         // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
         // counts as two of the 100.
         return !preset.name.isEmpty() && preset.name.size() <= 100;
     },
     QT_TRANSLATE_NOOP("StylePreset", "un nom de 1 à 100 caractères")},
    {"shape", [](const StylePreset& preset) { return shapeWord(preset.look.shape); },
     [](const QString& value, StylePreset& preset) {
         const std::optional<document::Shape> shape = shapeOfWord(value);
         preset.look.shape = shape.value_or(document::Shape::Circle);
         return shape.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "circle, square, rounded ou rect")},
    {"aspect",
     [](const StylePreset& preset) {
         // Ratio 1 is what a preset without the line has, so it is left out. A circle therefore
         // gets no aspect line.
         return preset.look.aspect == 1 ? QString() : aspectText(preset.look.aspect);
     },
     [](const QString& value, StylePreset& preset) {
         const std::optional<double> aspect = aspectOfText(value);
         preset.look.aspect = aspect.value_or(1);
         return aspect.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "un nombre de 0.01 à 100, pour un rectangle")},
    {"sampling", [](const StylePreset& preset) { return samplingWord(preset.look.sampling); },
     [](const QString& value, StylePreset& preset) {
         const std::optional<document::Sampling> sampling = samplingOfWord(value);
         preset.look.sampling = sampling.value_or(document::Sampling::Design);
         return sampling.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "design, smooth ou nearest")},
    {"color",
     [](const StylePreset& preset) {
         // No colour of its own is written out as "work" rather than skipped, so the line is
         // always there.
         return preset.look.style.colour ? styleColourText(*preset.look.style.colour)
                                         : QStringLiteral("work");
     },
     [](const QString& value, StylePreset& preset) {
         preset.look.style.colour.reset();
         if (value == QLatin1String("work")) {
             return true;
         }
         preset.look.style.colour = styleColourOfText(value);
         return preset.look.style.colour.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "un nom de couleur comme clRed, #RRVVBB ou work")},
    {"pen",
     [](const StylePreset& preset) {
         // Zero is the stored form of "work", not a width to draw.
         return preset.look.style.penWidth == 0 ? QStringLiteral("work")
                                                : QString::number(preset.look.style.penWidth);
     },
     [](const QString& value, StylePreset& preset) {
         preset.look.style.penWidth = 0;
         if (value == QLatin1String("work")) {
             return true;
         }
         const std::optional<int> width = penOfText(value);
         preset.look.style.penWidth = width.value_or(0);
         return width.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "une largeur de 1 à 100 ou work")},
    {"dash", [](const StylePreset& preset) { return dashWord(preset.look.style.dash); },
     [](const QString& value, StylePreset& preset) {
         const std::optional<document::Dash> dash = dashOfWord(value);
         preset.look.style.dash = dash.value_or(document::Dash::Solid);
         return dash.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "solid, dashed ou dotted")},
    {"halo",
     [](const StylePreset& preset) {
         return preset.look.style.halo ? styleColourText(*preset.look.style.halo)
                                       : QStringLiteral("none");
     },
     [](const QString& value, StylePreset& preset) {
         preset.look.style.halo.reset();
         if (value == QLatin1String("none")) {
             return true;
         }
         preset.look.style.halo = styleColourOfText(value);
         return preset.look.style.halo.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "un nom de couleur comme clWhite, #RRVVBB ou none")},
    {"shadow",
     [](const StylePreset& preset) {
         return preset.look.style.shadow ? QStringLiteral("yes") : QStringLiteral("no");
     },
     [](const QString& value, StylePreset& preset) {
         // Exact words: "no" leaves false and is accepted, while "Yes" leaves false and is
         // refused.
         preset.look.style.shadow = value == QLatin1String("yes");
         return preset.look.style.shadow || value == QLatin1String("no");
     },
     QT_TRANSLATE_NOOP("StylePreset", "yes ou no")},
    {"spotlight",
     [](const StylePreset& preset) {
         // Tests whether a value is present, not whether it is zero: a spotlight of 0 is written
         // as "spotlight=0", an unset one gets no line.
         return preset.spotlight ? QString::number(*preset.spotlight) : QString();
     },
     [](const QString& value, StylePreset& preset) {
         preset.spotlight = spotlightOfText(value);
         return preset.spotlight.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "un pourcentage de 0 à 100")},
    {"spotlight-blur",
     [](const StylePreset& preset) {
         return preset.spotlightBlur ? QString::number(*preset.spotlightBlur) : QString();
     },
     [](const QString& value, StylePreset& preset) {
         preset.spotlightBlur = spotlightBlurOfText(value);
         return preset.spotlightBlur.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "un flou de 0 à 50 pixels")},
    {"label",
     [](const StylePreset& preset) {
         return preset.labelKind ? labelKindWord(*preset.labelKind) : QString();
     },
     [](const QString& value, StylePreset& preset) {
         // "keep" leaves the kind unset, and the writer gives an unset kind no line. A text with
         // "label=keep" thus loses that line when written again, with the same meaning.
         preset.labelKind.reset();
         if (value == QLatin1String("keep")) {
             return true;
         }
         // A text is each callout's own: a preset gives no text label.
         preset.labelKind = labelKindOfWord(value);
         // An unknown word gives an empty optional, which never equals Text, so it falls through
         // to the last return and is refused there.
         if (preset.labelKind == document::LabelKind::Text) {
             preset.labelKind.reset();
             return false;
         }
         return preset.labelKind.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "none, number, letter ou keep")},
    {"label-place",
     [](const StylePreset& preset) {
         return preset.labelPlace ? labelPlaceWord(*preset.labelPlace) : QString();
     },
     [](const QString& value, StylePreset& preset) {
         preset.labelPlace = labelPlaceOfWord(value);
         return preset.labelPlace.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "auto, nw, ne, sw ou se")},
    {"label-at-detail",
     [](const StylePreset& preset) {
         // Three states: unset gives no line and leaves the callout's setting alone, while yes and
         // no both replace it.
         if (!preset.labelAtDetail) {
             return QString();
         }
         return *preset.labelAtDetail ? QStringLiteral("yes") : QStringLiteral("no");
     },
     [](const QString& value, StylePreset& preset) {
         preset.labelAtDetail.reset();
         if (value == QLatin1String("yes") || value == QLatin1String("no")) {
             preset.labelAtDetail = value == QLatin1String("yes");
         }
         return preset.labelAtDetail.has_value();
     },
     QT_TRANSLATE_NOOP("StylePreset", "yes ou no")},
};

QString refused(const QString& reason) {
    return QCoreApplication::translate("StylePreset", "Le préréglage est refusé : %1").arg(reason);
}

// For texts built into the program: std::get throws std::bad_variant_access if readPreset refuses
// one, so a built-in text must satisfy every rule of the reader.
StylePreset made(const char* text) {
    std::variant<StylePreset, QString> read = readPreset(QByteArray(text));
    return std::get<StylePreset>(std::move(read));
}

}  // namespace

QStringList presetLines(const StylePreset& preset) {
    QStringList lines{kPresetHeader};
    for (const PresetKey& key : kPresetKeys) {
        if (const QString value = key.write(preset); !value.isEmpty()) {
            lines << QLatin1String(key.key) + QLatin1Char('=') + value;
        }
    }
    return lines;
}

QString presetText(const StylePreset& preset) {
    return presetLines(preset).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Checks run from cheapest to most specific: size, encoding, header, each line, then the rules
// that need the whole preset. A text of exactly kMaxPresetBytes passes the first.
std::variant<StylePreset, QString> readPreset(QByteArrayView bytes) {
    if (bytes.size() > kMaxPresetBytes) {
        return refused(QCoreApplication::translate("StylePreset", "le texte dépasse %1 octets.")
                           .arg(kMaxPresetBytes));
    }
    const std::optional<QString> text = utf8Text(bytes);
    if (!text) {
        return refused(
            QCoreApplication::translate("StylePreset", "le texte n'est pas de l'UTF-8 valide."));
    }
    const QStringList lines = splitLines(*text);
    // value(0) yields an empty string when there is no line at all, where an index would be out of
    // range.
    if (lines.value(0).trimmed() != kPresetHeader) {
        return refused(
            QCoreApplication::translate(
                "StylePreset", "la première ligne n'est pas « %1 » : ce n'est pas un préréglage.")
                .arg(kPresetHeader));
    }
    StylePreset preset;
    QSet<QString> given;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // A '#' marks a comment at the start of a line alone, which leaves "color=#1F4E9E" a
        // normal line.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Splits at the first '=', so "name=A=B" gives the name "A=B". Without one, the whole line
        // is taken as the key.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? line : line.left(equals)).trimmed();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        const auto found =
            std::find_if(std::begin(kPresetKeys), std::end(kPresetKeys),
                         [&](const PresetKey& each) { return key == QLatin1String(each.key); });
        if (found == std::end(kPresetKeys)) {
            QStringList keys;
            for (const PresetKey& each : kPresetKeys) {
                keys << QLatin1String(each.key);
            }
            // Both texts go in through one arg() call, which replaces its markers in a single
            // pass: a "%3" typed in the key is shown as typed and not filled with the key list.
            return refused(
                QCoreApplication::translate("StylePreset",
                                            "ligne %1 : clé inconnue « %2 » (clés possibles : %3).")
                    .arg(i + 1)
                    .arg(quoted(key), keys.join(QStringLiteral(", "))));
        }
        if (given.contains(key)) {
            return refused(QCoreApplication::translate(
                               "StylePreset", "ligne %1 : la clé « %2 » est donnée deux fois.")
                               .arg(i + 1)
                               .arg(key));
        }
        given.insert(key);
        // A known key without '=' is refused here before its reader is called, as a wrong value
        // that is empty.
        if (equals < 0 || !found->read(value, preset)) {
            return refused(QCoreApplication::translate(
                               "StylePreset", "ligne %1 : valeur « %2 » incorrecte pour %3 (%4).")
                               .arg(i + 1)
                               .arg(quoted(value), key, translatedText(found->accepted)));
        }
    }
    // The name is the one required key. Others left out keep the defaults of StylePreset.
    if (!given.contains(QStringLiteral("name"))) {
        return refused(QCoreApplication::translate("StylePreset", "il manque son nom (name=NOM)."));
    }
    // Waits until all lines are read because the keys come in any order: "aspect=2" followed by
    // "shape=rect" is valid, though the shape was not yet known at the first line.
    if (preset.look.shape != document::Shape::Rectangle && preset.look.aspect != 1) {
        return refused(QCoreApplication::translate("StylePreset",
                                                   "seul le rectangle prend un rapport (aspect)."));
    }
    return preset;
}

std::variant<StylePreset, QString> readPresetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(QCoreApplication::translate("StylePreset",
                                                   "le fichier « %1 » ne peut pas être lu (%2).")
                           .arg(path, file.errorString()));
    }
    if (file.size() > kMaxPresetBytes) {
        return refused(QCoreApplication::translate("StylePreset", "le texte dépasse %1 octets.")
                           .arg(kMaxPresetBytes));
    }
    // Asks for one byte beyond the limit, so that a file that grew since the check, or whose size
    // is not reported truly, is still refused by readPreset.
    const QByteArray bytes = file.read(kMaxPresetBytes + 1);
    return readPreset(bytes);
}

const std::vector<StylePreset>& builtInPresets() {
    // Parsed once, on the first call, and kept until the program ends, so the reference returned
    // stays valid. In "écran" the literal is split after \xA9 because 'c' is a hex digit and would
    // be taken into the escape.
    static const std::vector<StylePreset> presets{
        made("lupora-preset 1\nname=Sch\xC3\xA9ma\nshape=rounded\nsampling=smooth\n"
             "color=#1F4E9E\npen=3\ndash=solid\nhalo=none\nshadow=no\nspotlight=0\n"),
        made("lupora-preset 1\nname=Photo\nshape=circle\nsampling=smooth\ncolor=clWhite\n"
             "pen=4\ndash=solid\nhalo=clBlack\nshadow=yes\nspotlight=40\n"),
        made("lupora-preset 1\nname=Capture d'\xC3\xA9"
             "cran\nshape=square\nsampling=nearest\n"
             "color=clRed\npen=3\ndash=solid\nhalo=clWhite\nshadow=yes\nspotlight=50\n"),
    };
    return presets;
}

std::optional<StylePreset> builtInPreset(const QString& name) {
    for (const StylePreset& preset : builtInPresets()) {
        if (preset.name == name) {
            return preset;
        }
    }
    return std::nullopt;
}

// The look is replaced whole, defaults included: a preset whose text has just a name still resets
// shape, ratio, sampling and style. The label changes only where the preset sets something, and
// the rest of it is left alone.
void applyPreset(const StylePreset& preset, Callout& callout) {
    callout.shape = preset.look.shape;
    callout.aspect = preset.look.aspect;
    callout.sampling = preset.look.sampling;
    callout.style = preset.look.style;
    if (preset.labelKind) {
        callout.label.kind = *preset.labelKind;
    }
    if (preset.labelPlace) {
        callout.label.place = *preset.labelPlace;
    }
    if (preset.labelAtDetail) {
        callout.label.atDetail = *preset.labelAtDetail;
    }
}

// The spotlight belongs to the work, not to a callout, so it is set even when there are no
// callouts. Unset values leave the work's own, whereas a dimming of 0 is applied.
void applyPreset(const StylePreset& preset, document::Work& work) {
    for (Callout& callout : work.callouts) {
        applyPreset(preset, callout);
    }
    if (preset.spotlight) {
        work.spotlight.dimming = *preset.spotlight;
    }
    if (preset.spotlightBlur) {
        work.spotlight.blur = *preset.spotlightBlur;
    }
}

}  // namespace lupora::archive
