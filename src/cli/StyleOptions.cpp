/*
 * Turns the style options of the command line into a StyleRequest, and later applies that request
 * to a work. styleRequestFrom checks the values as text and keeps each pair's choice as an index,
 * an option name and a small function that sets one field of a style. The number of pairs is not
 * known at that point, so styleIndices hands the indices out for a check against the work.
 * applyStyleRequest must come after that check, because it uses the indices as they are. It goes
 * from the general to the particular: the preset first, then the pairs' choices and the spotlight
 * values.
 */
#include "cli/StyleOptions.h"

#include "archive/CalloutStyles.h"
#include "cli/CommandLine.h"
#include "platform/Strings.h"

namespace lupora::cli {
namespace {

// These names serve both to recognise an option and to fetch its values. The pairs' choices carry
// the same names again as plain literals, which live as long as the program, so a renamed option
// must be changed in both places.
const QString kPairColor = QStringLiteral("--pair-color");
const QString kPairPen = QStringLiteral("--pair-pen");
const QString kDash = QStringLiteral("--dash");
const QString kHalo = QStringLiteral("--halo");
const QString kShadow = QStringLiteral("--shadow");
const QString kSpotlight = QStringLiteral("--spotlight");
const QString kSpotlightBlur = QStringLiteral("--spotlight-blur");
const QString kPreset = QStringLiteral("--preset");
const QString kPresetFile = QStringLiteral("--preset-file");

// Being noreturn, it lets the callers read an optional right after the test that refuses an empty
// one.
[[noreturn]] void refuse(const QString& text) {
    throw CommandLineError(text);
}

// Refuses text that is not an integer and numbers below 0. The upper limit is not tested here: "7"
// passes even if the work turns out to have 2 pairs.
std::int32_t pairIndex(const QString& option, const QString& value) {
    const std::optional<std::int32_t> index = platform::tryParseInteger(value);
    if (!index || *index < 0) {
        refuse(QString::fromUtf8("L'option %1 attend le numéro d'une paire, à partir de 0 : "
                                 "« %2 ».")
                   .arg(option, value));
    }
    return *index;
}

platform::Colour colourOf(const QString& option, const QString& text) {
    const std::optional<platform::Colour> colour = archive::styleColourOfText(text);
    if (!colour) {
        refuse(QString::fromUtf8("Couleur inconnue (%1) : « %2 » (un nom de la liste des "
                                 "couleurs comme clRed, ou #RRVVBB).")
                   .arg(option, text));
    }
    return *colour;
}

}  // namespace

// The list is built once, on the first call. A new style option must be added here as well as read
// in styleRequestFrom, or it will not be recognised as one.
bool isStyleOption(const QString& name) {
    static const QStringList names{kPairColor, kPairPen,       kDash,   kHalo,      kShadow,
                                   kSpotlight, kSpotlightBlur, kPreset, kPresetFile};
    return names.contains(name);
}

// An empty string from `single` counts as an option not given. The preset file is only named in
// the request; it is read when the request is applied.
StyleRequest styleRequestFrom(const std::function<QStringList(const QString&)>& valuesOf,
                              const std::function<QString(const QString&)>& single) {
    StyleRequest request;
    const QString preset = single(kPreset);
    request.presetFile = single(kPresetFile);
    if (!preset.isEmpty() && !request.presetFile.isEmpty()) {
        refuse(QString::fromUtf8("Les options --preset et --preset-file s'excluent."));
    }
    if (!preset.isEmpty()) {
        request.preset = archive::builtInPreset(preset);
        if (!request.preset) {
            // The refusal lists the names of the built-in presets, so the text follows that list
            // when it changes.
            QStringList names;
            for (const archive::StylePreset& each : archive::builtInPresets()) {
                names << QString::fromUtf8("« %1 »").arg(each.name);
            }
            refuse(QString::fromUtf8("Préréglage inconnu (--preset) : « %1 » (%2 ; ou bien "
                                     "--preset-file FICHIER).")
                       .arg(preset, names.join(QStringLiteral(", "))));
        }
    }
    // All the pairs' choices in the order given, whichever their option.
    struct Given {
        const QString* option;
        QStringList values;
    };
    // The choices are stored one option after another: colours, pens, dashes, halos, then shadows.
    // Each kind sets a field of its own, so this grouping does not change the result. For one
    // option given twice for the same pair, the later entry in valuesOf's list wins.
    for (const QString& value : valuesOf(kPairColor)) {
        const auto [index, text] = indexed(kPairColor, QStringLiteral("COULEUR"), value);
        const platform::Colour colour = colourOf(kPairColor, text);
        // The colour is captured by value, since the function is kept in the request and runs long
        // after this loop has ended.
        request.pairs.push_back({index, "--pair-color", [colour](document::CalloutStyle& style) {
                                     style.colour = colour;
                                 }});
    }
    for (const QString& value : valuesOf(kPairPen)) {
        const auto [index, text] = indexed(kPairPen, QStringLiteral("LARGEUR"), value);
        const std::optional<std::int32_t> width = platform::tryParseInteger(text);
        // Both limits are allowed widths. The message takes them from the same constants, so the
        // two cannot differ.
        if (!width || *width < document::kMinPenWidth || *width > document::kMaxPenWidth) {
            refuse(QString::fromUtf8("La largeur du trait (--pair-pen) va de %1 à %2 : « %3 ».")
                       .arg(document::kMinPenWidth)
                       .arg(document::kMaxPenWidth)
                       .arg(text));
        }
        // The init capture copies the number out of the optional, so the stored function needs no
        // test of its own.
        request.pairs.push_back(
            {index, "--pair-pen",
             [width = *width](document::CalloutStyle& style) { style.penWidth = width; }});
    }
    for (const QString& value : valuesOf(kDash)) {
        const auto [index, text] = indexed(kDash, QStringLiteral("TRACÉ"), value);
        const std::optional<document::Dash> dash = archive::dashOfWord(text);
        if (!dash) {
            refuse(QString::fromUtf8("Tracé inconnu (--dash) : « %1 » (solid, dashed ou dotted).")
                       .arg(text));
        }
        request.pairs.push_back({index, "--dash", [dash = *dash](document::CalloutStyle& style) {
                                     style.dash = dash;
                                 }});
    }
    for (const QString& value : valuesOf(kHalo)) {
        const auto [index, text] = indexed(kHalo, QStringLiteral("COULEUR"), value);
        const platform::Colour colour = colourOf(kHalo, text);
        request.pairs.push_back(
            {index, "--halo", [colour](document::CalloutStyle& style) { style.halo = colour; }});
    }
    // This option has no "=" part: the whole value is the pair's number, as in "--shadow 2". It
    // can only turn a shadow on, so one that a preset gives cannot be removed from here.
    for (const QString& value : valuesOf(kShadow)) {
        request.pairs.push_back({pairIndex(kShadow, value), "--shadow",
                                 [](document::CalloutStyle& style) { style.shadow = true; }});
    }
    if (const QString spotlight = single(kSpotlight); !spotlight.isEmpty()) {
        request.spotlight = archive::spotlightOfText(spotlight);
        // The test is whether there is a value, not whether it is zero: a dimming of 0 is kept in
        // the request and later replaces the one the work has.
        if (!request.spotlight) {
            refuse(QString::fromUtf8("La pénombre (--spotlight) va de 0 (aucune) à 100 (noir), "
                                     "en pour cent : « %1 ».")
                       .arg(spotlight));
        }
    }
    // Read apart from --spotlight, so either may be given alone; the other value of the work then
    // stays as it is.
    if (const QString blur = single(kSpotlightBlur); !blur.isEmpty()) {
        request.spotlightBlur = archive::spotlightBlurOfText(blur);
        if (!request.spotlightBlur) {
            refuse(QString::fromUtf8("Le flou de la pénombre (--spotlight-blur) va de 0 à %1 "
                                     "pixels : « %2 ».")
                       .arg(document::kMaxSpotlightBlur)
                       .arg(blur));
        }
    }
    return request;
}

// One entry for each choice, in the order of request.pairs and with repeats kept. The option's
// name goes with the index so that a message about a wrong pair can say which option asked for it.
std::vector<std::pair<const char*, std::int32_t>> styleIndices(const StyleRequest& request) {
    std::vector<std::pair<const char*, std::int32_t>> indices;
    for (const PairStyleChoice& choice : request.pairs) {
        indices.emplace_back(choice.option, choice.index);
    }
    return indices;
}

// Every index in request.pairs must be below the number of callouts in the work, since the access
// below does not check it.
void applyStyleRequest(const StyleRequest& request, document::Work& work) {
    // A copy, because the request is const and a preset read from a file takes this same place.
    std::optional<archive::StylePreset> preset = request.preset;
    if (!request.presetFile.isEmpty()) {
        std::variant<archive::StylePreset, QString> read =
            archive::readPresetFile(request.presetFile);
        // readPresetFile gives either a preset or a text saying what is wrong. The text becomes a
        // Failure, as for other bad input files, and nothing in the work has changed yet.
        if (const QString* fault = std::get_if<QString>(&read)) {
            throw platform::Failure(
                QString::fromUtf8("--preset-file %1 : %2").arg(request.presetFile, *fault));
        }
        preset = std::get<archive::StylePreset>(std::move(read));
    }
    if (preset) {
        archive::applyPreset(*preset, work);
    }
    // Runs after the preset so that a pair's own choice wins over it: with a preset and "--dash
    // 1=dotted", pair 1 ends up dotted whatever dash the preset gave it.
    for (const PairStyleChoice& choice : request.pairs) {
        choice.apply(work.callouts[static_cast<std::size_t>(choice.index)].style);
    }
    // Also after the preset, so that a value given on the line has the last word.
    if (request.spotlight) {
        work.spotlight.dimming = *request.spotlight;
    }
    if (request.spotlightBlur) {
        work.spotlight.blur = *request.spotlightBlur;
    }
}

// Each arg() call fills the lowest numbered marker left, so the calls must stay in the order of
// %1, %2 and %3. The limits come from the same constants as the checks and messages above.
QString styleHelpText() {
    return QString::fromUtf8(
               "Style propre d'une paire (N comptée à partir de 0), répétable :\n"
               "  --pair-color N=COULEUR  couleur de ses contours : un nom de la liste (clRed) ou\n"
               "                          #RRVVBB ; sinon celle du travail\n"
               "  --pair-pen N=LARGEUR    largeur de son trait, de %1 à %2 ; sinon celle du "
               "travail\n"
               "  --dash N=TRACÉ          solid (plein, par défaut), dashed (tirets), dotted\n"
               "                          (pointillés)\n"
               "  --halo N=COULEUR        un liseré de cette couleur des deux côtés de ses traits\n"
               "  --shadow N              une ombre douce sous sa loupe\n"
               "Pénombre et préréglages :\n"
               "  --spotlight POURCENT    assombrit tout ce qui est hors des détails et des loupes "
               ":\n"
               "                          0 (aucune, par défaut) à 100 (noir)\n"
               "  --spotlight-blur N      la floute aussi, sur N pixels autour de chacun (0 à %3)\n"
               "  --preset NOM            donne à toutes les paires un préréglage du programme :\n"
               "                          « Schéma », « Photo » ou « Capture d'écran »\n"
               "  --preset-file FICHIER   le même avec un préréglage enregistré (texte\n"
               "                          « lupora-preset 1 », lignes clé=valeur) ; avant les\n"
               "                          options ci-dessus\n")
        .arg(document::kMinPenWidth)
        .arg(document::kMaxPenWidth)
        .arg(document::kMaxSpotlightBlur);
}

}  // namespace lupora::cli
