// The editable archive these tests write and read is described in docs/FORMAT.md.
#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "archive/Zip.h"
#include "platform/ColourText.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lupora::archive {
namespace {

using lupora::testing::documentDifference;
using lupora::testing::readBytes;
using lupora::testing::sampleDocument;
using lupora::testing::writeBytes;

// One picture per pair: changing a pair's picture in a copy of the work, in place or by giving
// it a new one, leaves that pair in the original and every other pair's picture as they were.
void expectPicturesOfTheirOwn(const document::Document& doc) {
    const std::vector<document::Callout>& callouts = doc.work.callouts;
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i) + " changed");
        // This is a deep copy. A plain QImage copy would share its pixels with the original, so a
        // write that reached the shared pixels would change both and the comparison below would
        // still pass.
        const QImage pixelsBefore = callouts[i].picture.copy();
        document::Work changed = doc.work;
        document::Picture& picture = changed.callouts[i].picture;
        // A null picture has no pixels to fill, so it is changed by assigning a new 2 by 2 one.
        if (picture.isNull()) {
            picture = testing::filled(2, 2, qRgb(9, 8, 7));
        } else {
            picture.fill(qRgb(9, 8, 7));
        }
        // This shows that the change took place. Without it, the checks on the original and on the
        // other pairs could pass with nothing changed.
        EXPECT_FALSE(picture == callouts[i].picture);
        EXPECT_EQ(testing::firstDifference(callouts[i].picture, pixelsBefore), QString());
        for (std::size_t j = 0; j < callouts.size(); ++j) {
            if (j != i) {
                SCOPED_TRACE("pair " + std::to_string(j));
                EXPECT_TRUE(changed.callouts[j].picture == callouts[j].picture);
                EXPECT_EQ(
                    testing::firstDifference(changed.callouts[j].picture, callouts[j].picture),
                    QString());
            }
        }
    }
}

// Google Test builds a new fixture for each test, so every test has a temporary folder of its own,
// which QTemporaryDir removes when the fixture is destroyed.
class ArchiveCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below a folder that could not be made.
        ASSERT_TRUE(temp.isValid());
        place = platform::scratchPlace(temp.path());
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // Both halves of an export: the first copy, then its copy to `target`.
    void exportTo(const document::Document& doc, int pen, platform::Colour colour,
                  const QString& target) {
        // The order matters, as the copy reads the file that the export has just written. An
        // exception from either step goes through to the caller, and one from the export leaves
        // `target` untouched.
        exportEditable(testing::withOutline(doc, {pen, colour}), place);
        platform::copyFileAtomically(place.firstCopy, target);
    }

    // Imports `archive` into `doc`; the settings the window would take, if any. `messages` are
    // then the boxes the window shows.
    std::optional<document::Outline> importFrom(document::Document& doc, const QString& archive) {
        testing::ImportWithMessages import = testing::importWithMessages(archive, place);
        // The messages are taken before the failure check, so a test can still print them when the
        // import gives no settings.
        messages = import.messages;
        // On failure `doc` keeps what it had, since its work is replaced only further down.
        if (import.result.failure) {
            return std::nullopt;
        }
        // The outline has to be copied out first, because the next line moves the work away from
        // the result.
        const document::Outline settings = import.result.work.outline;
        doc.replaceWork(std::move(import.result.work));
        return settings;
    }

    QTemporaryDir temp;
    platform::ScratchPlace place;
    // Holds the messages of the latest import only, as importFrom overwrites the list each time.
    QStringList messages;
};

TEST_F(ArchiveCommands, ExportThenImportGivesEverythingBack) {
    const document::Document original = sampleDocument();
    exportTo(original, 7, platform::rgbToColour(0, 0, 255), path("travail.lup"));
    EXPECT_EQ(readBytes(path("travail.lup")), readBytes(place.firstCopy));

    document::Document doc;
    // The receiving document starts with a background, three pairs and a half-made entry that all
    // differ from the sample. Anything the import merged or left behind, instead of replacing,
    // would show up in the comparison.
    doc.replaceBackground(testing::filled(5, 5, qRgb(1, 2, 3)));
    doc.work.callouts.resize(3);
    doc.entry.detail = {7, {8, 9}};
    doc.entry.lens = {0, {11, 12}};
    const std::optional<document::Outline> settings = importFrom(doc, path("travail.lup"));

    ASSERT_TRUE(settings.has_value()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settings->penWidth, 7);
    EXPECT_EQ(settings->colour, platform::rgbToColour(0, 0, 255));
    // The success message has to be the only one. A line that could not be read would have put its
    // own message before it.
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Importé !")});
    document::Document expected = sampleDocument();
    // An import restarts the entry, so the expected document needs the same step. The radius typed
    // before goes from 7 to 0, while the centre (8, 9) stays.
    expected.entry.restart();
    EXPECT_EQ(documentDifference(doc, expected), QString());
    EXPECT_EQ(doc.entry.step, 1);
    EXPECT_EQ(doc.entry.detail.radius, 0);
    EXPECT_EQ(doc.entry.detail.centre, (document::Point{8, 9})) << "centres are kept";
    expectPicturesOfTheirOwn(doc);
}

TEST_F(ArchiveCommands, ExportedArchiveHoldsTheStandardEntries) {
    exportTo(sampleDocument(), 7, platform::clRed, path("travail.lup"));
    const std::map<QString, testing::StoredEntry> contents =
        testing::storedEntries(path("travail.lup"));
    QStringList names;
    // The map hands out its keys in QString order, so `names` comes out sorted without a sort of
    // its own.
    for (const auto& [name, stored] : contents) {
        names << name;
        EXPECT_EQ(stored.method, ZIP_CM_DEFLATE) << name.toStdString();
    }
    QStringList expected{"cercles.txt", "fond.bmp", "params.txt"};
    // Picture files are numbered from 0 by pair, so twelve pairs give images/0.bmp to
    // images/11.bmp, and fifteen entries together with the three fixed ones.
    for (int i = 0; i < 12; ++i) {
        expected << QStringLiteral("images/%1.bmp").arg(i);
    }
    // Sorting is by text and not by number: "images/10.bmp" comes before "images/2.bmp", unlike
    // the order in which the loop adds them.
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(contents.at("fond.bmp").data.startsWith("BM"));
    EXPECT_TRUE(contents.at("images/10.bmp").data.startsWith("BM")) << "the eleventh pair";
    // A pair without a picture still gets its entry, with no bytes in it, so there is one picture
    // entry per pair.
    EXPECT_TRUE(contents.at("images/1.bmp").data.isEmpty()) << "an empty picture";
    EXPECT_EQ(contents.at("params.txt").data, QByteArray("7\r\nclRed\r\n"));
    const QByteArray lines = contents.at("cercles.txt").data;
    // Each line is the detail circle, a bar, then the lens circle, with the radius first in both.
    // "1/0/0|100/50/40" is a detail of radius 1 at (0, 0) and a lens of radius 100 at (50, 40).
    // Coordinates may be negative, as in the second line.
    EXPECT_TRUE(lines.startsWith("1/0/0|100/50/40\r\n2/3/-1|101/49/42\r\n"));
    EXPECT_EQ(lines.count("\r\n"), 12);
    // Both counts are 12, one per pair, so no line feed stands without its carriage return and the
    // last line is ended too.
    EXPECT_EQ(lines.count('\n'), 12) << "every line break is CR LF";
}

TEST_F(ArchiveCommands, EmptyDocumentMakesThreeEntriesAndComesBackEmpty) {
    const document::Document empty;
    exportTo(empty, 1, platform::clRed, path("vide.lup"));
    const std::map<QString, testing::StoredEntry> contents =
        testing::storedEntries(path("vide.lup"));
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_TRUE(contents.at("fond.bmp").data.isEmpty());
    EXPECT_TRUE(contents.at("cercles.txt").data.isEmpty());
    EXPECT_EQ(contents.at("params.txt").data, QByteArray("1\r\nclRed\r\n"));

    // The import goes into a full document, so the emptiness checked below can only come from the
    // archive.
    document::Document doc = sampleDocument();
    const std::optional<document::Outline> settings = importFrom(doc, path("vide.lup"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(doc.work.background.isNull());
    EXPECT_EQ(doc.work.background.width(), 0);
    EXPECT_TRUE(doc.work.callouts.empty());
    EXPECT_EQ(doc.entry.step, 1);
    EXPECT_EQ(settings->penWidth, 1);
    EXPECT_EQ(settings->colour, platform::clRed);
}

class ColourKept : public ArchiveCommands,
                   public ::testing::WithParamInterface<platform::Colour> {};

TEST_P(ColourKept, ColourComesBackExactly) {
    exportTo(document::Document{}, 4, GetParam(), path("c.lup"));
    // The stored text is checked as well as the colour that comes back, since a writer and a
    // reader that shared the same mistake would still agree with each other.
    EXPECT_EQ(testing::storedEntries(path("c.lup")).at("params.txt").data,
              "4\r\n" + platform::colourText(GetParam()).toLatin1() + "\r\n");
    document::Document doc;
    const std::optional<document::Outline> settings = importFrom(doc, path("c.lup"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->colour, GetParam());
}

// Google Test accepts only letters, digits and underscores in these names, which is why the dollar
// sign of a hexadecimal colour has to be replaced.
INSTANTIATE_TEST_SUITE_P(Colours, ColourKept,
                         ::testing::Values(platform::Colour{0x00123456}, platform::clNone,
                                           platform::clDefault, platform::clBtnFace,
                                           platform::Colour{0xFF000019},
                                           platform::Colour{0xFFFFFFFF}),
                         [](const auto& info) {
                             // "$00123456" as x00123456, names as they are (clNone).
                             return platform::colourText(info.param)
                                 .replace(QLatin1Char('$'), QLatin1Char('x'))
                                 .toStdString();
                         });

TEST_F(ArchiveCommands, ExportEmptiesTheScratchFolderFirst) {
    QDir().mkpath(place.folder);
    writeBytes(place.folder + "/old.txt", "old");
    exportEditable(testing::withOutline(sampleDocument(), {2, platform::clRed}), place);
    EXPECT_FALSE(QFileInfo::exists(place.folder + "/old.txt"));
    EXPECT_TRUE(QFileInfo::exists(place.folder + "/images/10.bmp"));
    // Three fixed entries and twelve pictures make fifteen, so the old file has not found its way
    // into the archive either.
    EXPECT_EQ(testing::storedEntries(place.firstCopy).size(), 15u);
}

// Exports one after the other, each over the scratch folder the one before left: the folder
// holds the files of the last one alone, each with its entry's bytes, and its archive gives its
// work back.
TEST_F(ArchiveCommands, EachExportLeavesOnlyItsOwnFilesInTheScratchFolder) {
    const document::Document sample = sampleDocument();
    document::Document fewer = sample;  // most files stay: written over in place
    // Going from twelve pairs to ten means that images/10.bmp and images/11.bmp of the export
    // before have to disappear.
    fewer.work.callouts.resize(10);
    fewer.work.callouts[0].picture = {};  // its file gets shorter, down to nothing
    fewer.work.callouts[3].picture = testing::positionCoded(5, 7);
    fewer.work.background = testing::positionCoded(30, 20);  // shorter too
    document::Document two = sample;  // most files go: the folder starts afresh
    two.work.callouts.resize(2);
    // This copy has to be taken after the resize above, so that the styled document differs from
    // `two` in one pen width only.
    document::Document styled = two;  // "loupes.txt" joins the files
    styled.work.callouts[1].style.penWidth = 9;
    const struct {
        const char* name;
        const document::Document* doc;
    } exports[] = {{"twelve pairs", &sample},
                   {"ten pairs", &fewer},
                   {"two pairs", &two},
                   {"two pairs with a style", &styled},
                   {"twelve pairs again", &sample}};
    // The order of the rows is part of the test, because each export meets the files left by the
    // row before. The last row has to bring back ten pictures and drop "loupes.txt".
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        exportEditable(testing::withOutline(*e.doc, {2, platform::clRed}), place);
        const std::map<QString, testing::StoredEntry> entries =
            testing::storedEntries(place.firstCopy);
        // treeBelow lists folders as well as files, so the picture folder itself is expected too.
        // Two pairs without a style give six names: the folder, its two pictures and the three
        // fixed files.
        QStringList names{QStringLiteral("images")};
        for (const auto& [name, entry] : entries) {
            names.append(name);
            // Comparing whole files catches a shorter file written over a longer one that kept the
            // old tail.
            EXPECT_EQ(readBytes(place.folder + QLatin1Char('/') + name), entry.data)
                << name.toStdString();
        }
        names.sort();
        EXPECT_EQ(testing::treeBelow(place.folder), names);
        document::Document back;
        // The import works in the same scratch folder, so the checks on the folder's files have to
        // come before it.
        ASSERT_TRUE(importFrom(back, place.firstCopy).has_value())
            << messages.join(QLatin1Char('\n')).toStdString();
        document::Document expected = *e.doc;
        expected.entry = back.entry;  // the entry restarts on import
        EXPECT_EQ(documentDifference(back, expected), QString());
    }
}

TEST_F(ArchiveCommands, ExportReplacesAnExistingFile) {
    writeBytes(path("travail.lup"), "old contents");
    exportTo(sampleDocument(), 2, platform::clRed, path("travail.lup"));
    EXPECT_EQ(readBytes(path("travail.lup")), readBytes(place.firstCopy));
}

TEST_F(ArchiveCommands, FailedCopyFailsAndLeavesWhatIsThere) {
    QDir().mkpath(path("dossier"));
    // The file inside lets the test see that the folder standing at the target path is neither
    // replaced nor emptied.
    writeBytes(path("dossier/keep.txt"), "keep");
    try {
        exportTo(sampleDocument(), 2, platform::clRed, path("dossier"));
        // Reached only if the copy did not throw. A try block is used instead of EXPECT_THROW
        // because the text of the failure is checked as well.
        FAIL() << "copied onto a folder";
    } catch (const platform::Failure& failure) {
        EXPECT_TRUE(failure.text().startsWith(QString::fromUtf8("Impossible de créer le fichier")))
            << failure.text().toStdString();
        EXPECT_FALSE(failure.text().contains(u'\n'));
    }
    EXPECT_EQ(readBytes(path("dossier/keep.txt")), "keep");
}

TEST_F(ArchiveCommands, ScratchThatCannotBeWrittenIsAnExportFailure) {
    // A file where the scratch folder's pictures should go.
    platform::ScratchPlace blocked{path("blocked/export"), path("blocked/export.lup")};
    EXPECT_THROW(
        exportEditable(testing::withOutline(sampleDocument(), {2, platform::clRed}), blocked),
        platform::Failure);
}

TEST_F(ArchiveCommands, AFailedImportLeavesTheScratchFolderEmptiedAndGivesNoState) {
    QDir().mkpath(place.folder);
    writeBytes(place.folder + "/old.txt", "old");
    writeBytes(path("broken.lup"), "not an archive");
    // importEditable is called directly, since importFrom drops the result on failure and its work
    // could not be looked at.
    const ImportResult result = importEditable(path("broken.lup"), place);
    EXPECT_TRUE(result.failure);
    // The scratch folder is emptied even though the archive turns out to be unreadable.
    EXPECT_FALSE(QFileInfo::exists(place.folder + "/old.txt"));
    EXPECT_TRUE(result.work.callouts.empty());
}

// ---- Archives written by hand ----

class HandMadeArchive : public ArchiveCommands {
  protected:
    std::optional<document::Outline> importEntries(document::Document& doc,
                                                   std::vector<testing::ZipEntry> entries) {
        testing::writeZip(path("hand.lup"), entries);
        return importFrom(doc, path("hand.lup"));
    }

    // Relies on exportedEntries putting "params.txt" last. If another entry came last, its data
    // would be overwritten and the params would stay as exported.
    static std::vector<testing::ZipEntry> withParams(const QByteArray& params) {
        std::vector<testing::ZipEntry> entries = testing::exportedEntries();
        entries.back().data = params;
        return entries;
    }
};

struct ParamsRow {
    const char* name;
    QByteArray params;
    int penWidth;
    platform::Colour colour;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParamsRow. It makes failures show the row's name instead of its raw contents.
void PrintTo(const ParamsRow& row, std::ostream* os) {
    *os << row.name;
}

class ParamsLines : public HandMadeArchive, public ::testing::WithParamInterface<ParamsRow> {};

TEST_P(ParamsLines, GiveThePenWidthInRangeAndTheColour) {
    document::Document doc;
    const std::optional<document::Outline> settings =
        importEntries(doc, withParams(GetParam().params));
    ASSERT_TRUE(settings.has_value()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settings->penWidth, GetParam().penWidth);
    EXPECT_EQ(settings->colour, GetParam().colour);
}

// The pen width is held between 1 and 100, so 0 and -4 give 1 and 500 gives 100. A colour may be a
// name in either case, a hexadecimal number after a dollar sign or a decimal number: $000000FF and
// 255 are both clRed, as red is the lowest byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParamsLines,
    ::testing::Values(ParamsRow{"width_zero_gives_one", "0\r\nclRed\r\n", 1, platform::clRed},
                      ParamsRow{"width_500_gives_100", "500\r\nclRed\r\n", 100, platform::clRed},
                      ParamsRow{"negative_width_gives_one", "-4\r\nclRed\r\n", 1, platform::clRed},
                      ParamsRow{"lower_case_name", "2\r\nclred\r\n", 2, platform::clRed},
                      ParamsRow{"hexadecimal_colour", "2\r\n$000000FF\r\n", 2, platform::clRed},
                      ParamsRow{"decimal_colour", "2\r\n255\r\n", 2, platform::clRed},
                      ParamsRow{"lines_after_the_second_ignored", "2\r\n255\r\nrubbish\r\n", 2,
                                platform::clRed},
                      ParamsRow{"lf_only_and_no_final_break", "9\nclBlack", 9, platform::clBlack}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandMadeArchive, PairsWithoutAPictureFileGetAnEmptyPictureOfTheirOwn) {
    document::Document doc;
    // Three pair lines come with a picture for index 1 only, so the pairs on both sides of it have
    // to end up with none, and the picture must not slide to the first pair.
    ASSERT_TRUE(
        importEntries(doc, {{"fond.bmp", testing::bmpBytes(testing::positionCoded(30, 20))},
                            {"cercles.txt", "1/1/1|2/2/2\r\n3/3/3|4/4/4\r\n5/5/5|6/6/6\r\n"},
                            {"images/1.bmp", testing::bmpBytes(testing::positionCoded(6, 6))},
                            {"params.txt", "1\r\nclRed\r\n"}}));
    ASSERT_EQ(doc.work.callouts.size(), 3u);
    EXPECT_TRUE(doc.work.callouts[0].picture.isNull());
    EXPECT_EQ(testing::firstDifference(doc.work.callouts[1].picture, testing::positionCoded(6, 6)),
              QString());
    EXPECT_TRUE(doc.work.callouts[2].picture.isNull());
    // Two of the three pairs are empty here, so this also shows that giving one of them a picture
    // does not give it to the other.
    expectPicturesOfTheirOwn(doc);
}

TEST_F(HandMadeArchive, BadPairLinesAreReportedOneByOneAndStillAddAPair) {
    document::Document doc;
    std::vector<testing::ZipEntry> entries = testing::exportedEntries();
    // Only the first line can be read in full. The second holds no number, the third has no part
    // at index 2 in its lens, and the fourth is empty. Relies on "cercles.txt" being the second of
    // the exported entries.
    entries[1].data = "2/3/4|5/15/6\r\nabc\r\n7/8/9|1/2\r\n\r\n";
    ASSERT_TRUE(importEntries(doc, entries));
    const QString prefix = QString::fromUtf8("Erreur à l'import :\r");
    // The three bad lines give four messages in all, in the order met, and the import still ends
    // with its success message.
    EXPECT_EQ(messages, QStringList({prefix + platform::texts::notAnInteger("abc"),
                                     prefix + platform::texts::listIndexOutOfBounds(1),
                                     prefix + platform::texts::listIndexOutOfBounds(2),
                                     prefix + platform::texts::listIndexOutOfBounds(0),
                                     QString::fromUtf8("Importé !")}));
    ASSERT_EQ(doc.work.callouts.size(), 4u);
    const document::Circle first{2, {3, 4}};
    EXPECT_EQ(doc.work.callouts[1].detail, first) << "a rejected line repeats the line before";
    EXPECT_EQ(doc.work.callouts[2].detail, (document::Circle{7, {8, 9}}));
    // The lens "1/2" is not taken in part. The pair gets 7 at (8, 9), the same circle as the
    // detail on its own line, and the empty line after it carries that on.
    EXPECT_EQ(doc.work.callouts[2].lens, (document::Circle{7, {8, 9}}));
    EXPECT_EQ(doc.work.callouts[3].lens, (document::Circle{7, {8, 9}}));
}

TEST_F(HandMadeArchive, ImportStartsFromAnEmptyScratchFolder) {
    // A picture left from an earlier import must not be taken for a pair that has none.
    QDir().mkpath(place.folder + "/images");
    writeBytes(place.folder + "/images/5.bmp", testing::bmpBytes(testing::positionCoded(3, 3)));
    document::Document doc;
    std::vector<testing::ZipEntry> entries = testing::exportedEntries();
    // Six lines give pairs 0 to 5, so the last pair is the one whose number matches the picture
    // left in the folder. The exported entries must hold no images/5.bmp of their own for this to
    // work.
    entries[1].data = QByteArray("1/1/1|2/2/2\r\n").repeated(6);
    ASSERT_TRUE(importEntries(doc, entries));
    ASSERT_EQ(doc.work.callouts.size(), 6u);
    EXPECT_TRUE(doc.work.callouts[5].picture.isNull());
}

}  // namespace
}  // namespace lupora::archive
