// Archives made where file names ignore case: "FOND.BMP" is the background there, and
// "Images/0.BMP" the first pair's picture.
#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "archive/Zip.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace lupora::archive {
namespace {

using lupora::testing::firstDifference;
using lupora::testing::positionCoded;
using lupora::testing::RowName;
using lupora::testing::ZipEntry;
namespace texts = platform::texts;

// Builds archives whose entry names vary in letter case, then extracts or imports them and
// compares the names on disk, the bytes and the resulting work. Names are folded to lower case for
// A to Z only, and two files that fold to the same name make the extraction fail before it writes
// anything. Each test writes its archive in the fixture's temporary folder; SetUp also prepares
// the scratch place that the imports extract into.
class EntryCase : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here also keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(temp.isValid());
        place = platform::scratchPlace(temp.path());
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    QTemporaryDir temp;
    platform::ScratchPlace place;
};

// The names an archive gives its entries. Three pair lines: the first and the third have a
// picture, the second has none.
struct CaseRow {
    const char* name;
    const char* background;
    const char* pairLines;
    const char* parameters;
    const char* firstPicture;
    const char* thirdPicture;
    // Empty by default, so that rows without folder entries can leave it out.
    std::vector<const char*> folders = {};  // folder entries, written before the files
};

void PrintTo(const CaseRow& row, std::ostream* os) {
    *os << row.name;
}

// Adds the rows through WithParamInterface because EntryCase already derives from the GoogleTest
// base class; TestWithParam would bring that base in a second time.
class CaseOfNames : public EntryCase, public ::testing::WithParamInterface<CaseRow> {};

TEST_P(CaseOfNames, ImportsEverythingAndExtractsInLowerCase) {
    const CaseRow& row = GetParam();
    std::vector<ZipEntry> entries;
    for (const char* folder : row.folders) {
        entries.push_back({QString::fromUtf8(folder), QByteArray()});
    }
    entries.push_back(
        {QString::fromUtf8(row.background), testing::bmpBytes(positionCoded(20, 10))});
    // A picture belongs to the line whose position, counted from zero, is its file name: 0.bmp to
    // the first, 2.bmp to the third. No 1.bmp is written, so the second pair must come back with a
    // null picture.
    entries.push_back(
        {QString::fromUtf8(row.pairLines), "2/3/4|5/15/6\r\n1/1/1|2/2/2\r\n3/3/3|4/4/4\r\n"});
    // The three pictures differ in size, 20 by 10, 4 by 4 and 6 by 6, so one that lands in the
    // wrong place cannot pass.
    entries.push_back(
        {QString::fromUtf8(row.firstPicture), testing::bmpBytes(positionCoded(4, 4))});
    entries.push_back(
        {QString::fromUtf8(row.thirdPicture), testing::bmpBytes(positionCoded(6, 6))});
    entries.push_back({QString::fromUtf8(row.parameters), "3\r\nclBlue\r\n"});
    testing::writeZip(path("travail.lup"), entries);

    const testing::ImportWithMessages import =
        testing::importWithMessages(path("travail.lup"), place);

    ASSERT_FALSE(import.result.failure) << import.messages.join(QLatin1Char('\n')).toStdString();
    // The success message has to be the only one, so a complaint about any entry fails the row
    // even if the work looks right.
    EXPECT_EQ(import.messages, QStringList{QString::fromUtf8("Importé !")});
    const document::Work& state = import.result.work;
    EXPECT_EQ(firstDifference(state.background, positionCoded(20, 10)), QString());
    // Has to stop the test on a wrong count, since the lines below index up to 2.
    ASSERT_EQ(state.callouts.size(), 3u);
    EXPECT_EQ(state.callouts[2].detail, (document::Circle{3, {3, 3}}));
    EXPECT_EQ(firstDifference(state.callouts[0].picture, positionCoded(4, 4)), QString());
    EXPECT_TRUE(state.callouts[1].picture.isNull());
    EXPECT_EQ(firstDifference(state.callouts[2].picture, positionCoded(6, 6)), QString());
    EXPECT_EQ(state.outline.penWidth, 3);
    EXPECT_EQ(state.outline.colour, platform::rgbToColour(0, 0, 255));
    // The same tree is expected for every row, compared with exact case. "Images\0.BMP" thus has
    // its separator turned and its letters lowered, giving images/0.bmp.
    EXPECT_EQ(testing::treeBelow(place.folder),
              QStringList({"cercles.txt", "fond.bmp", "images", "images/0.bmp", "images/2.bmp",
                           "params.txt"}));
}

// In the last row three folder entries fold to the same "images" and the import still succeeds: a
// repeated folder is accepted, unlike a repeated file.
INSTANTIATE_TEST_SUITE_P(
    Rows, CaseOfNames,
    ::testing::Values(CaseRow{"lower_case_as_exported", "fond.bmp", "cercles.txt", "params.txt",
                              "images/0.bmp", "images/2.bmp"},
                      CaseRow{"all_capitals", "FOND.BMP", "CERCLES.TXT", "PARAMS.TXT",
                              "IMAGES/0.BMP", "IMAGES/2.BMP"},
                      CaseRow{"capital_initials", "Fond.bmp", "Cercles.txt", "Params.txt",
                              "Images/0.bmp", "Images/2.bmp"},
                      CaseRow{"capital_extensions", "fond.BMP", "cercles.TXT", "params.TXT",
                              "images/0.BMP", "images/2.Bmp"},
                      CaseRow{"case_changing_inside_names", "fOnD.bMp", "cErClEs.TxT", "pArAmS.tXt",
                              "iMaGeS/0.BmP", "ImAgEs/2.bMp"},
                      CaseRow{"windows_separators", "FOND.BMP", "Cercles.txt", "params.txt",
                              "Images\\0.BMP", "IMAGES\\2.bmp"},
                      CaseRow{"folder_entries_in_three_cases",
                              "fond.bmp",
                              "cercles.txt",
                              "params.txt",
                              "Images/0.bmp",
                              "images/2.BMP",
                              {"IMAGES/", "Images\\", "images/"}}),
    RowName());

// Only A to Z are folded: other letters keep their case, so names that differ in them are
// different entries, none of them a pair's picture.
TEST_F(EntryCase, LettersBeyondAsciiKeepTheirCase) {
    std::vector<ZipEntry> entries = testing::exportedEntries();
    // Folding by Unicode rules would make the first two names clash, and the third clash with the
    // fourth. The last name mixes both kinds of letter: "IMAGES/Ä.TXT" has to become
    // "images/Ä.txt", with only its ASCII letters lowered.
    const std::vector<ZipEntry> more = {
        {QString::fromUtf8("images/É.bmp"), "capital"},
        {QString::fromUtf8("images/é.bmp"), "small"},
        {QString::fromUtf8("images/\u212A.bmp"), "kelvin"},  // Unicode folds it to "k"
        {QStringLiteral("images/k.bmp"), "k"},
        {QString::fromUtf8("IMAGES/Ä.TXT"), "mixed"},
    };
    entries.insert(entries.end(), more.begin(), more.end());
    testing::writeZip(path("travail.lup"), entries);
    QDir().mkpath(path("out"));

    // The returned set holds the names as written, relative to the target folder and already
    // folded.
    const QSet<QString> written =
        unzipFolder(path("out"), path("travail.lup"), ExtractLimits{1 << 20, 20});

    // Keeps the order of the entries added above, because the loop below matches the two lists by
    // index.
    const QStringList names = {"images/É.bmp", "images/é.bmp", "images/\u212A.bmp", "images/k.bmp",
                               "images/Ä.txt"};
    QSet<QString> expected = {"fond.bmp", "cercles.txt", "images/0.bmp", "params.txt"};
    for (const QString& name : names) {
        expected.insert(name);
    }
    EXPECT_EQ(written, expected);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each entry has its own content, so two names that ended up in one file would be noticed
        // here even if both were reported as written.
        EXPECT_EQ(testing::readBytes(path("out/" + names[i])), more[i].data)
            << names[i].toStdString();
    }

    // The added entries must not disturb an import either: none is named after a pair's position,
    // so the single pair keeps the 4 by 4 picture from 0.bmp.
    const testing::ImportWithMessages import =
        testing::importWithMessages(path("travail.lup"), place);
    ASSERT_FALSE(import.result.failure) << import.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(import.result.work.callouts.size(), 1u);
    EXPECT_EQ(firstDifference(import.result.work.callouts[0].picture, positionCoded(4, 4)),
              QString());
}

// Names that clash once folded are found while the entries are checked, before anything is
// extracted: the folder stays empty even though the clash comes last.
TEST_F(EntryCase, ClashRefusedBeforeAnyFileIsWritten) {
    std::vector<ZipEntry> entries = testing::exportedEntries();
    // Folds to "params.txt", a name the exported entries already hold.
    entries.push_back({QStringLiteral("PARAMS.TXT"), "7\r\nclRed\r\n"});
    testing::writeZip(path("travail.lup"), entries);
    QDir().mkpath(path("out"));

    try {
        unzipFolder(path("out"), path("travail.lup"), ExtractLimits{1 << 20, 20});
        // Reached only when the extraction returns normally, which would mean that the clash went
        // unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& failure) {
        // The message gives the second entry's name as the archive spells it, in capitals, not in
        // its folded form.
        EXPECT_EQ(failure.text(), texts::entryTwice("PARAMS.TXT"));
    }
    EXPECT_TRUE(testing::treeBelow(path("out")).isEmpty());
}

}  // namespace
}  // namespace lupora::archive
