// The callouts' own styles and the work's spotlight in "loupes.txt", and the presets' text.
#include "archive/CalloutStyles.h"
#include "archive/StylePreset.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lupora::archive {
namespace {

using document::Callout;
using document::Dash;

// Builds the work that the writing and the reading test share. The first callout changes only its
// shape, the second sets all five style fields and the third only its colour and halo. The writing
// test compares exact text, so a change here changes its expected lines too.
document::Work styledWork() {
    document::Work work;
    work.callouts.resize(3);
    work.callouts[0].shape = document::Shape::Square;
    // The values stand in the order the entry writes them: colour, pen width, dash, halo, shadow,
    // which gives "#123456|7|dotted|clBtnFace|shadow".
    work.callouts[1].style = {platform::rgbToColour(0x12, 0x34, 0x56), 7, Dash::Dotted,
                              platform::clBtnFace, true};
    work.callouts[2].style.colour = platform::colourFromName(QStringLiteral("clBlue"));
    // clNone counts as a chosen halo: it is written as $1FFFFFFF, not as the "-" that ends the
    // same line for the shadow left off.
    work.callouts[2].style.halo = platform::clNone;
    work.spotlight = {45, 3};
    return work;
}

// A callout with no style of its own writes the line it always did; the others write every field,
// and the work's spotlight its own line.
TEST(StylesEntry, WritesOwnStylesOnlyWhereChosen) {
    // The first callout stops after three fields because a changed shape is no style of its own.
    // The third sets two style fields and still gets all eight, with the untouched pen and dash
    // written as 0 and solid.
    EXPECT_EQ(calloutStylesLines(styledWork()),
              QStringList({"lupora-loupes 1", "square|1|design",
                           "circle|1|design|#123456|7|dotted|clBtnFace|shadow",
                           "circle|1|design|clBlue|0|solid|$1FFFFFFF|-", "spotlight=45",
                           "spotlight-blur=3"}));
    // Two default callouts need no entry, and a dimming of 1 is enough to need one. The entry then
    // holds a line for both callouts even though neither has a style, while the untouched blur
    // writes no line.
    document::Work plain;
    plain.callouts.resize(2);
    EXPECT_FALSE(needsCalloutStyles(plain));
    plain.spotlight.dimming = 1;
    EXPECT_TRUE(needsCalloutStyles(plain));
    EXPECT_EQ(calloutStylesLines(plain), QStringList({"lupora-loupes 1", "circle|1|design",
                                                      "circle|1|design", "spotlight=1"}));
}

// Writes the entry and reads it into a fresh work, joined with CRLF and with no line end after the
// last line, so the reader has to take both.
TEST(StylesEntry, ReadsBackEveryField) {
    const document::Work work = styledWork();
    const QByteArray bytes = calloutStylesLines(work).join(QStringLiteral("\r\n")).toUtf8();
    document::Work read;
    // The callouts must exist before the read: the entry fills in callouts already there and is
    // refused when its count of callout lines differs from theirs.
    read.callouts.resize(3);
    // An empty optional means the entry was taken; otherwise it holds the reason it was ignored.
    EXPECT_EQ(readCalloutStyles(bytes, read), std::nullopt);
    EXPECT_TRUE(read == work);
}

struct BadEntryRow {
    const char* name;
    const char* lines;  // after the header, for two callouts
    const char* reason;
};

class BadStylesEntry : public ::testing::TestWithParam<BadEntryRow> {};

// Any fault ignores the whole entry and leaves the work as it was.
TEST_P(BadStylesEntry, IsIgnoredWholeWithItsReason) {
    document::Work work;
    work.callouts.resize(2);
    // A dimming other than the default lets the last comparison notice a spotlight that was reset
    // or half applied. In the blur_over_50 row, for instance, spotlight=5 is valid and comes
    // before the fault, yet 12 must remain.
    work.spotlight.dimming = 12;
    const document::Work before = work;
    const std::optional<QString> fault =
        readCalloutStyles(QByteArray("lupora-loupes 1\r\n") + GetParam().lines, work);
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->contains(QString::fromUtf8(GetParam().reason))) << fault->toStdString();
    EXPECT_TRUE(work == before);
}

// The number rows go one past the upper limit: 101 for the pen and the spotlight, 51 for the blur.
// In the last row spotlight=5 ends the callout lines, so the circle after it isn't counted and one
// line is found for two callouts. The row names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadStylesEntry,
    ::testing::Values(
        BadEntryRow{"unknown_colour", "circle|1|design|clMauve|0|solid|-|-\r\ncircle|1|design",
                    "ligne 2 : couleur inconnue \"clMauve\""},
        BadEntryRow{"pen_over_100", "circle|1|design|-|101|solid|-|-\r\ncircle|1|design",
                    "ligne 2 : largeur du trait \"101\" incorrecte"},
        BadEntryRow{"unknown_dash", "circle|1|design\r\ncircle|1|design|-|0|dashdot|-|-",
                    "ligne 3 : tracé inconnu \"dashdot\""},
        BadEntryRow{"bad_shadow", "circle|1|design|-|0|solid|-|yes\r\ncircle|1|design",
                    "ligne 2 : ombre \"yes\" incorrecte"},
        BadEntryRow{"spotlight_over_100", "circle|1|design\r\ncircle|1|design\r\nspotlight=101",
                    "ligne 4 : valeur incorrecte \"spotlight=101\""},
        BadEntryRow{"blur_over_50",
                    "circle|1|design\r\ncircle|1|design\r\nspotlight=5\r\nspotlight-blur=51",
                    "ligne 5 : valeur incorrecte \"spotlight-blur=51\""},
        BadEntryRow{"unknown_work_key", "circle|1|design\r\ncircle|1|design\r\nzoom=2",
                    "ligne 4 : choix inconnu \"zoom=2\""},
        BadEntryRow{"callout_line_after_the_work_lines",
                    "circle|1|design\r\nspotlight=5\r\ncircle|1|design",
                    "1 ligne(s) de loupes pour 2 paire(s)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The presets that come with the program read back from their own text.
TEST(Presets, BuiltInOnesGoThroughTheirText) {
    // Checked first, since the loop below would pass without testing anything on an empty list.
    ASSERT_EQ(builtInPresets().size(), 3u);
    for (const StylePreset& preset : builtInPresets()) {
        const std::variant<StylePreset, QString> read = readPreset(presetText(preset).toUtf8());
        // The streamed text is evaluated only when the assertion fails, which is when the variant
        // holds the reason; on success the same std::get would throw.
        ASSERT_TRUE(std::holds_alternative<StylePreset>(read))
            << std::get<QString>(read).toStdString();
        EXPECT_TRUE(std::get<StylePreset>(read) == preset) << preset.name.toStdString();
    }
    EXPECT_TRUE(builtInPreset(QString::fromUtf8("Capture d'écran")).has_value());
    EXPECT_TRUE(builtInPreset(QString::fromUtf8("Schéma")).has_value());
}

TEST(Presets, ReadEveryKeyAndApplyToTheWork) {
    // Besides the keys, the text carries a UTF-8 byte order mark, a comment line, a blank line and
    // spaces around the name, all of which the reader must pass over. The mark's last escape ends
    // where it should because "l" is no hexadecimal digit.
    const QByteArray text =
        "\xEF\xBB\xBFlupora-preset 1\r\n# a comment\r\n\r\nname = Mon style \r\nshape=rect\r\n"
        "aspect=2.5\r\nsampling=nearest\r\ncolor=#FF8000\r\npen=12\r\ndash=dashed\r\n"
        "halo=clNavy\r\nshadow=yes\r\nspotlight=70\r\nspotlight-blur=4\r\n";
    const std::variant<StylePreset, QString> read = readPreset(text);
    ASSERT_TRUE(std::holds_alternative<StylePreset>(read)) << std::get<QString>(read).toStdString();
    const StylePreset& preset = std::get<StylePreset>(read);
    EXPECT_EQ(preset.name, QStringLiteral("Mon style"));
    document::Work work;
    work.callouts.resize(2);
    // Gives one callout a detail circle of its own, so that the check after the loop can tell
    // whether applying the preset touched it.
    work.callouts[1].detail = {5, {1, 2}};
    applyPreset(preset, work);
    for (const Callout& callout : work.callouts) {
        EXPECT_EQ(callout.shape, document::Shape::Rectangle);
        EXPECT_EQ(callout.aspect, 2.5);
        EXPECT_EQ(callout.sampling, document::Sampling::Nearest);
        // #FF8000 is read as red, green, blue: FF is 255, 80 is 128 and 00 is 0.
        EXPECT_EQ(callout.style.colour, platform::rgbToColour(255, 128, 0));
        EXPECT_EQ(callout.style.penWidth, 12);
        EXPECT_EQ(callout.style.dash, Dash::Dashed);
        EXPECT_EQ(callout.style.halo, platform::colourFromName(QStringLiteral("clNavy")));
        EXPECT_TRUE(callout.style.shadow);
    }
    EXPECT_EQ(work.callouts[1].detail, (document::Circle{5, {1, 2}})) << "the circles stay";
    EXPECT_EQ(work.spotlight.dimming, 70);
    EXPECT_EQ(work.spotlight.blur, 4);
}

// The label's keys read and write back; "keep" and keys left out write nothing, so that a
// preset without them keeps its text.
TEST(Presets, LabelKeysGoThroughTheirText) {
    const std::variant<StylePreset, QString> read =
        readPreset("lupora-preset 1\nname=A\nlabel=letter\nlabel-place=sw\nlabel-at-detail=no\n");
    ASSERT_TRUE(std::holds_alternative<StylePreset>(read)) << std::get<QString>(read).toStdString();
    const StylePreset& preset = std::get<StylePreset>(read);
    EXPECT_EQ(preset.labelKind, document::LabelKind::Letter);
    EXPECT_EQ(preset.labelPlace, document::LabelPlace::BottomLeft);
    EXPECT_EQ(preset.labelAtDetail, false);
    // Keys left out of the source come back with their defaults, such as color=work and pen=work,
    // in a fixed order. The label's keys differ in being written only when given, and
    // label-at-detail=no counts as given.
    EXPECT_EQ(presetText(preset),
              QStringLiteral("lupora-preset 1\nname=A\nshape=circle\nsampling=design\n"
                             "color=work\npen=work\ndash=solid\nhalo=none\nshadow=no\n"
                             "label=letter\nlabel-place=sw\nlabel-at-detail=no\n"));

    // "keep" reads as no kind at all, so the text written back has no label line and reads the
    // same as if the key had been left out.
    const std::variant<StylePreset, QString> kept =
        readPreset("lupora-preset 1\nname=A\nlabel=keep\n");
    ASSERT_TRUE(std::holds_alternative<StylePreset>(kept));
    EXPECT_FALSE(std::get<StylePreset>(kept).labelKind.has_value());
    EXPECT_FALSE(presetText(std::get<StylePreset>(kept)).contains(QStringLiteral("label")));
    for (const StylePreset& builtIn : builtInPresets()) {
        EXPECT_FALSE(presetText(builtIn).contains(QStringLiteral("label")))
            << builtIn.name.toStdString();
    }
}

// A preset that numbers numbers every callout in order, a text label keeping its text for when
// it is a text again; a preset without the label's keys leaves each label as it is.
TEST(Presets, LabelKindAndPlaceApplyToEveryCallout) {
    // The labels start out different, a letter shown at the detail, a text and an untouched one,
    // so that a preset which changes too much or too little shows up.
    document::Work labelled;
    labelled.callouts.resize(3);
    labelled.callouts[0].label = {
        document::LabelKind::Letter, {}, document::LabelPlace::TopLeft, true};
    labelled.callouts[1].label = {document::LabelKind::Text, QStringLiteral("Voir ici"),
                                  document::LabelPlace::Auto, false};

    document::Work numbered = labelled;
    applyPreset(std::get<StylePreset>(
                    readPreset("lupora-preset 1\nname=N\nlabel=number\nlabel-place=se\n")),
                numbered);
    // Numbers follow the callouts' order from 1, so index 0 reads "1" whatever its label was
    // before.
    for (std::size_t i = 0; i < numbered.callouts.size(); ++i) {
        EXPECT_EQ(numbered.labelText(i), QString::number(i + 1));
        EXPECT_EQ(numbered.callouts[i].label.place, document::LabelPlace::BottomRight);
    }
    EXPECT_TRUE(numbered.callouts[0].label.atDetail) << "left out, the choice stays";
    // Only the kind changed: labelText gives "2" here while the label's own text is still stored.
    EXPECT_EQ(numbered.callouts[1].label.text, QStringLiteral("Voir ici"));

    document::Work untouched = labelled;
    // The built-in presets carry no label keys, as the test above checks, so applying one must
    // leave all three labels equal to the originals.
    applyPreset(*builtInPreset(QStringLiteral("Photo")), untouched);
    for (std::size_t i = 0; i < labelled.callouts.size(); ++i) {
        EXPECT_EQ(untouched.callouts[i].label, labelled.callouts[i].label) << i;
    }

    // "none" empties the shown text even for the callout that has a text of its own, and
    // label-at-detail=no turns off the choice that the first callout had on.
    document::Work cleared = labelled;
    applyPreset(std::get<StylePreset>(
                    readPreset("lupora-preset 1\nname=N\nlabel=none\nlabel-at-detail=no\n")),
                cleared);
    for (std::size_t i = 0; i < cleared.callouts.size(); ++i) {
        EXPECT_TRUE(cleared.labelText(i).isEmpty()) << i;
        EXPECT_FALSE(cleared.callouts[i].label.atDetail) << i;
    }
}

struct BadPresetRow {
    const char* name;
    // A byte array, so that a row can hold bytes that aren't valid UTF-8 or a text built to a
    // given size.
    QByteArray text;
    const char* reason;
};

class BadPreset : public ::testing::TestWithParam<BadPresetRow> {};

// A refusal is a whole sentence for the user: a fixed opening, the row's reason somewhere inside,
// and a full stop at the end.
TEST_P(BadPreset, IsRefusedWithItsReason) {
    const std::variant<StylePreset, QString> read = readPreset(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    const QString& reason = std::get<QString>(read);
    EXPECT_TRUE(reason.startsWith(QString::fromUtf8("Le préréglage est refusé : ")));
    EXPECT_TRUE(reason.contains(QString::fromUtf8(GetParam().reason))) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(QLatin1Char('.'))) << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadPreset,
    ::testing::Values(
        BadPresetRow{"empty", "", "la première ligne n'est pas « lupora-preset 1 »"},
        BadPresetRow{"other_file", "lupora-loupes 1\r\ncircle|1|design\r\n", "ce n'est pas un"},
        BadPresetRow{"not_utf8", "lupora-preset 1\nname=\xff\n", "pas de l'UTF-8 valide"},
        BadPresetRow{"too_large", "lupora-preset 1\n" + QByteArray(70000, '#'), "dépasse 65536"},
        BadPresetRow{"unknown_key", "lupora-preset 1\nname=A\nlabels=1\n",
                     "ligne 3 : clé inconnue « labels » (clés possibles : name, shape"},
        BadPresetRow{"key_twice", "lupora-preset 1\nname=A\npen=2\npen=3\n",
                     "ligne 4 : la clé « pen » est donnée deux fois."},
        BadPresetRow{"no_value", "lupora-preset 1\nname=A\nshadow\n",
                     "ligne 3 : valeur «  » incorrecte pour shadow (yes ou no)."},
        BadPresetRow{"pen_zero", "lupora-preset 1\nname=A\npen=0\n", "pour pen"},
        BadPresetRow{"pen_over_100", "lupora-preset 1\nname=A\npen=101\n", "pour pen"},
        BadPresetRow{"unknown_colour", "lupora-preset 1\nname=A\ncolor=red\n", "pour color"},
        BadPresetRow{"unknown_dash", "lupora-preset 1\nname=A\ndash=wavy\n", "pour dash"},
        BadPresetRow{"spotlight_over_100", "lupora-preset 1\nname=A\nspotlight=120\n",
                     "pour spotlight (un pourcentage de 0 à 100)"},
        BadPresetRow{"blur_over_50", "lupora-preset 1\nname=A\nspotlight-blur=51\n",
                     "pour spotlight-blur (un flou de 0 à 50 pixels)"},
        BadPresetRow{"label_as_a_digit", "lupora-preset 1\nname=A\nlabel=1\n",
                     "ligne 3 : valeur « 1 » incorrecte pour label (none, number, letter ou "
                     "keep)."},
        BadPresetRow{"label_of_own_text", "lupora-preset 1\nname=A\n\nlabel=text\n",
                     "ligne 4 : valeur « text » incorrecte pour label"},
        BadPresetRow{"label_place_unknown", "lupora-preset 1\nname=A\nlabel-place=top\n",
                     "ligne 3 : valeur « top » incorrecte pour label-place (auto, nw, ne, sw ou "
                     "se)."},
        BadPresetRow{"label_place_upper_case", "lupora-preset 1\nname=A\nlabel-place=NE\n",
                     "pour label-place"},
        BadPresetRow{"label_at_detail_as_a_digit",
                     "lupora-preset 1\nname=A\nlabel=letter\nlabel-at-detail=1\n",
                     "ligne 4 : valeur « 1 » incorrecte pour label-at-detail (yes ou no)."},
        BadPresetRow{"label_given_twice", "lupora-preset 1\nname=A\nlabel=keep\nlabel=none\n",
                     "ligne 4 : la clé « label » est donnée deux fois."},
        BadPresetRow{"no_name", "lupora-preset 1\npen=3\n", "il manque son nom"},
        BadPresetRow{"aspect_of_a_circle", "lupora-preset 1\nname=A\naspect=2\n",
                     "seul le rectangle prend un rapport"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Presets, FileThatCannotBeReadIsRefused) {
    // A new folder holds no files, so the path is sure to be missing; the folder is removed when
    // the object goes. The failure comes back as a reason in the variant, like a fault in the
    // text.
    QTemporaryDir folder;
    const std::variant<StylePreset, QString> read =
        readPresetFile(folder.filePath(QStringLiteral("absent.txt")));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_TRUE(std::get<QString>(read).contains(QString::fromUtf8("ne peut pas être lu")));
}

}  // namespace
}  // namespace lupora::archive
