// "loupes.txt", the callouts' shapes and samplings, as docs/FORMAT.md describes it: carried by
// the archive and the recovery copy, absent from the archive of plain circles, invisible to a
// reader of the other entries, and ignored whole when it cannot be trusted.
#include "ArchiveFixtures.h"

#include "archive/CalloutStyles.h"
#include "archive/CircleText.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "archive/TextFile.h"
#include "platform/Bmp.h"
#include "platform/Colour.h"

#include "support/Pixels.h"
#include "support/RowName.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace lupora::archive {
namespace {

using document::Callout;
using document::Sampling;
using document::Shape;
using testing::ZipEntry;

struct Style {
    Shape shape;
    double aspect;
    Sampling sampling;
};

// Takes a copy and replaces just the three style fields, so the circles, picture and label pass
// through unchanged. AcceptedEntry relies on this to build its expected callouts.
Callout styled(Callout callout, const Style& style) {
    callout.shape = style.shape;
    callout.aspect = style.aspect;
    callout.sampling = style.sampling;
    return callout;
}

// Every shape and sampling, the ratio's bounds and a ratio with no short decimal, around
// callouts of the default style; one callout has a picture of its own.
document::Work styledWork() {
    const Style styles[] = {
        {Shape::Circle, 1, Sampling::Design},
        {Shape::Square, 1, Sampling::Smooth},
        {Shape::Rounded, 1, Sampling::Nearest},
        {Shape::Rectangle, document::kMinAspect, Sampling::Design},
        {Shape::Rectangle, document::kMaxAspect, Sampling::Smooth},
        {Shape::Rectangle, 1.0 / 3, Sampling::Nearest},
        {Shape::Rectangle, 1, Sampling::Design},
        {Shape::Circle, 1, Sampling::Nearest},
    };
    document::Work work;
    work.background = testing::positionCoded(60, 40);
    int i = 0;
    for (const Style& style : styles) {
        // The circles differ from callout to callout, so a style landing on the wrong line cannot
        // hide behind equal circles. For i = 3 the detail is {5, {9, 4}} and the lens {13, {30,
        // 6}}.
        Callout callout{{2 + i, {3 * i, 4}}, {10 + i, {30, 2 * i}}, {}};
        if (i == 2) {
            callout.picture = testing::positionCoded(8, 8);
        }
        work.callouts.push_back(styled(callout, style));
        ++i;
    }
    // Pure blue is the colour that params.txt spells clBlue, so this outline is expected there as
    // "5\r\nclBlue\r\n".
    work.outline = {5, platform::rgbToColour(0, 0, 255)};
    return work;
}

// The exact bytes expected for styledWork: a header, then one line per callout in the same order,
// each ended by CR LF. 1.0 / 3 appears with sixteen digits, enough to read back as the same
// double. A change to the styles in styledWork needs the same change here.
const QByteArray kStyledEntry =
    "lupora-loupes 1\r\n"
    "circle|1|design\r\n"
    "square|1|smooth\r\n"
    "rounded|1|nearest\r\n"
    "rect|0.01|design\r\n"
    "rect|100|smooth\r\n"
    "rect|0.3333333333333333|nearest\r\n"
    "rect|1|design\r\n"
    "circle|1|nearest\r\n";

// Resets shape, ratio and sampling only. A label stays, so the result can still need a
// "loupes.txt" if the work passed in had labels.
document::Work withDefaultStyles(document::Work work) {
    for (Callout& callout : work.callouts) {
        callout = styled(callout, {Shape::Circle, 1, Sampling::Design});
    }
    return work;
}

// documentDifference does not look at the outline, so it is compared here first. Both documents
// keep a default entry state, which therefore never counts as a difference. An empty string means
// the works match.
QString workDifference(const document::Work& a, const document::Work& b) {
    document::Document first;
    document::Document second;
    first.work = a;
    second.work = b;
    if (a.outline != b.outline) {
        return QStringLiteral("outline");
    }
    return testing::documentDifference(first, second);
}

// Each entry of an archive and its bytes, read with libzip.
std::map<QString, QByteArray> entriesOf(const QString& path) {
    // Drops the compression method that storedEntries also reports, so comparing two of these maps
    // compares names and contents alone.
    std::map<QString, QByteArray> entries;
    for (const auto& [name, stored] : testing::storedEntries(path)) {
        entries[name] = stored.data;
    }
    return entries;
}

// Builds the whole message as the import shows it: the heading, a carriage return, then the fixed
// sentence and the reason. The rows of DamagedEntry thus need to give only the part that varies.
QString ignoredBecause(const QString& reason) {
    return QString::fromUtf8(
               "Erreur à l'import :\rLes formes des loupes (\"loupes.txt\") ont été ignorées, "
               "toutes sont lues comme des cercles : ") +
           reason;
}

class CalloutStylesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test writes
        // to an invalid folder.
        ASSERT_TRUE(temp.isValid());
        place = platform::scratchPlace(temp.path());
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // exportEditable leaves the archive at place.firstCopy, and the copy must be taken before
    // another export uses the same place. Under a name of its own, each archive survives the next
    // export, which lets a test compare two of them.
    QString exported(const document::Work& work, const QString& name) {
        exportEditable(work, place);
        platform::copyFileAtomically(place.firstCopy, path(name));
        return path(name);
    }

    // Removes the folder and everything in it when the fixture is destroyed. `place` points inside
    // it, so it can only be filled in once SetUp has checked that the folder exists.
    QTemporaryDir temp;
    platform::ScratchPlace place;
};

TEST_F(CalloutStylesTest, ExportThenImportGivesEveryStyleBack) {
    const document::Work work = styledWork();
    const QString archive = exported(work, QStringLiteral("formes.lup"));
    // Checking the bytes as well as the round trip matters: a writer and a reader that shared a
    // mistake would agree with each other and still break the format.
    EXPECT_EQ(entriesOf(archive).at(QStringLiteral("loupes.txt")), kStyledEntry);

    const testing::ImportWithMessages import = testing::importWithMessages(archive, place);
    EXPECT_EQ(import.messages, QStringList{QString::fromUtf8("Importé !")});
    EXPECT_EQ(workDifference(import.result.work, work), QString());
}

TEST_F(CalloutStylesTest, RecoveryCopyGivesEveryStyleBackAndForgetsThemOnceGone) {
    RecoveryCopy copy(path(QStringLiteral("recovery")));
    const document::Work work = styledWork();
    copy.record(work);
    // The copy is read back from disk just below, so the recorded state has to be flushed first.
    copy.flush();
    ImportResult read = readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure);
    EXPECT_TRUE(read.faults.empty());
    EXPECT_EQ(workDifference(read.work, work), QString());

    // The next state, all circles again, has no entry left from the one before.
    const document::Work circles = withDefaultStyles(work);
    // Recorded into the same RecoveryCopy, so the second state follows one that did have a
    // "loupes.txt". A fresh copy would not show whether the old entry lingers.
    copy.record(circles);
    copy.flush();
    read = readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure);
    EXPECT_TRUE(read.faults.empty());
    EXPECT_EQ(workDifference(read.work, circles), QString());
    // Searches the whole recovery folder and not just the current state, so a "loupes.txt" left
    // behind in any subfolder fails the test.
    for (const QString& file : testing::treeBelow(copy.folder())) {
        EXPECT_FALSE(file.endsWith(QStringLiteral("loupes.txt"))) << file.toStdString();
    }
}

TEST_F(CalloutStylesTest, PlainCirclesMakeNoEntryAndStylesChangeNoOtherEntry) {
    const std::map<QString, QByteArray> plain =
        entriesOf(exported(withDefaultStyles(styledWork()), QStringLiteral("cercles.lup")));
    std::map<QString, QByteArray> shaped =
        entriesOf(exported(styledWork(), QStringLiteral("formes.lup")));
    EXPECT_EQ(plain.count(QStringLiteral("loupes.txt")), 0u);
    // The erase is itself a check: a return of 1 proves the shaped archive had the entry. Once it
    // is gone, the two maps must be equal.
    ASSERT_EQ(shaped.erase(QStringLiteral("loupes.txt")), 1u);
    EXPECT_EQ(shaped, plain) << "the other entries are byte for byte those of plain circles";
    // Three fixed entries, fond.bmp, cercles.txt and params.txt, plus one for each of the eight
    // callouts, make 11. The callouts count even though only one of them has a picture of its own.
    EXPECT_EQ(plain.size(), 3u + styledWork().callouts.size());
}

// What a program that knows only fond.bmp, cercles.txt and params.txt reads of a work with
// shapes: the same background and circles, its own way, with libzip and nothing of ours but
// the parsers of those entries.
TEST_F(CalloutStylesTest, AReaderOfTheOriginalEntriesSeesTheSameCirclesAndBackground) {
    const document::Work work = styledWork();
    const std::map<QString, QByteArray> entries =
        entriesOf(exported(work, QStringLiteral("formes.lup")));

    // QBuffer works on the array it is given and does not own it, so this copy must outlive the
    // buffer.
    QByteArray background = entries.at(QStringLiteral("fond.bmp"));
    QBuffer buffer(&background);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(testing::firstDifference(platform::readBmp(buffer), work.background), QString());

    const QStringList lines = textLines(entries.at(QStringLiteral("cercles.txt")));
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(work.callouts.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A fresh callout for each line, so a value the parser failed to set cannot be left over
        // from the line before.
        Callout read;
        QStringList faults;
        EXPECT_TRUE(readCalloutText(lines[i], read, faults));
        EXPECT_TRUE(faults.isEmpty());
        const Callout& written = work.callouts[static_cast<std::size_t>(i)];
        EXPECT_EQ(read.detail, written.detail) << "line " << i;
        EXPECT_EQ(read.lens, written.lens) << "line " << i;
    }
    EXPECT_EQ(entries.at(QStringLiteral("params.txt")), QByteArray("5\r\nclBlue\r\n"));
}

// ---- Entries written by hand, in an archive of two pairs ----

const QByteArray kPairLines = "1/2/3|4/5/6\r\n7/8/9|10/11/12\r\n";

// The order matters to callers: AnIgnoredEntryIsToldAfterTheBadPairLinesWhateverTheirCount
// replaces entry 1, the pair lines, by its index.
std::vector<ZipEntry> twoPairsWith(const QByteArray& styles) {
    return {{QStringLiteral("fond.bmp"), testing::bmpBytes(testing::positionCoded(20, 10))},
            {QStringLiteral("cercles.txt"), kPairLines},
            {QStringLiteral("params.txt"), "3\r\nclBlue\r\n"},
            {QStringLiteral("loupes.txt"), styles}};
}

struct DamagedRow {
    const char* name;
    QByteArray entry;
    QString reason;  // what the message says was wrong, after its heading
};

// googletest finds this by the namespace of the row's type and prints the name in failure reports.
// It has to stay in the same namespace as DamagedRow.
void PrintTo(const DamagedRow& row, std::ostream* os) {
    *os << row.name;
}

class DamagedEntry : public CalloutStylesTest, public ::testing::WithParamInterface<DamagedRow> {};

TEST_P(DamagedEntry, IsIgnoredWholeAndSaysWhy) {
    testing::writeZip(path("abime.lup"), twoPairsWith(GetParam().entry));
    const testing::ImportWithMessages import =
        testing::importWithMessages(path("abime.lup"), place);
    EXPECT_EQ(import.messages,
              QStringList({ignoredBecause(GetParam().reason), QString::fromUtf8("Importé !")}));
    const std::vector<Callout>& callouts = import.result.work.callouts;
    ASSERT_EQ(callouts.size(), 2u);
    // Most rows have a valid line beside the damaged one. Both callouts must still be plain
    // circles, which shows that no style is applied before the whole entry has been accepted.
    for (const Callout& callout : callouts) {
        EXPECT_TRUE(callout.hasDefaultStyle());
    }
    // The second pair line is "7/8/9|10/11/12", so its lens is 10 at (11, 12). Damage to the
    // styles must cost neither the pairs, the background nor the outline.
    EXPECT_EQ(callouts[1].lens, (document::Circle{10, {11, 12}})) << "the pairs still load";
    EXPECT_EQ(import.result.work.background.width(), 20);
    EXPECT_EQ(import.result.work.outline.penWidth, 3);
}

// The bad line follows the header and one valid line, hence "ligne 3" in the message. `field` is
// the ratio exactly as written in `line`, spaces included, because the message quotes it
// unchanged.
DamagedRow badAspect(const char* name, const QByteArray& line, const char* field) {
    return {name, "lupora-loupes 1\r\ncircle|1|design\r\n" + line + "\r\n",
            QString::fromUtf8("ligne 3 : rapport \"%1\" incorrect (un nombre de 0.01 à 100 pour "
                              "un rectangle, 1 pour les autres formes).")
                .arg(QLatin1String(field))};
}

// A message quotes the first 40 characters of a longer field.
DamagedRow badLabel(const char* name, const QByteArray& field) {
    // Counting bytes equals counting characters here because the fields passed in are plain ASCII.
    // The 41-character label makes a field of 12 + 41 = 53 bytes, so the quote stops after the
    // label's 28th character and ends with an ellipsis. A field with accents could be cut in the
    // middle of a character.
    const QString quoted = field.size() <= 40 ? QString::fromUtf8(field)
                                              : QString::fromUtf8(field.left(40)) + QChar(0x2026);
    // The label is the ninth field. The five between the sampling and the label hold "-", "0",
    // "solid", "-" and "-", so that the label is the only thing wrong with the line.
    return {name,
            "lupora-loupes 1\r\ncircle|1|design\r\nsquare|1|design|-|0|solid|-|-|" + field + "\r\n",
            QString::fromUtf8("ligne 3 : étiquette \"%1\" incorrecte (none, ou number, letter ou "
                              "text suivi de la place, de 0 ou 1 pour le détail et du texte).")
                .arg(quoted)};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedEntry,
    ::testing::Values(
        badLabel("label_of_an_unknown_kind", "roman,auto,0"),
        badLabel("label_at_an_unknown_place", "number,top,0"),
        badLabel("label_with_a_detail_flag_of_two", "number,auto,2"),
        badLabel("label_with_a_part_missing", "number,auto"),
        badLabel("label_with_a_part_too_many", "text,auto,0,a,b"),
        badLabel("label_text_not_encoded", "text,auto,0,Voir ici"),
        badLabel("label_text_of_41_characters",
                 "text,auto,0,12345678901234567890123456789012345678901"),
        badLabel("label_text_with_a_line_break", "text,auto,0,a%0Ab"),
        badLabel("label_text_of_spaces", "text,auto,0,%20%20"),
        badLabel("label_text_not_utf8", "text,auto,0,%C3%28"),
        badLabel("label_none_with_a_text_of_nothing", "none,auto,0,"),
        DamagedRow{"empty", "", "la première ligne n'est pas \"lupora-loupes 1\"."},
        DamagedRow{"no_header", "circle|1|design\r\nsquare|1|design\r\n",
                   "la première ligne n'est pas \"lupora-loupes 1\"."},
        DamagedRow{"later_version", "lupora-loupes 2\r\ncircle|1|design\r\nsquare|1|design\r\n",
                   "la première ligne n'est pas \"lupora-loupes 1\"."},
        DamagedRow{"fewer_lines_than_pairs", "lupora-loupes 1\r\nsquare|1|design\r\n",
                   "1 ligne(s) de loupes pour 2 paire(s) dans \"cercles.txt\"."},
        DamagedRow{"more_lines_than_pairs",
                   "lupora-loupes 1\r\nsquare|1|design\r\nsquare|1|design\r\nsquare|1|design\r\n",
                   "3 ligne(s) de loupes pour 2 paire(s) dans \"cercles.txt\"."},
        DamagedRow{"empty_line_at_the_end",
                   "lupora-loupes 1\r\nsquare|1|design\r\nsquare|1|design\r\n\r\n",
                   "3 ligne(s) de loupes pour 2 paire(s) dans \"cercles.txt\"."},
        DamagedRow{"unknown_shape", "lupora-loupes 1\r\nsquare|1|design\r\ntriangle|1|design\r\n",
                   "ligne 3 : forme inconnue \"triangle\" (circle, square, rounded ou rect)."},
        DamagedRow{"shape_in_capitals", "lupora-loupes 1\r\nSquare|1|design\r\ncircle|1|design\r\n",
                   "ligne 2 : forme inconnue \"Square\" (circle, square, rounded ou rect)."},
        DamagedRow{"unknown_sampling",
                   "lupora-loupes 1\r\nsquare|1|design\r\nsquare|1|bilinear\r\n",
                   "ligne 3 : échantillonnage inconnu \"bilinear\" (design, smooth ou nearest)."},
        DamagedRow{"missing_field", "lupora-loupes 1\r\nsquare|1|design\r\nrect|2\r\n",
                   "ligne 3 : 2 champ(s) au lieu de 3 (forme|rapport|échantillonnage)."},
        DamagedRow{
            "long_word_cut_in_the_message",
            "lupora-loupes 1\r\nsquare|1|design\r\n" + QByteArray(1000, 'x') + "|1|design\r\n",
            "ligne 3 : forme inconnue "
            "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\" (circle, square, rounded ou "
            "rect)."},
        DamagedRow{"bad_utf8", "lupora-loupes 1\r\nsquare|1|design\r\nsquare|1|design|\xC3(\r\n",
                   "le texte n'est pas de l'UTF-8 valide."},
        DamagedRow{"utf16", QByteArray("\xFF\xFEl\0u\0", 6),
                   "le texte n'est pas de l'UTF-8 valide."},
        badAspect("ratio_zero", "rect|0|design", "0"),
        badAspect("ratio_negative", "rect|-2|design", "-2"),
        badAspect("ratio_below_the_least", "rect|0.0099|design", "0.0099"),
        badAspect("ratio_above_the_most", "rect|100.5|design", "100.5"),
        badAspect("ratio_not_a_number", "rect|nan|design", "nan"),
        badAspect("ratio_infinite", "rect|inf|design", "inf"),
        badAspect("ratio_with_a_comma", "rect|2,5|design", "2,5"),
        badAspect("ratio_with_a_space", "rect| 2|design", " 2"),
        badAspect("ratio_with_a_plus", "rect|+2|design", "+2"),
        badAspect("ratio_hexadecimal", "rect|0x2|design", "0x2"),
        badAspect("ratio_empty", "rect||design", ""),
        badAspect("ratio_of_a_square", "square|2|design", "2")),
    testing::RowName());

// `first` and `second` are the styles expected for the two pairs of twoPairsWith, in line order.
struct AcceptedRow {
    const char* name;
    QByteArray entry;
    Style first;
    Style second;
};

void PrintTo(const AcceptedRow& row, std::ostream* os) {
    *os << row.name;
}

class AcceptedEntry : public CalloutStylesTest,
                      public ::testing::WithParamInterface<AcceptedRow> {};

TEST_P(AcceptedEntry, GivesItsStyles) {
    testing::writeZip(path("main.lup"), twoPairsWith(GetParam().entry));
    const testing::ImportWithMessages import = testing::importWithMessages(path("main.lup"), place);
    // A single message means the entry was taken without complaint; an ignored one would put its
    // own message before this.
    EXPECT_EQ(import.messages, QStringList{QString::fromUtf8("Importé !")});
    ASSERT_EQ(import.result.work.callouts.size(), 2u);
    const Callout& first = import.result.work.callouts[0];
    const Callout& second = import.result.work.callouts[1];
    // The expected callout is the imported one with the row's style laid over it. The comparison
    // can therefore fail only on shape, ratio or sampling; a label read by mistake would be on
    // both sides and go unnoticed.
    EXPECT_TRUE(testing::sameStyle(first, styled(first, GetParam().first)));
    EXPECT_TRUE(testing::sameStyle(second, styled(second, GetParam().second)));
}

// Numbers are compared by value and not by spelling: 2.5e1 gives 25, and 1.000 passes as the 1
// that a circle requires. The byte order mark is skipped before the header is compared, and the
// last line counts without a final break.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptedEntry,
    ::testing::Values(AcceptedRow{"as_written",
                                  "lupora-loupes 1\r\nrect|2.5|smooth\r\ncircle|1|design\r\n",
                                  {Shape::Rectangle, 2.5, Sampling::Smooth},
                                  {Shape::Circle, 1, Sampling::Design}},
                      // Empty fields of the styles take their defaults; fields after the label
                      // are a later version's.
                      AcceptedRow{"fields_after_the_known_ones_ignored",
                                  "lupora-loupes 1\r\nsquare|1|nearest|-|0|solid|-|-|none|later|"
                                  "\xC3\xA9t\xC3\xA9\r\n"
                                  "rounded|1|design|\r\n",
                                  {Shape::Square, 1, Sampling::Nearest},
                                  {Shape::Rounded, 1, Sampling::Design}},
                      AcceptedRow{"lf_only_no_final_break_and_a_byte_order_mark",
                                  "\xEF\xBB\xBFlupora-loupes 1\nrect|0.5|nearest\nsquare|1|smooth",
                                  {Shape::Rectangle, 0.5, Sampling::Nearest},
                                  {Shape::Square, 1, Sampling::Smooth}},
                      AcceptedRow{"ratio_with_an_exponent_and_ratio_one_written_long",
                                  "lupora-loupes 1\r\nrect|2.5e1|design\r\ncircle|1.000|design\r\n",
                                  {Shape::Rectangle, 25, Sampling::Design},
                                  {Shape::Circle, 1, Sampling::Design}}),
    testing::RowName());

TEST_F(CalloutStylesTest, AnOversizedEntryIsIgnoredAndTheRestLoads) {
    QByteArray entry = "lupora-loupes 1\r\nrect|2|design|";
    // The padding alone is as long as the limit, and the text around it adds 31 bytes before and
    // 19 after, so the entry is 50 bytes too long. It sits in a field past the sampling, and being
    // all spaces it deflates to very little.
    entry += QByteArray(kMaxCalloutStylesBytes, ' ');
    entry += "\r\nsquare|1|design\r\n";
    testing::writeZip(path("gros.lup"), twoPairsWith(entry));
    const testing::ImportWithMessages import = testing::importWithMessages(path("gros.lup"), place);
    EXPECT_EQ(import.messages,
              QStringList({ignoredBecause(QStringLiteral("le fichier dépasse 16777216 octets.")),
                           QString::fromUtf8("Importé !")}));
    ASSERT_EQ(import.result.work.callouts.size(), 2u);
    // Its line asked for a rectangle of ratio 2, so a default style shows that nothing before the
    // padding was applied.
    EXPECT_TRUE(import.result.work.callouts[0].hasDefaultStyle());
}

TEST_F(CalloutStylesTest, AnIgnoredEntryIsToldAfterTheBadPairLinesWhateverTheirCount) {
    std::vector<ZipEntry> entries = twoPairsWith("lupora-loupes 0\r\n");
    // All 25 pair lines are bad. The first 20 get a message each, at indexes 0 to 19, and one
    // message at index 20 sums up the other 5. The ignored entry at 21 and the closing message at
    // 22 bring the total to 23.
    entries[1].data = QByteArray("x|1/1/1\r\n").repeated(25);
    testing::writeZip(path("abime.lup"), entries);
    const QStringList messages = testing::importWithMessages(path("abime.lup"), place).messages;
    // Fatal on purpose: the indexes below would run past the end of a shorter list.
    ASSERT_EQ(messages.size(), 23);
    EXPECT_TRUE(messages[20].endsWith(
        QString::fromUtf8("… et 5 autres lignes incorrectes dans \"cercles.txt\".")));
    EXPECT_EQ(
        messages[21],
        ignoredBecause(QString::fromUtf8("la première ligne n'est pas \"lupora-loupes 1\".")));
    EXPECT_EQ(messages[22], QString::fromUtf8("Importé !"));
}

// A file far larger than any memory: the size alone refuses it, before anything is read.
TEST_F(CalloutStylesTest, AnOversizedFileIsRefusedUnread) {
    QFile file(path("loupes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shift needs a 64-bit operand, since 1 << 40 does not fit an int. Resizing sets the
    // length without writing the content, so on a file system with sparse files this takes almost
    // no disk space.
    ASSERT_TRUE(file.resize(qint64{1} << 40)) << "a sparse file of 1 TiB";
    file.close();
    std::vector<Callout> callouts(2);
    // The fault comes back as a value, and an empty optional means the styles were read. Two
    // callouts are enough, as the size is refused before lines are matched with them.
    const std::optional<QString> fault = readCalloutStylesFile(path("loupes.txt"), callouts);
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->endsWith(QStringLiteral("le fichier dépasse 16777216 octets.")))
        << fault->toStdString();
}

// The recovery copy's states are read as the archive is: a damaged entry is ignored whole, one
// that is no plain file fails the read like any other entry of the state.
TEST_F(CalloutStylesTest, ARecoveryStateWithADamagedEntryGivesCircles) {
    RecoveryCopy copy(path(QStringLiteral("recovery")));
    const document::Work work = styledWork();
    copy.record(work);
    copy.flush();
    const QDir folder(copy.folder());
    QFile pointer(folder.filePath(QStringLiteral("current")));
    ASSERT_TRUE(pointer.open(QIODevice::ReadOnly));
    // The file "current" holds the name of the folder with the latest state, so the path of the
    // entry has to be built from it. The name is trimmed because a line break would otherwise end
    // up in the path.
    const QString styles = folder.filePath(QString::fromLatin1(pointer.readAll().trimmed())) +
                           QStringLiteral("/loupes.txt");
    // Makes sure the damage below hits the entry that is really read. Writing to a wrong path
    // would create a stray file and leave the state intact.
    ASSERT_TRUE(QFile::exists(styles));

    // Valid lines, but one for eight callouts, so the count is wrong and the entry is ignored as a
    // whole.
    testing::writeBytes(styles, "lupora-loupes 1\r\nsquare|1|design\r\n");
    ImportResult read = readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure);
    ASSERT_EQ(read.faults.size(), 1u);
    // The fault concerns no single line, so it carries kWholeEntry in place of a line number.
    EXPECT_EQ(read.faults[0].line, kWholeEntry);
    EXPECT_EQ(workDifference(read.work, withDefaultStyles(work)), QString());

    // The old file has to go first, since QFile::link does not replace an existing one.
    ASSERT_TRUE(QFile::remove(styles));
    ASSERT_TRUE(QFile::link(path("elsewhere.txt"), styles));
    // The link's target holds a perfectly valid entry. The failure expected below can then come
    // only from the entry being a link, not from its content.
    testing::writeBytes(path("elsewhere.txt"), kStyledEntry);
    read = readRecoveryCopy(copy.folder());
    EXPECT_TRUE(read.failure);
}

// ---- Labels ----

// Every kind and place of label, a text with the entry's own separators, accents and a
// character beyond 16 bits, a text kept on a number, and a label of no kind with a corner.
document::Work labelledWork() {
    // Callouts 4, 6 and 7 get no label, so the entry mixes lines with and without the field.
    // Number 3 keeps a text its kind does not show, and number 5 has no kind but a corner and a
    // detail flag; both must survive the round trip.
    document::Work work = styledWork();
    using document::Label;
    using document::LabelKind;
    using document::LabelPlace;
    work.callouts[0].label = {LabelKind::Number, {}, LabelPlace::Auto, false};
    work.callouts[1].label = {LabelKind::Letter, {}, LabelPlace::TopLeft, true};
    work.callouts[2].label = {LabelKind::Text,
                              QString::fromUtf8("Voir|ici, 50 % é \xF0\x9F\x94\x8D"),
                              LabelPlace::TopRight, false};
    work.callouts[3].label = {LabelKind::Number, QStringLiteral("gardé"), LabelPlace::BottomLeft,
                              false};
    work.callouts[5].label = {LabelKind::None, {}, LabelPlace::BottomRight, true};
    return work;
}

// Texts are percent-encoded as UTF-8, which keeps them clear of the separators: "|" becomes %7C,
// "," %2C, a space %20 and "%" itself %25, while "é" takes two bytes, %C3%A9. The corners are
// written nw, ne, sw and se, and the last digit is the detail flag. A callout without a label
// keeps the short line of three fields.
const QByteArray kLabelledEntry =
    "lupora-loupes 1\r\n"
    "circle|1|design|-|0|solid|-|-|number,auto,0\r\n"
    "square|1|smooth|-|0|solid|-|-|letter,nw,1\r\n"
    "rounded|1|nearest|-|0|solid|-|-|text,ne,0,Voir%7Cici%2C%2050%20%25%20%C3%A9%20%F0%9F%94%8D\r\n"
    "rect|0.01|design|-|0|solid|-|-|number,sw,0,gard%C3%A9\r\n"
    "rect|100|smooth\r\n"
    "rect|0.3333333333333333|nearest|-|0|solid|-|-|none,se,1\r\n"
    "rect|1|design\r\n"
    "circle|1|nearest\r\n";

// Labels travel in "loupes.txt" after the samplings, each line leaving the field out where the
// callout has no label; an export and an import, and a recovery copy, give them back.
TEST_F(CalloutStylesTest, LabelsGoThroughTheArchiveAndTheRecoveryCopy) {
    const document::Work work = labelledWork();
    const QString archive = exported(work, QStringLiteral("etiquettes.lup"));
    std::map<QString, QByteArray> entries = entriesOf(archive);
    // Compared as bytes before the import, so an encoding that the reader happens to undo cannot
    // hide a change of format.
    EXPECT_EQ(entries.at(QStringLiteral("loupes.txt")), kLabelledEntry);
    const testing::ImportWithMessages import = testing::importWithMessages(archive, place);
    EXPECT_EQ(import.messages, QStringList{QString::fromUtf8("Importé !")});
    EXPECT_EQ(workDifference(import.result.work, work), QString());

    RecoveryCopy copy(path(QStringLiteral("recovery")));
    copy.record(work);
    copy.flush();
    const ImportResult read = readRecoveryCopy(copy.folder());
    ASSERT_FALSE(read.failure);
    EXPECT_TRUE(read.faults.empty());
    EXPECT_EQ(workDifference(read.work, work), QString());

    // The other entries are those of the same work without labels.
    entries.erase(QStringLiteral("loupes.txt"));
    // Exported under another name, from the same work without its labels. Once "loupes.txt" is
    // taken out of both maps, they must match exactly.
    std::map<QString, QByteArray> unlabelled =
        entriesOf(exported(styledWork(), QStringLiteral("formes.lup")));
    EXPECT_EQ(unlabelled.at(QStringLiteral("loupes.txt")), kStyledEntry);
    unlabelled.erase(QStringLiteral("loupes.txt"));
    EXPECT_EQ(entries, unlabelled);
}

// Circles with labels only need the entry too; an entry of today, without the field, reads as
// callouts without labels.
TEST_F(CalloutStylesTest, CirclesWithLabelsWriteTheEntryAndOlderEntriesReadWithout) {
    document::Work circles = withDefaultStyles(styledWork());
    // Only the kind is set. The place and the detail flag keep their defaults, which is why
    // "letter,auto,0" is expected below.
    circles.callouts[1].label.kind = document::LabelKind::Letter;
    std::map<QString, QByteArray> entries =
        entriesOf(exported(circles, QStringLiteral("lettres.lup")));
    // One label is enough to bring the entry into being, and it then has a line for all eight
    // callouts, since lines are matched to pairs by position and count.
    EXPECT_EQ(
        entries.at(QStringLiteral("loupes.txt")),
        "lupora-loupes 1\r\ncircle|1|design\r\ncircle|1|design|-|0|solid|-|-|letter,auto,0\r\n"
        "circle|1|design\r\ncircle|1|design\r\ncircle|1|design\r\ncircle|1|design\r\n"
        "circle|1|design\r\ncircle|1|design\r\n");

    const document::Work shaped = styledWork();
    // These callouts already have their circles and pictures; reading the entry adds just the
    // styles. Starting from default styles makes the equality below prove that every one came from
    // the entry.
    std::vector<Callout> callouts = withDefaultStyles(shaped).callouts;
    EXPECT_EQ(readCalloutStyles(kStyledEntry, callouts), std::nullopt);
    EXPECT_EQ(callouts, shaped.callouts);
}

TEST(CalloutStyleWords, ReadBackWhatTheyWrite) {
    for (const Shape shape : {Shape::Circle, Shape::Square, Shape::Rounded, Shape::Rectangle}) {
        EXPECT_EQ(shapeOfWord(shapeWord(shape)), shape);
        EXPECT_FALSE(shapeName(shape).isEmpty());
    }
    for (const Sampling sampling : {Sampling::Design, Sampling::Smooth, Sampling::Nearest}) {
        EXPECT_EQ(samplingOfWord(samplingWord(sampling)), sampling);
        EXPECT_FALSE(samplingName(sampling).isEmpty());
    }
    // Compared exactly, with no tolerance, so the text must carry enough digits for each double.
    // 0.1 + 0.2 is the demanding case: it is 0.30000000000000004 and needs 17 significant digits,
    // where a shorter text would read back as 0.3.
    for (const double aspect :
         {document::kMinAspect, 0.1 + 0.2, 1.0 / 3, 1.5, 7.0, document::kMaxAspect}) {
        EXPECT_EQ(aspectOfText(aspectText(aspect)), aspect) << aspectText(aspect).toStdString();
    }
    using document::LabelPlace;
    for (const LabelPlace place : {LabelPlace::Auto, LabelPlace::TopLeft, LabelPlace::TopRight,
                                   LabelPlace::BottomLeft, LabelPlace::BottomRight}) {
        EXPECT_EQ(labelPlaceOfWord(labelPlaceWord(place)), place);
    }
}

// The text of a label is one line of 1 to 40 characters, counted as characters, not as UTF-16
// units; a refusal says why in French.
TEST(LabelTexts, AreOneLineOfAtMostFortyCharacters) {
    const QString forty(40, u'x');
    EXPECT_EQ(labelTextRefusal(forty), std::nullopt);
    // This character lies beyond 16 bits and takes two units in a QString, so the text has 80
    // units yet only 40 characters. A limit on size() would refuse it.
    EXPECT_EQ(labelTextRefusal(QString::fromUtf8("\xF0\x9F\x94\x8D").repeated(40)), std::nullopt);
    EXPECT_EQ(labelTextRefusal(forty + u'x'),
              QString::fromUtf8("Le texte de l'étiquette a 41 caractères : une étiquette en tient "
                                "40 au plus, sur une ligne."));
    // A text of spaces alone is treated as empty, as in the row label_text_of_spaces above.
    EXPECT_EQ(labelTextRefusal(QStringLiteral(" ")),
              QString::fromUtf8("Le texte de l'étiquette est vide."));
    for (const QString& broken : {QStringLiteral("a\nb"), QStringLiteral("a\tb"),
                                  QStringLiteral("a\u2028b"), QStringLiteral("a\u200Eb")}) {
        EXPECT_EQ(labelTextRefusal(broken),
                  QString::fromUtf8("Le texte de l'étiquette tient sur une ligne, sans saut de "
                                    "ligne ni caractère de contrôle."))
            << broken.toStdString();
    }
}

}  // namespace
}  // namespace lupora::archive
