/*
 * Turns the program's arguments into a checked request, or throws a CommandLineError whose French
 * message names the fault. It works in two passes: scan sorts the arguments into options with
 * values, switches and bare arguments, then requestFrom looks them up by name and converts each
 * value, so the order of different options on the line has no effect. A fault of form met by scan
 * is only stored, and parseCommandLine throws it once help and version have been ruled out. An
 * absent option reads as an empty string, which is sound because scan notes every empty value as a
 * fault. A series goes through the same request, with the file of --pairs-from standing where
 * --archive would be.
 */
#include "cli/CommandLine.h"

#include "archive/CalloutStyles.h"
#include "archive/CircleText.h"
#include "cli/StandardStreams.h"
#include "platform/ColourText.h"
#include "platform/Strings.h"

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace lupora::cli {
namespace {

// Names are compared exactly, case included. A new option also has to be listed in takesValue or
// isSwitch, or scan reports it as unknown; --help and --version are the exceptions, tested by scan
// itself. The help text spells the names out again by hand, so a renamed option must be changed
// there too.
const QString kArchive = QStringLiteral("--archive");
const QString kPhoto = QStringLiteral("--photo");
const QString kPair = QStringLiteral("--pair");
const QString kPairImage = QStringLiteral("--pair-image");
const QString kShape = QStringLiteral("--shape");
const QString kSampling = QStringLiteral("--sampling");
const QString kLabel = QStringLiteral("--label");
const QString kLabels = QStringLiteral("--labels");
const QString kLabelPlace = QStringLiteral("--label-place");
const QString kLabelAtDetail = QStringLiteral("--label-at-detail");
const QString kPen = QStringLiteral("--pen");
const QString kColor = QStringLiteral("--color");
const QString kSave = QStringLiteral("--save");
const QString kExport = QStringLiteral("--export");
const QString kSnippet = QStringLiteral("--snippet");
const QString kSnippetFormat = QStringLiteral("--snippet-format");
const QString kFormat = QStringLiteral("--format");
const QString kQuality = QStringLiteral("--quality");
const QString kConnector = QStringLiteral("--connector");
const QString kSmooth = QStringLiteral("--smooth");
const QString kStripMetadata = QStringLiteral("--strip-metadata");
const QString kStripGps = QStringLiteral("--strip-gps");
const QString kPairsJson = QStringLiteral("--pairs-json");
const QString kDescribe = QStringLiteral("--describe");
const QString kQuiet = QStringLiteral("--quiet");
const QString kVerbose = QStringLiteral("--verbose");
const QString kEmbedWork = QStringLiteral("--embed-work");
const QString kStrict = QStringLiteral("--strict");
const QString kPairsFrom = QStringLiteral("--pairs-from");
const QString kOutDir = QStringLiteral("--out-dir");
const QString kPhotosFrom = QStringLiteral("--photos-from");
const QString kJobs = QStringLiteral("--jobs");
const QString kAbsolute = QStringLiteral("--absolute");
const QString kOverwrite = QStringLiteral("--overwrite");
const QString kSheet = QStringLiteral("--sheet");
const QString kSheetByPhoto = QStringLiteral("--sheet-by-photo");
const QString kSheetOverview = QStringLiteral("--sheet-overview");
const QString kCrops = QStringLiteral("--crops");
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");

// True for a name that uses up a value, either after "=" or as the next argument. Putting a switch
// here by mistake would make it swallow the argument that follows. The style options are
// recognised by isStyleOption, so they are not repeated in these lists.
bool takesValue(const QString& name) {
    static const QStringList names{kArchive,       kPhoto,    kPairsJson, kPair,      kPairImage,
                                   kShape,         kSampling, kPen,       kColor,     kSave,
                                   kExport,        kFormat,   kQuality,   kConnector, kSnippet,
                                   kSnippetFormat, kLabel,    kLabels,    kLabelPlace};
    static const QStringList series{kPairsFrom, kOutDir, kPhotosFrom, kJobs, kSheet, kCrops};
    return names.contains(name) || series.contains(name) || isStyleOption(name);
}

// True for a name that stands alone; scan faults it when it comes with "=value". The second list
// holds the switches read by seriesFrom.
bool isSwitch(const QString& name) {
    static const QStringList names{kSmooth,  kStripMetadata, kStripGps, kDescribe,     kQuiet,
                                   kVerbose, kEmbedWork,     kStrict,   kLabelAtDetail};
    static const QStringList series{kAbsolute, kOverwrite, kSheetByPhoto, kSheetOverview};
    return names.contains(name) || series.contains(name);
}

// Being [[noreturn]], it lets a function that returns a value end on this call, and lets callers
// dereference an optional straight after the test that refuses an empty one.
[[noreturn]] void refuse(const QString& text) {
    throw CommandLineError(text);
}

// The options with their values, in the order given; faults of form are noted, the first kept.
struct Given {
    // A list rather than a map, so that a repeatable option keeps all its values in order and a
    // repeated single one can be detected.
    QList<QPair<QString, QString>> options;
    // Asked only through contains, so giving a switch twice is the same as giving it once.
    QStringList switches;
    QStringList photos;  // the arguments that are no option: a series' photos
    bool help = false;
    bool version = false;
    // The text is its own flag: empty means that no fault has been noted.
    QString fault;

    // Does not throw, so a --help further along the line is still reached and answered. Later
    // faults are dropped in favour of the first.
    void note(const QString& text) {
        if (fault.isEmpty()) {
            fault = text;
        }
    }

    // Gives an empty list when the option is absent, which lets requestFrom loop over the
    // repeatable options without testing for them first.
    QStringList valuesOf(const QString& name) const {
        QStringList values;
        for (const auto& [option, value] : options) {
            if (option == name) {
                values << value;
            }
        }
        return values;
    }

    // The value of an option given at most once; empty when absent. Found in place: a list made
    // for each lookup was miscompiled by g++ 12.2 at -O3 (its stack slot shared with an object
    // of another type, and read before it was stored), a crash on every --save.
    QString single(const QString& name) const {
        // Points at a value inside the options list, which this const method does not change, so
        // the pointer holds until the return. Null means not seen yet.
        const QString* found = nullptr;
        for (const auto& [option, value] : options) {
            if (option != name) {
                continue;
            }
            // Refused even when both values agree: "--save a.png --save a.png" throws.
            if (found) {
                refuse(QString::fromUtf8("L'option %1 est donnée plusieurs fois.").arg(name));
            }
            found = &value;
        }
        // Callers may take an empty result for "not given", since a line with an empty value was
        // refused before any lookup.
        return found ? *found : QString();
    }
};

// Makes one pass in order, with i also stepping over an argument used as a value. Values are not
// interpreted here; whether "--pen abc" makes sense is left to requestFrom.
Given scan(const QStringList& arguments) {
    Given given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only an argument that starts with "--" is split, and only at its first "=". So
        // "--shape=1=rect:1.5" gives the name --shape and the value "1=rect:1.5", while a photo
        // called "a=b.jpg" stays whole.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.startsWith(QLatin1String("--")) && equals > 0
                                 ? argument.left(equals)
                                 : argument;
        // Noted without stopping the scan; parseCommandLine gives it precedence over any fault
        // found before or after it.
        if (name == kHelp || name == kVersion) {
            (name == kHelp ? given.help : given.version) = true;
        } else if (isSwitch(name)) {
            // The name differs from the argument only when "=" split it, so a switch was given a
            // value, as in "--quiet=1".
            if (name != argument) {
                given.note(QString::fromUtf8("L'option %1 ne prend pas de valeur : « %2 ».")
                               .arg(name, argument));
            }
            given.switches << name;
        } else if (!takesValue(name) && !argument.startsWith(QLatin1Char('-'))) {
            // A photo whose name starts with a dash does not get here; written as "./-a.jpg" it
            // does. Whether photos are allowed at all is decided in requestFrom, once it is known
            // if the line is a series.
            given.photos << argument;
        } else if (!takesValue(name)) {
            // Quotes the whole argument, with its "=value" if it has one, so the user finds it as
            // it was typed.
            given.note(QString::fromUtf8("Option inconnue : « %1 ».").arg(argument));
        } else if (name != argument) {
            // May append an empty value, as for "--save="; the loop at the end of the function
            // catches it.
            given.options.append({name, argument.mid(equals + 1)});
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like. That is what makes "--save -"
            // work, and it also means that in "--save --quiet" the word --quiet is a file name,
            // not a switch.
            given.options.append({name, arguments[++i]});
        } else {
            given.note(QString::fromUtf8("L'option %1 demande une valeur.").arg(name));
        }
    }
    // Covers both ways of giving an empty value, "--save=" and a separate empty argument. Coming
    // after the main loop, it loses to any fault noted there. std::as_const keeps the loop on the
    // list's const iterators, so Qt has no reason to detach it.
    for (const auto& [option, value] : std::as_const(given.options)) {
        if (value.isEmpty()) {
            given.note(QString::fromUtf8("L'option %1 demande une valeur.").arg(option));
        }
    }
    return given;
}

// A pair line read as an archive's line is read; anything the reading reports refuses it.
document::Callout pairFrom(const QString& line) {
    // Stricter than a plain success test: the reader can accept a line and still report something
    // about it, and that also refuses the pair.
    QStringList faults;
    document::Callout pair;
    const bool read = archive::readCalloutText(line, pair, faults);
    if (!read || !faults.isEmpty()) {
        // value(0) gives an empty string when the list is empty, so a reading that failed without
        // a report is still refused cleanly instead of indexing out of range. oneLine keeps the
        // quoted report on the message's single line.
        refuse(QString::fromUtf8("Paire refusée (--pair « %1 ») : %2")
                   .arg(line, oneLine(faults.value(0))));
    }
    return pair;
}

}  // namespace

// Splits "N=REST" at its first "=", so REST may contain others: "2=a=b" gives 2 and "a=b". It
// stands outside the unnamed namespaces, which gives it external linkage. No upper limit is set on
// N, as the number of pairs is not known at this point.
std::pair<std::int32_t, QString> indexed(const QString& option, const QString& what,
                                         const QString& value) {
    // A result of -1 (no "=") and of 0 (nothing before it) both leave the index empty, so "x" and
    // "=x" are refused alike.
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    const std::optional<std::int32_t> index =
        equals > 0 ? platform::tryParseInteger(value.left(equals)) : std::nullopt;
    // The last test refuses an empty rest: for "2=", equals is 1 and the size is 2. Callers can
    // therefore count on text that is not empty.
    if (!index || *index < 0 || equals + 1 >= value.size()) {
        // The three strings go through one arg call, which fills the places in a single pass. With
        // chained calls, a "%3" typed by the user in an earlier string would be taken for a place
        // to fill.
        refuse(QString::fromUtf8("L'option %1 attend N=%2, N à partir de 0 : « %3 ».")
                   .arg(option, what, value));
    }
    return {*index, value.mid(equals + 1)};
}

namespace {

PairPicture pairPictureFrom(const QString& value) {
    // Bound without const so that the std::move below really moves the string; from a const
    // binding it would quietly copy.
    auto [index, file] = indexed(kPairImage, QStringLiteral("FICHIER"), value);
    return {index, std::move(file)};
}

// circle, square, rounded or rect:RATIO, the words of the archive's "loupes.txt".
PairShape pairShapeFrom(const QString& value) {
    const auto [index, text] = indexed(kShape, QStringLiteral("FORME"), value);
    // For "2=rect:1.5" the index is 2 and the text "rect:1.5"; the colon is at 4, so the word is
    // "rect" and the ratio is read from "1.5". Without a colon the whole text is the word.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString word = colon < 0 ? text : text.left(colon);
    const std::optional<document::Shape> shape = archive::shapeOfWord(word);
    if (!shape) {
        refuse(QString::fromUtf8("Forme inconnue (--shape) : « %1 » (circle, square, rounded ou "
                                 "rect:RAPPORT).")
                   .arg(text));
    }
    // Shapes other than the rectangle carry a ratio of 1. A colon is refused here even with
    // nothing after it, as in "0=circle:".
    if (*shape != document::Shape::Rectangle) {
        if (colon >= 0) {
            refuse(QString::fromUtf8("Seul le rectangle prend un rapport (--shape) : « %1 ».")
                       .arg(text));
        }
        return {index, *shape, 1};
    }
    // A bare "rect" has no default ratio to fall back on, and is told apart here from a ratio that
    // cannot be read, so each gets its own message.
    if (colon < 0) {
        refuse(QString::fromUtf8("Le rectangle demande son rapport de la largeur à la hauteur "
                                 "(--shape N=rect:RAPPORT) : « %1 ».")
                   .arg(text));
    }
    // For "rect:" the text handed over is empty. The message takes its bounds from the document's
    // constants, written by the same aspectText as the help, so both show the same range.
    const std::optional<double> aspect = archive::aspectOfText(text.mid(colon + 1));
    if (!aspect) {
        refuse(QString::fromUtf8("Le rapport du rectangle (--shape) est un nombre de %1 à %2, "
                                 "avec un point décimal : « %3 ».")
                   .arg(archive::aspectText(document::kMinAspect),
                        archive::aspectText(document::kMaxAspect), text));
    }
    return {index, *shape, *aspect};
}

// The accepted words are those of samplingOfWord, but the message and the help list them by hand;
// a mode added there has to be added to both.
PairSampling pairSamplingFrom(const QString& value) {
    const auto [index, text] = indexed(kSampling, QStringLiteral("MODE"), value);
    const std::optional<document::Sampling> sampling = archive::samplingOfWord(text);
    if (!sampling) {
        refuse(QString::fromUtf8("Échantillonnage inconnu (--sampling) : « %1 » (design, smooth "
                                 "ou nearest).")
                   .arg(text));
    }
    return {index, *sampling};
}

// N=TEXT: pair N's label says TEXT.
PairLabel pairLabelFrom(const QString& value) {
    auto [index, text] = indexed(kLabel, QStringLiteral("TEXTE"), value);
    // The sense is the reverse of the other converters: a value here is the reason for refusing,
    // and an empty optional means the text is accepted. The text is moved out only after this
    // test.
    if (const std::optional<QString> refusal = archive::labelTextRefusal(text)) {
        refuse(QString::fromUtf8("Étiquette refusée (--label %1) : %2").arg(index).arg(*refusal));
    }
    return {index, std::move(text)};
}

// numbers, letters or none: every pair's label.
document::LabelKind labelKindFrom(const QString& value) {
    // "none" is a real choice, not the same as leaving --labels out: it sets the kind in the
    // request, while an absent option leaves that field untouched.
    if (value == QLatin1String("numbers")) {
        return document::LabelKind::Number;
    }
    if (value == QLatin1String("letters")) {
        return document::LabelKind::Letter;
    }
    if (value == QLatin1String("none")) {
        return document::LabelKind::None;
    }
    refuse(QString::fromUtf8("Étiquettes inconnues (--labels) : « %1 » (numbers, letters ou "
                             "none).")
               .arg(value));
}

// The pair number is split off first, so a bare "nw" is refused for its missing N, not for its
// place.
PairLabelPlace pairLabelPlaceFrom(const QString& value) {
    const auto [index, text] = indexed(kLabelPlace, QStringLiteral("PLACE"), value);
    const std::optional<document::LabelPlace> place = archive::labelPlaceOfWord(text);
    if (!place) {
        refuse(QString::fromUtf8("Place d'étiquette inconnue (--label-place) : « %1 » (auto, nw, "
                                 "ne, sw ou se).")
                   .arg(text));
    }
    return {index, *place};
}

// Both bounds are allowed. The empty optional is tested first, so the comparisons never read a
// width that was not parsed.
int penFrom(const QString& value) {
    const std::optional<std::int32_t> width = platform::tryParseInteger(value);
    if (!width || *width < document::kMinPenWidth || *width > document::kMaxPenWidth) {
        refuse(QString::fromUtf8("La largeur du trait (--pen) va de %1 à %2 : « %3 ».")
                   .arg(document::kMinPenWidth)
                   .arg(document::kMaxPenWidth)
                   .arg(value));
    }
    return *width;
}

platform::Colour colourFrom(const QString& value) {
    // parseColour reports a bad colour by throwing a Failure. It is turned into a CommandLineError
    // here, so that a wrong --color is the same kind of error as any other wrong option.
    try {
        return platform::parseColour(value);
    } catch (const platform::Failure& failure) {
        refuse(QString::fromUtf8("Couleur refusée (--color) : %1").arg(failure.text()));
    }
}

// Judges by the name alone and is used only when --format is absent and the output is not standard
// output.
pictures::SaveFormat formatOf(const QString& path) {
    if (const auto format = pictures::saveFormatOfName(path)) {
        return *format;
    }
    refuse(
        QString::fromUtf8("Format inconnu pour --save : « %1 » (extensions possibles : .jpg, "
                          ".jpeg, .png, .webp, .tif, .tiff, .bmp, .svg, .pdf ; ou bien --format).")
            .arg(path));
}

// Names are matched exactly, so "PNG" is refused. Some formats have two spellings, which lead to
// the same value; the message lists them by hand and must follow the table.
pictures::SaveFormat formatNamed(const QString& value) {
    static const QList<QPair<QString, pictures::SaveFormat>> names{
        {QStringLiteral("jpeg"), pictures::SaveFormat::Jpeg},
        {QStringLiteral("jpg"), pictures::SaveFormat::Jpeg},
        {QStringLiteral("png"), pictures::SaveFormat::Png},
        {QStringLiteral("webp"), pictures::SaveFormat::Webp},
        {QStringLiteral("webp-lossless"), pictures::SaveFormat::WebpLossless},
        {QStringLiteral("tiff"), pictures::SaveFormat::Tiff},
        {QStringLiteral("tif"), pictures::SaveFormat::Tiff},
        {QStringLiteral("bmp"), pictures::SaveFormat::Bmp},
        {QStringLiteral("svg"), pictures::SaveFormat::Svg},
        {QStringLiteral("pdf"), pictures::SaveFormat::Pdf}};
    for (const auto& [name, format] : names) {
        if (value == name) {
            return format;
        }
    }
    refuse(QString::fromUtf8("Format inconnu (--format) : « %1 » (formats possibles : jpeg ou jpg, "
                             "png, webp, webp-lossless, tiff ou tif, bmp, svg, pdf).")
               .arg(value));
}

// The fallback when --snippet-format is absent. A given format skips it, so the file may then have
// any extension.
pictures::SnippetKind snippetKindOf(const QString& path) {
    if (const auto kind = pictures::snippetKindOfName(path)) {
        return *kind;
    }
    refuse(QString::fromUtf8("Format inconnu pour --snippet : « %1 » (extensions possibles : "
                             ".tex, .typ ; ou bien --snippet-format).")
               .arg(path));
}

// These words name the language, not the extension: "tikz" goes with .tex and "typst" with .typ.
pictures::SnippetKind snippetKindNamed(const QString& value) {
    if (value == QLatin1String("tikz")) {
        return pictures::SnippetKind::Tikz;
    }
    if (value == QLatin1String("typst")) {
        return pictures::SnippetKind::Typst;
    }
    refuse(QString::fromUtf8("Format inconnu (--snippet-format) : « %1 » (tikz ou typst).")
               .arg(value));
}

// Both 1 and 100 are allowed. The range is checked whatever the output format, even for one on
// which the quality has no effect.
int qualityFrom(const QString& value) {
    const std::optional<std::int32_t> quality = platform::tryParseInteger(value);
    if (!quality || *quality < 1 || *quality > 100) {
        refuse(QString::fromUtf8("La qualité (--quality) va de 1 à 100 : « %1 ».").arg(value));
    }
    return *quality;
}

render::Connector connectorFrom(const QString& value) {
    if (value == QLatin1String("line")) {
        return render::Connector::Line;
    }
    if (value == QLatin1String("tangents")) {
        return render::Connector::Tangents;
    }
    refuse(QString::fromUtf8("Liaison inconnue (--connector) : « %1 » (line ou tangents).")
               .arg(value));
}

// Compares the names made absolute from the current folder: in /tmp, "a.png" and "/tmp/a.png" are
// the same. Canonical paths would not do, because Qt gives an empty one for a file that does not
// exist yet, and two new outputs would then look equal.
bool sameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Standard input can be read once, and standard output take one output.
void checkStandardStreams(const RenderRequest& request) {
    // Gathers the options as they would be typed, so the list serves both for the count and for
    // the message.
    QStringList readers;
    // In a series request.archive holds the file of --pairs-from, so reading that from standard
    // input counts here as well.
    for (const auto& [option, file] :
         {std::pair{kArchive, request.archive}, std::pair{kPhoto, request.photo},
          std::pair{kPairsJson, request.pairsJson}}) {
        if (isStandardStream(file)) {
            readers << option + QStringLiteral(" -");
        }
    }
    // Each picture counts separately: "--pair-image 0=- --pair-image 1=-" makes two readers and is
    // refused.
    for (const PairPicture& picture : request.pairPictures) {
        if (isStandardStream(picture.file)) {
            readers << QStringLiteral("%1 %2=-").arg(kPairImage).arg(picture.index);
        }
    }
    if (readers.size() > 1) {
        refuse(QString::fromUtf8("L'entrée standard ne se lit qu'une fois : %1.")
                   .arg(readers.join(QString::fromUtf8(" et "))));
    }
    // --describe counts without a "-", since its JSON goes to standard output anyway. The snippet
    // is not looked at because requestFrom has already refused "-" for it.
    QStringList writers;
    if (isStandardStream(request.save)) {
        writers << kSave + QStringLiteral(" -");
    }
    if (isStandardStream(request.exportTo)) {
        writers << kExport + QStringLiteral(" -");
    }
    if (request.describe) {
        writers << kDescribe;
    }
    if (writers.size() > 1) {
        refuse(QString::fromUtf8("Une seule sortie peut aller sur la sortie standard : %1.")
                   .arg(writers.join(QString::fromUtf8(" et "))));
    }
}

// The options of a series, the line's work read from --pairs-from as --archive would read it.
SeriesRequest seriesFrom(const Given& given, RenderRequest& request) {
    // Must come before request.archive is overwritten below: afterwards an --archive given along
    // with --pairs-from could no longer be seen. It also means the caller has to fill in both
    // fields before this call.
    if (!request.archive.isEmpty() || !request.photo.isEmpty()) {
        refuse(
            QString::fromUtf8("Une série (--out-dir, --sheet, --crops) prend son travail de "
                              "--pairs-from ou des --pair, et ses photos après les options, "
                              "sans --archive ni --photo."));
    }
    SeriesRequest series;
    // Changes the caller's request, not only the series returned. It stays empty without
    // --pairs-from, and the work is then made of the pairs on the line.
    request.archive = given.single(kPairsFrom);
    series.photos = given.photos;
    series.photosFrom = given.single(kPhotosFrom);
    series.outDir = given.single(kOutDir);
    series.sheet = given.single(kSheet);
    series.crops = given.single(kCrops);
    // Reached by a line such as "--jobs 4 a.jpg": --jobs is enough to make it a series, but says
    // nothing of what to write.
    if (series.outDir.isEmpty() && series.sheet.isEmpty() && series.crops.isEmpty()) {
        refuse(
            QString::fromUtf8("Indiquez au moins une des options --out-dir, --sheet et "
                              "--crops pour la série."));
    }
    // Either source is enough, and both may be given together. The list file is not opened here,
    // so an empty list is not noticed at this stage.
    if (series.photos.isEmpty() && series.photosFrom.isEmpty()) {
        refuse(
            QString::fromUtf8("La série n'a aucune photo : nommez-les après les options, "
                              "ou donnez leur liste avec --photos-from."));
    }
    // checkStandardStreams looks at the inputs of the request itself, not at the series' photo
    // list, so this clash has to be tested here.
    if (isStandardStream(request.archive) && isStandardStream(series.photosFrom)) {
        refuse(
            QString::fromUtf8("L'entrée standard ne se lit qu'une fois : --pairs-from - et "
                              "--photos-from -."));
    }
    // When the option is absent, series.jobs keeps the value its own type gives it.
    if (const QString jobs = given.single(kJobs); !jobs.isEmpty()) {
        const std::optional<std::int32_t> count = platform::tryParseInteger(jobs);
        if (!count || *count < 1 || *count > 1024) {
            refuse(QString::fromUtf8("Le nombre de photos traitées à la fois (--jobs) va de 1 "
                                     "à 1024 : « %1 ».")
                       .arg(jobs));
        }
        series.jobs = *count;
    }
    // The format is worked out even for an empty name, so the test for a given --sheet has to
    // guard the rest. "planche.pdf" has a known format and is still refused, as a sheet cannot be
    // a PDF.
    if (const auto format = pictures::saveFormatOfName(series.sheet);
        !series.sheet.isEmpty() && (!format || *format == pictures::SaveFormat::Pdf)) {
        refuse(QString::fromUtf8("Format inconnu pour --sheet : « %1 » (extensions possibles : "
                                 ".png, .jpg, .jpeg, .webp, .tif, .tiff, .bmp, .svg).")
                   .arg(series.sheet));
    }
    // Recorded as given, without asking whether the output they bear on was requested:
    // --sheet-by-photo without --sheet is not refused.
    series.absolute = given.switches.contains(kAbsolute);
    series.overwrite = given.switches.contains(kOverwrite);
    series.sheetByPhoto = given.switches.contains(kSheetByPhoto);
    series.sheetOverview = given.switches.contains(kSheetOverview);
    // Because of these refusals, save, exportTo and snippet are empty in every series request,
    // which requestFrom has to allow for when it asks for at least one output.
    for (const QString& single : {kSave, kExport, kSnippet}) {
        if (!given.single(single).isEmpty()) {
            refuse(QString::fromUtf8("L'option %1 ne va pas avec une série : ses images finales "
                                     "vont dans le dossier de --out-dir.")
                       .arg(single));
        }
    }
    // Switches are kept in a list of their own, so they need a second loop with contains in place
    // of single.
    for (const QString& single : {kDescribe, kEmbedWork}) {
        if (given.switches.contains(single)) {
            refuse(QString::fromUtf8("L'option %1 ne va pas avec une série : ses images finales "
                                     "vont dans le dossier de --out-dir.")
                       .arg(single));
        }
    }
    return series;
}

// Looks only at options that carry a value: --absolute or --overwrite alone does not make a line a
// series, and neither do bare photos. valuesOf is used rather than single so that this question
// never throws; a repeated option is refused later, in seriesFrom.
bool isSeriesLine(const Given& given) {
    for (const QString& name : {kPairsFrom, kOutDir, kPhotosFrom, kJobs, kSheet, kCrops}) {
        if (!given.valuesOf(name).isEmpty()) {
            return true;
        }
    }
    return false;
}

// Expects a scan without faults. The checks run in a fixed order, so a line with several mistakes
// is refused for the first one in this order, not for the first one typed.
RenderRequest requestFrom(const Given& given) {
    RenderRequest request;
    // Read before anything else because seriesFrom tests both fields and then replaces the
    // archive.
    request.archive = given.single(kArchive);
    request.photo = given.single(kPhoto);
    if (isSeriesLine(given)) {
        request.series = seriesFrom(given, request);
    } else if (!given.photos.isEmpty()) {
        // Outside a series a bare argument has no meaning; the usual cause is a photo named
        // without --photo. Only the first is quoted.
        refuse(QString::fromUtf8("Argument inattendu : « %1 ».").arg(given.photos.first()));
    } else if (request.archive.isEmpty() == request.photo.isEmpty()) {
        // Both fields being empty, or both filled, gives equal answers, so one comparison covers
        // "neither" and "both".
        refuse(QString::fromUtf8("Indiquez exactement une des options --archive et --photo."));
    }
    request.pairsJson = given.single(kPairsJson);
    // Pairs keep the order of the line. The options that follow name their pair by number instead
    // of applying to the last --pair, so "--shape 0=square" means the same before or after the
    // pair it concerns.
    for (const QString& line : given.valuesOf(kPair)) {
        request.pairs.push_back(pairFrom(line));
    }
    for (const QString& value : given.valuesOf(kPairImage)) {
        request.pairPictures.push_back(pairPictureFrom(value));
    }
    for (const QString& value : given.valuesOf(kShape)) {
        request.pairShapes.push_back(pairShapeFrom(value));
    }
    for (const QString& value : given.valuesOf(kSampling)) {
        request.pairSamplings.push_back(pairSamplingFrom(value));
    }
    // Like the other optional settings below, this is set only when given, which leaves the
    // request able to tell "not asked for" from a chosen value.
    if (const QString kind = given.single(kLabels); !kind.isEmpty()) {
        request.labelKind = labelKindFrom(kind);
    }
    for (const QString& value : given.valuesOf(kLabel)) {
        request.pairLabels.push_back(pairLabelFrom(value));
    }
    for (const QString& value : given.valuesOf(kLabelPlace)) {
        request.pairLabelPlaces.push_back(pairLabelPlaceFrom(value));
    }
    request.labelsAtDetail = given.switches.contains(kLabelAtDetail);
    // Left unset when absent, since the help promises the width of the archive or the JSON in that
    // case; filling in a default here would hide that.
    if (const QString pen = given.single(kPen); !pen.isEmpty()) {
        request.penWidth = penFrom(pen);
    }
    if (const QString colour = given.single(kColor); !colour.isEmpty()) {
        request.colour = colourFrom(colour);
    }
    // Hands over two ways of looking up an option, because Given is local to this source. Whatever
    // is read through the second is also refused when it is repeated.
    request.style = styleRequestFrom([&](const QString& name) { return given.valuesOf(name); },
                                     [&](const QString& name) { return given.single(name); });
    request.save = given.single(kSave);
    request.exportTo = given.single(kExport);
    request.describe = given.switches.contains(kDescribe);
    request.snippet = given.single(kSnippet);
    // A series passes on its own, as seriesFrom has already required one of its outputs.
    if (request.save.isEmpty() && request.exportTo.isEmpty() && !request.describe &&
        request.snippet.isEmpty() && !request.series) {
        refuse(
            QString::fromUtf8("Indiquez au moins une des options --save, --export, --describe "
                              "et --snippet."));
    }
    if (isStandardStream(request.snippet)) {
        refuse(
            QString::fromUtf8("L'option --snippet demande un nom de fichier : le fragment "
                              "nomme la photo par rapport à son dossier."));
    }
    // An explicit format wins over the extension. It is converted even without --snippet, so a
    // wrong word is refused in either case.
    if (const QString kind = given.single(kSnippetFormat); !kind.isEmpty()) {
        request.snippetKind = snippetKindNamed(kind);
    } else if (!request.snippet.isEmpty()) {
        request.snippetKind = snippetKindOf(request.snippet);
    }
    // Has to come before the choice below, where --quiet is tested first and would silently win
    // over --verbose.
    if (given.switches.contains(kQuiet) && given.switches.contains(kVerbose)) {
        refuse(QString::fromUtf8("Les options --quiet et --verbose s'excluent."));
    }
    request.verbosity = given.switches.contains(kQuiet)     ? Verbosity::Quiet
                        : given.switches.contains(kVerbose) ? Verbosity::Verbose
                                                            : Verbosity::Normal;
    // A reference, so what is set below goes straight into the request.
    pictures::SaveOptions& options = request.saveOptions;
    // The order is the rule: --format wins over any extension, then standard output is refused for
    // want of a name to judge by, and only then is the file's extension used. "--save a.jpg
    // --format png" therefore writes PNG data into a.jpg.
    if (const QString format = given.single(kFormat); !format.isEmpty()) {
        options.format = formatNamed(format);
    } else if (isStandardStream(request.save)) {
        refuse(
            QString::fromUtf8("--save - écrit l'image sur la sortie standard : indiquez son "
                              "format avec --format."));
    } else if (!request.save.isEmpty()) {
        options.format = formatOf(request.save);
    }
    if (const QString quality = given.single(kQuality); !quality.isEmpty()) {
        options.quality = qualityFrom(quality);
    }
    if (const QString connector = given.single(kConnector); !connector.isEmpty()) {
        options.render.connector = connectorFrom(connector);
    }
    request.strict = given.switches.contains(kStrict);
    options.render.smooth = given.switches.contains(kSmooth);
    // With both switches given, removing everything wins, which removes the GPS position too.
    if (given.switches.contains(kStripMetadata)) {
        options.metadata = pictures::MetadataChoice::StripAll;
    } else if (given.switches.contains(kStripGps)) {
        options.metadata = pictures::MetadataChoice::StripGps;
    }
    // Placed after all the inputs and outputs are filled in; called earlier it would miss those
    // still empty.
    checkStandardStreams(request);
    request.embedWork = given.switches.contains(kEmbedWork);
    // Needs the final format, so it follows the choice above: "a.jpg" with "--format png" passes,
    // "a.png" with "--format jpeg" does not. Without --save the format was never settled by a file
    // name, hence the test for an empty name first.
    if (request.embedWork &&
        (request.save.isEmpty() || options.format != pictures::SaveFormat::Png)) {
        refuse(
            QString::fromUtf8("L'option --embed-work demande une image finale PNG (--save "
                              "FICHIER.png, ou --format png) : le travail modifiable n'est "
                              "gardé que dans une image PNG."));
    }
    // Each output is compared with those after it, three comparisons in all, since two outputs in
    // one file would leave only one of them. Absent outputs are skipped, as two empty names would
    // otherwise look like the same file.
    const QList<QPair<QString, QString>> outputs{
        {kSave, request.save}, {kExport, request.exportTo}, {kSnippet, request.snippet}};
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        for (qsizetype j = i + 1; j < outputs.size(); ++j) {
            if (!outputs[i].second.isEmpty() && !outputs[j].second.isEmpty() &&
                !isStandardStream(outputs[i].second) &&
                sameFile(outputs[i].second, outputs[j].second)) {
                refuse(QString::fromUtf8("Les options %1 et %2 désignent le même fichier : "
                                         "« %3 ».")
                           .arg(outputs[i].first, outputs[j].first, outputs[i].second));
            }
        }
    }
    return request;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    // Form is judged on the whole line before a single value is converted.
    const Given given = scan(arguments);
    CommandLine line;
    // Comes before the fault is thrown, so "--help --nope" still shows the help. With both
    // switches the help wins, and the request is left as its type makes it.
    if (given.help || given.version) {
        line.wanted = given.help ? Wanted::Help : Wanted::Version;
        return line;
    }
    // The conversion below relies on this: past it, no option has an empty value.
    if (!given.fault.isEmpty()) {
        refuse(given.fault);
    }
    line.request = requestFrom(given);
    return line;
}

QString helpText() {
    // The places %1 to %6 are filled at the end of the function, and their numbers do not follow
    // their order in the text: %3 comes first. "%5" has no line break after it, so the style help
    // must bring its own. A percent sign followed by a digit, added to the text, would be taken
    // for another place.
    const QString text = QString::fromUtf8(
        "Usage : lupora-render (--archive FICHIER | --photo FICHIER) [options]\n"
        "                      (--save FICHIER | --export FICHIER | --describe |\n"
        "                       --snippet FICHIER)...\n"
        "        lupora-render [--pairs-from FICHIER] [options] (--out-dir DOSSIER |\n"
        "                      --sheet FICHIER | --crops DOSSIER)... PHOTO...\n"
        "\n"
        "Fait sans fenêtre ce que fait Lupora, avec les mêmes pixels.\n"
        "\n"
        "Entrée, une seule (« - » : l'entrée standard) :\n"
        "  --archive FICHIER       importe un fichier modifiable (.lup), ou le travail\n"
        "                          modifiable gardé dans une image PNG (--embed-work)\n"
        "  --photo FICHIER         ouvre une image, redressée selon son orientation EXIF\n"
        "  --strict                refuse une photo abîmée (fichier tronqué, données\n"
        "                          corrompues) au lieu de l'avertir\n"
        "Paires, après celles de l'archive :\n"
        "  --pairs-json FICHIER    ajoute les paires d'un JSON de --describe, avec son trait ;\n"
        "                          « - » : l'entrée standard\n"
        "  --pair LIGNE            ajoute la paire r/x/y|R/X/Y (petit cercle|grand cercle) ;\n"
        "                          répétable\n"
        "  --pair-image N=FICHIER  donne à la paire N (comptée à partir de 0) le plus grand\n"
        "                          carré centré de FICHIER, redressé ; répétable\n"
        "  --shape N=FORME         forme de la paire N (comptée de même) : circle (par défaut),\n"
        "                          square (carré), rounded (carré arrondi) ou rect:RAPPORT\n"
        "                          (rectangle, largeur sur hauteur de %3 à %4) ; répétable\n"
        "  --sampling N=MODE       échantillonnage de la loupe de la paire N : design (par\n"
        "                          défaut, celui du rendu, lissé avec --smooth), smooth\n"
        "                          (toujours lissé), nearest (pixels nets) ; répétable\n"
        "%5"
        "Étiquettes, à côté des loupes, hors de leur contour :\n"
        "  --labels GENRE          étiquette de chaque paire : numbers (1, 2, 3...), letters\n"
        "                          (A, B, C...) dans l'ordre des paires, ou none (aucune)\n"
        "  --label N=TEXTE         la paire N porte TEXTE (une ligne, %6 caractères au plus) ;\n"
        "                          répétable\n"
        "  --label-place N=PLACE   coin de l'étiquette de la paire N : auto (par défaut, du\n"
        "                          côté opposé à la liaison), nw, ne, sw, se ; répétable\n"
        "  --label-at-detail       montre aussi chaque étiquette à côté du détail\n"
        "Trait, par défaut celui de l'archive ou du JSON, sinon 1 et clRed :\n"
        "  --pen N                 largeur du trait, de %1 à %2\n"
        "  --color TEXTE           couleur des contours : un nom (clRed) ou un entier\n"
        "                          ($000000FF)\n"
        "Rendu de l'image finale :\n"
        "  --smooth                lissage : contours et liaisons anticrénelés, détail agrandi\n"
        "                          par interpolation bicubique (moyenne s'il est réduit)\n"
        "  --connector MODE        liaison des deux cercles : line (par défaut), la ligne entre\n"
        "                          les cercles ; tangents, leurs deux tangentes extérieures\n"
        "                          (aucune quand un cercle est dans l'autre)\n"
        "Sorties, au moins une (« - » : la sortie standard, pour une seule) :\n"
        "  --save FICHIER          l'image finale en pleine résolution, au format de son\n"
        "                          extension : .jpg .jpeg .jpe (JPEG), .png (PNG), .webp (WebP\n"
        "                          avec perte), .tif .tiff (TIFF), .bmp (BMP) ; PNG, TIFF, BMP\n"
        "                          et WebP sans perte gardent les pixels exacts ; .svg (SVG) et\n"
        "                          .pdf (PDF) : documents où la photo et les loupes sont des\n"
        "                          images, les contours et liaisons des tracés nets (rendu lissé)\n"
        "  --format FORMAT         le format de --save quelle que soit son extension, demandé\n"
        "                          par --save - : jpeg (ou jpg), png, webp, webp-lossless (WebP\n"
        "                          sans perte), tiff (ou tif), bmp, svg, pdf\n"
        "  --quality N             qualité du JPEG et du WebP avec perte, de 1 à 100 (90 par\n"
        "                          défaut) ; sans effet sur les formats sans perte\n"
        "  --strip-metadata        n'écrit aucune métadonnée ; sinon l'image garde celles de la\n"
        "                          photo ouverte (EXIF, XMP, profil ICC), orientation 1, sans\n"
        "                          vignette (le BMP n'en porte aucune)\n"
        "  --strip-gps             garde les métadonnées sauf la position GPS\n"
        "  --embed-work            garde le travail modifiable dans l'image PNG de --save :\n"
        "                          les autres programmes montrent l'image finale, Lupora et\n"
        "                          --archive rendent les loupes modifiables\n"
        "  --export FICHIER        le fichier modifiable de cet état\n"
        "  --snippet FICHIER       un fragment qui inclut la photo par son nom de fichier et\n"
        "                          dessine les loupes par-dessus : .tex (TikZ, pour LaTeX),\n"
        "                          .typ (Typst)\n"
        "  --snippet-format F      le format de --snippet quelle que soit son extension : tikz,\n"
        "                          typst\n"
        "  --describe              le travail en JSON sur la sortie standard : taille de la\n"
        "                          photo, paires, tailles de leurs images, trait\n"
        "Série, le même travail sur chaque photo, chacune écrite comme par --save :\n"
        "  --pairs-from FICHIER    le travail appliqué (.lup, ou PNG qui garde son travail),\n"
        "                          avec les paires de la ligne ; sans lui, les paires de la\n"
        "                          ligne seules, placées sur la première photo\n"
        "  --photos-from FICHIER   ajoute les photos de FICHIER, une par ligne ; « - » :\n"
        "                          l'entrée standard\n"
        "  --out-dir DOSSIER       l'image finale de chaque photo dans DOSSIER, nommée\n"
        "                          NOM-loupes.EXT (l'extension de --format, sinon celle de la\n"
        "                          photo, ou .jpg)\n"
        "  --jobs N                photos traitées à la fois, par défaut une par cœur\n"
        "  --absolute              sur une photo d'une autre taille, les loupes sur les mêmes\n"
        "                          pixels ; sinon aux mêmes endroits relatifs (x selon la\n"
        "                          largeur, y selon la hauteur, rayons selon le plus petit\n"
        "                          rapport)\n"
        "  --overwrite             deux photos qui donnent le même nom : l'image d'une seule\n"
        "                          reste ; sinon la série est refusée avant toute écriture\n"
        "  --sheet FICHIER         la planche de comparaison : les loupes de chaque photo\n"
        "                          côte à côte, une ligne par loupe, une colonne par photo\n"
        "                          (.png, .jpg, .webp, .tif, .bmp, .svg)\n"
        "  --sheet-by-photo        une ligne par photo sur la planche\n"
        "  --sheet-overview        les photos entières, réduites, en tête de la planche\n"
        "  --crops DOSSIER         chaque loupe en image PNG : NOM-loupe-N.png, N à partir de 1\n"
        "Messages, sur la sortie d'erreur :\n"
        "  --quiet                 tait les avertissements ; les erreurs restent\n"
        "  --verbose               dit aussi chaque étape faite\n"
        "\n"
        "  --help                  affiche cette aide\n"
        "  --version               affiche la version\n"
        "\n"
        "Les options s'appliquent dans l'ordre ci-dessus, quel que soit leur ordre sur la ligne.\n"
        "Rien n'est écrit en cas d'échec, ni sur la sortie standard ni dans un fichier ; dans une\n"
        "série, chaque image est entière ou absente.\n"
        "Code de sortie :\n"
        "  0  tout est fait\n"
        "  1  une entrée ou une sortie échoue : fichier illisible, image ou JSON refusé, sortie\n"
        "     standard fermée avant la fin ; une photo de la série au moins (les autres sont\n"
        "     écrites)\n"
        "  2  la ligne de commande est incorrecte, ou demande ce que les entrées n'ont pas\n"
        "     (paire N absente, image propre d'une paire du JSON non donnée)\n");
    // Each arg with one number fills the lowest place left, so the pen's bounds go to %1 and %2
    // and the last call takes %3 to %6 in order. Swapping two calls would still compile and show
    // wrong figures. The four strings share one call so that a percent sign in the style help is
    // not filled in turn.
    return text.arg(document::kMinPenWidth)
        .arg(document::kMaxPenWidth)
        .arg(archive::aspectText(document::kMinAspect), archive::aspectText(document::kMaxAspect),
             styleHelpText(), QString::number(document::kMaxLabelLength));
}

QString versionText() {
    // LUPORA_VERSION is joined to the text by the compiler, so it has to be defined as a quoted
    // string literal; a bare number would not compile.
    return QStringLiteral("lupora-render " LUPORA_VERSION "\n");
}

// A run of breaks becomes a single space: "a\r\n\nb" gives "a b". Breaks at either end leave a
// space too, as nothing is trimmed.
QString oneLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    // replace works in place, so it is given a copy and the caller's text stays as it was.
    return QString(text).replace(breaks, QStringLiteral(" "));
}

}  // namespace lupora::cli
