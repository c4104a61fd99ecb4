/*
 * Feeds the import archives that are malicious, malformed or damaged, and checks the refusal, its
 * exact message and that nothing outside the scratch folder changed. Each HostileRow builds one
 * archive, mostly by adding to or altering the entries of a normal export, and returns the reason
 * expected; one parameterized test then runs the import and compares the folder tree before and
 * after. ExtractionLimits calls unzipFolder() directly, with limits small enough to reach cheaply.
 * The last test overwrites bytes at random and accepts either outcome, as long as the tree stays
 * as it was.
 */
#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "archive/Zip.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <string>

namespace lupora::archive {
namespace {

using ::lupora::testing::RowName;
using testing::ZipEntry;
namespace texts = platform::texts;

// The additions come after the normal entries, so in a clash of names the added entry is the later
// one, which is the one the messages name.
std::vector<ZipEntry> exportedPlus(std::vector<ZipEntry> more) {
    std::vector<ZipEntry> entries = testing::exportedEntries();
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// Swaps the data of one entry and keeps the order and the rest. A name that matches no entry
// leaves the export as it was.
std::vector<ZipEntry> exportedWith(const QString& name, const QByteArray& data) {
    std::vector<ZipEntry> entries = testing::exportedEntries();
    for (ZipEntry& entry : entries) {
        if (entry.name == name) {
            entry.data = data;
        }
    }
    return entries;
}

// A 54-byte BMP header claiming a picture far too large, and no pixels.
QByteArray hugeBmpHeader() {
    // The first 54 bytes are the 14-byte file header and the 40-byte info header; width is at
    // offset 18 and height at 22, both little endian. 100000 by 100000 is 10,000,000,000 pixels,
    // more than 32 bits can count.
    QByteArray bytes = testing::bmpBytes(testing::positionCoded(1, 1)).left(54);
    testing::putLe32(bytes, 18, 100000);
    testing::putLe32(bytes, 22, 100000);
    return bytes;
}

// A function rather than finished data, because the rows are built before the fixture's temporary
// folder exists and some need its path.
struct HostileRow {
    const char* name;
    // Writes the archive at `archive`; `root` is the folder that holds the scratch folder.
    // Returns the reason the import must give.
    std::function<QString(const QString& root, const QString& archive)> make;
};

void PrintTo(const HostileRow& row, std::ostream* os) {
    *os << row.name;
}

class HostileArchive : public ::testing::TestWithParam<HostileRow> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        place = platform::scratchPlace(root);
        QDir().mkpath(root + "/outside");
        // A file for an escaping entry to overwrite. The tree comparison sees paths and not
        // contents, so the test reads this one back.
        testing::writeBytes(root + "/outside/victim.txt", "victim");
    }

    QTemporaryDir temp;
    QString root;
    platform::ScratchPlace place;
};

TEST_P(HostileArchive, IsRefusedWithItsReasonAndNothingWrittenOutside) {
    const QString archive = root + "/hostile.lup";
    const QString reason = GetParam().make(root, archive);
    // Taken after the archive is made, so that the archive is in both lists.
    QStringList before = testing::treeBelow(root);

    const testing::ImportWithMessages import = testing::importWithMessages(archive, place);

    EXPECT_TRUE(import.result.failure);
    EXPECT_EQ(import.messages.last(),
              QString::fromUtf8("Erreur à l'import !") + QChar(13) + reason);
    EXPECT_EQ(testing::readBytes(root + "/outside/victim.txt"), "victim");
    // Only the scratch folder may have changed.
    QStringList after = testing::treeBelow(root);
    // The paths are relative to the root, so the prefix matches the scratch folder, everything
    // below it and any sibling whose name begins the same way.
    const auto scratch = [](const QString& path) {
        return path.startsWith(QLatin1String("export"));
    };
    before.removeIf(scratch);
    after.removeIf(scratch);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileArchive,
    ::testing::Values(
        HostileRow{"parent_name",
                   [](const QString&, const QString& archive) {
                       // From the scratch folder this path would land in the "outside" folder,
                       // beside the victim.
                       testing::writeZip(archive, exportedPlus({{"../outside/evil.txt", "evil"}}));
                       return texts::entryNameRefused("../outside/evil.txt");
                   }},
        HostileRow{"parent_name_with_backslashes",
                   [](const QString&, const QString& archive) {
                       // A backslash counts as a separator when the name is judged, while the
                       // message keeps the name as the archive has it.
                       testing::writeZip(archive, exportedPlus({{"..\\evil.txt", "evil"}}));
                       return texts::entryNameRefused("..\\evil.txt");
                   }},
        HostileRow{
            "parent_further_down",
            [](const QString&, const QString& archive) {
                // Starts in an ordinary folder: "images" goes one down, the first ".." comes back
                // to the scratch folder, the second leaves it. Looking at the start of the name
                // alone would miss it.
                testing::writeZip(archive, exportedPlus({{"images/../../evil.txt", "evil"}}));
                return texts::entryNameRefused("images/../../evil.txt");
            }},
        HostileRow{"absolute_name",
                   [](const QString& root, const QString& archive) {
                       // An absolute path inside the temporary folder, so that a file written
                       // there would show in the tree comparison.
                       const QString name = root + "/outside/absolute.txt";
                       testing::writeZip(archive, exportedPlus({{name, "evil"}}));
                       return texts::entryNameRefused(name);
                   }},
        HostileRow{"drive_name",
                   [](const QString&, const QString& archive) {
                       // Refused on every platform, also where "C:" could be part of an ordinary
                       // file name.
                       testing::writeZip(archive, exportedPlus({{"C:\\evil.txt", "evil"}}));
                       return texts::entryNameRefused("C:\\evil.txt");
                   }},
        HostileRow{
            "symbolic_link_then_a_file_through_it",
            [](const QString& root, const QString& archive) {
                // A link's data is the path it points to. If the link were created, the next entry
                // would be written through it and turn outside/victim.txt from "victim" into
                // "evil". The refusal must name the link, which comes first.
                ZipEntry link{"link", (root + "/outside").toUtf8()};
                link.symlink = true;
                link.deflate = false;
                testing::writeZip(archive, exportedPlus({link, {"link/victim.txt", "evil"}}));
                return texts::entryIsLink("link");
            }},
        HostileRow{"duplicate_name",
                   [](const QString&, const QString& archive) {
                       // Written one letter off, then renamed in the raw bytes, which changes the
                       // local header and the central directory together. The names have equal
                       // length, so no offset moves, and the checksum covers the data, not the
                       // name.
                       testing::writeZip(archive, exportedPlus({{"fond.bmq", "BMevil"}}));
                       QByteArray bytes = testing::readBytes(archive);
                       bytes.replace("fond.bmq", "fond.bmp");
                       testing::writeBytes(archive, bytes);
                       return texts::entryTwice("fond.bmp");
                   }},
        HostileRow{"duplicate_after_reading_backslashes",
                   [](const QString&, const QString& archive) {
                       // Read with slashes this is images/0.bmp, which the export already has.
                       testing::writeZip(archive, exportedPlus({{"images\\0.bmp", "BMevil"}}));
                       return texts::entryTwice("images\\0.bmp");
                   }},
        HostileRow{"crc_error",
                   [](const QString&, const QString& archive) {
                       std::vector<ZipEntry> entries = testing::exportedEntries();
                       // Stored, so that the text stands in the archive as it is and can be found
                       // below. The last entry has to be params.txt.
                       entries.back().deflate = false;
                       testing::writeZip(archive, entries);
                       QByteArray bytes = testing::readBytes(archive);
                       // One letter changes case while the recorded checksum stays that of
                       // "clBlue". Colour names are read without regard to case, so the checksum
                       // is what has to catch it.
                       bytes.replace("clBlue", "clBluE");
                       testing::writeBytes(archive, bytes);
                       return texts::entryCrcError("params.txt");
                   }},
        HostileRow{
            "larger_than_declared",
            [](const QString&, const QString& archive) {
                // 1 << 20 is 1,048,576 bytes, declared below as 1000 in both places that record
                // it: offset 22 of the local header and offset 24 of the central one. The two
                // agree, so the lie shows only when the data is unpacked.
                testing::writeZip(archive, exportedWith("fond.bmp", QByteArray(1 << 20, 'B')));
                QByteArray bytes = testing::readBytes(archive);
                testing::putLe32(bytes, testing::localHeader(bytes, "fond.bmp") + 22, 1000);
                testing::putLe32(bytes, testing::centralHeader(bytes, "fond.bmp") + 24, 1000);
                testing::writeBytes(archive, bytes);
                return texts::entryLargerThanDeclared("fond.bmp");
            }},
        HostileRow{"truncated_file",
                   [](const QString&, const QString& archive) {
                       testing::writeZip(archive, testing::exportedEntries());
                       const QByteArray bytes = testing::readBytes(archive);
                       // A ZIP is read from the record at its end, which the lost half contained.
                       testing::writeBytes(archive, bytes.left(bytes.size() / 2));
                       return texts::zipReadError();
                   }},
        HostileRow{"bytes_cut_from_the_middle",
                   [](const QString&, const QString& archive) {
                       testing::writeZip(archive, testing::exportedEntries());
                       QByteArray bytes = testing::readBytes(archive);
                       // The end record survives, but the offset it gives for the central
                       // directory is now 40 bytes too far, so no valid header is found there.
                       testing::writeBytes(archive, bytes.remove(bytes.size() / 3, 40));
                       return texts::zipCentralHeaderInvalid();
                   }},
        HostileRow{"plain_text_file",
                   [](const QString&, const QString& archive) {
                       testing::writeBytes(archive, "2/3/4|5/15/6\r\n");
                       return texts::zipReadError();
                   }},
        HostileRow{"empty_file",
                   [](const QString&, const QString& archive) {
                       // An empty file has its own message, unlike a short text file, which is
                       // reported as an unreadable ZIP.
                       testing::writeBytes(archive, QByteArray());
                       return texts::streamReadError();
                   }},
        HostileRow{"bmp_claiming_100000_by_100000",
                   [](const QString&, const QString& archive) {
                       // The size is judged from the header: the message is about the dimensions,
                       // not about the missing pixels.
                       testing::writeZip(archive, exportedWith("fond.bmp", hugeBmpHeader()));
                       return texts::pictureTooLarge(100000, 100000);
                   }},
        HostileRow{"pair_picture_claiming_100000_by_100000",
                   [](const QString&, const QString& archive) {
                       // A callout's own picture is held to the same limit as the background.
                       testing::writeZip(archive, exportedWith("images/0.bmp", hugeBmpHeader()));
                       return texts::pictureTooLarge(100000, 100000);
                   }},
        HostileRow{"picture_that_is_no_bmp",
                   [](const QString&, const QString& archive) {
                       // A BMP begins with the letters BM, whatever the file is called.
                       testing::writeZip(archive, exportedWith("images/0.bmp", "GIF89a"));
                       return texts::invalidBitmap();
                   }},
        HostileRow{"params_with_one_line",
                   [](const QString&, const QString& archive) {
                       // The colour is the second line, at index 1 counting from 0, and that is
                       // the index the message names.
                       testing::writeZip(archive, exportedWith("params.txt", "3\r\n"));
                       return texts::listIndexOutOfBounds(1);
                   }},
        HostileRow{"pen_width_that_is_no_integer",
                   [](const QString&, const QString& archive) {
                       // The space after the 3 is not trimmed away, and the message repeats it.
                       testing::writeZip(archive, exportedWith("params.txt", "3 \r\nclRed\r\n"));
                       return texts::notAnInteger("3 ");
                   }},
        HostileRow{"colour_that_is_no_colour",
                   [](const QString&, const QString& archive) {
                       // A word that is no colour name is then read as a number, which is why the
                       // message speaks of an integer.
                       testing::writeZip(archive, exportedWith("params.txt", "3\r\nrouge\r\n"));
                       return texts::notAnInteger("rouge");
                   }},
        HostileRow{"no_background",
                   [](const QString& root, const QString& archive) {
                       std::vector<ZipEntry> entries = testing::exportedEntries();
                       // The background is the first exported entry. Extraction succeeds without
                       // it and the import fails later, when it opens the file in the scratch
                       // folder.
                       entries.erase(entries.begin());
                       testing::writeZip(archive, entries);
                       return texts::cannotOpenFile(root + "/export/fond.bmp",
                                                    texts::systemError(ENOENT));
                   }},
        HostileRow{"file_where_a_folder_goes",
                   [](const QString& root, const QString& archive) {
                       // fond.bmp has already been written as a file, so using it as a folder
                       // fails with ENOTDIR when "x" is to be created.
                       testing::writeZip(archive, exportedPlus({{"fond.bmp/x", "x"}}));
                       return texts::cannotCreateFile(root + "/export/fond.bmp/x",
                                                      texts::systemError(ENOTDIR));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names that differ only in the case of A to Z name one file, as on Windows: refused like any
// other duplicate, the message naming the later entry as the archive writes it.
INSTANTIATE_TEST_SUITE_P(
    CaseRows, HostileArchive,
    ::testing::Values(
        HostileRow{"names_differing_only_in_case",
                   [](const QString&, const QString& archive) {
                       testing::writeZip(archive, exportedPlus({{"FOND.BMP", "BMevil"}}));
                       return texts::entryTwice("FOND.BMP");
                   }},
        HostileRow{"folders_differing_only_in_case",
                   [](const QString&, const QString& archive) {
                       // Folder names are compared in the same way as file names.
                       testing::writeZip(archive, exportedPlus({{"IMAGES/0.bmp", "BMevil"}}));
                       return texts::entryTwice("IMAGES/0.bmp");
                   }},
        HostileRow{"case_and_backslashes",
                   [](const QString&, const QString& archive) {
                       // Both foldings apply to one name: the separator and the letters A to Z.
                       testing::writeZip(archive, exportedPlus({{"Images\\0.BMP", "BMevil"}}));
                       return texts::entryTwice("Images\\0.BMP");
                   }},
        HostileRow{"accented_name_differing_in_ascii_case",
                   [](const QString&, const QString& archive) {
                       // The accented É is a capital in both names, as it is not folded itself.
                       // Folding A to Z turns both into "images/Écran.bmp", so the second is the
                       // duplicate.
                       testing::writeZip(archive, exportedPlus({{"images/Écran.bmp", "a"},
                                                                {"IMAGES/ÉCRAN.BMP", "b"}}));
                       return texts::entryTwice("IMAGES/ÉCRAN.BMP");
                   }},
        HostileRow{"file_where_a_folder_entry_in_capitals_was",
                   [](const QString&, const QString& archive) {
                       std::vector<ZipEntry> entries = testing::exportedEntries();
                       // Put first, so that the real cercles.txt is the later entry and the one
                       // named. The final slash does not make the folder a different name.
                       entries.insert(entries.begin(), {"CERCLES.TXT/", QByteArray()});
                       testing::writeZip(archive, entries);
                       return texts::entryTwice("cercles.txt");
                   }}),
    RowName());

// The limits on what an extraction may write, at sizes a test can afford.
class ExtractionLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        QDir().mkpath(temp.filePath("out"));
        // Three entries of 600, 600 and 1 bytes: 1201 bytes in all, the figure the limits below
        // are set around.
        testing::writeZip(temp.filePath("a.zip"),
                          {{"a", QByteArray(600, 'a')}, {"b", QByteArray(600, 'b')}, {"c", "c"}});
    }
    QTemporaryDir temp;
};

TEST_F(ExtractionLimits, StopsPastTheTotalSize) {
    try {
        // At most 1000 bytes and 10 entries: "a" fits with 600, "b" would bring the total to 1200.
        unzipFolder(temp.filePath("out"), temp.filePath("a.zip"), ExtractLimits{1000, 10});
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.text(), texts::archiveTooLarge(1000));
    }
}

TEST_F(ExtractionLimits, RefusesTooManyEntriesBeforeWritingAny) {
    try {
        // Three entries against a limit of two. The number is checked before extraction starts, so
        // the folder must stay empty, which the size limit does not promise.
        unzipFolder(temp.filePath("out"), temp.filePath("a.zip"), ExtractLimits{100000, 2});
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.text(), texts::tooManyEntries(2));
    }
    EXPECT_TRUE(testing::treeBelow(temp.filePath("out")).isEmpty());
}

TEST_F(ExtractionLimits, WithinTheLimitsWritesEveryFile) {
    // Both limits are inclusive: exactly 1201 bytes and 3 entries are allowed. The names of the
    // files written are returned.
    const QSet<QString> written =
        unzipFolder(temp.filePath("out"), temp.filePath("a.zip"), ExtractLimits{1201, 3});
    EXPECT_EQ(written, (QSet<QString>{"a", "b", "c"}));
    EXPECT_EQ(testing::readBytes(temp.filePath("out/b")), QByteArray(600, 'b'));
}

// Archives damaged at random either import or are refused with a message, and nothing appears
// outside the scratch folder.
TEST(DamagedArchive, ImportsOrIsRefusedWithoutHarm) {
    QTemporaryDir temp;
    const QString root = temp.path();
    const platform::ScratchPlace place = platform::scratchPlace(root);
    testing::writeZip(root + "/good.lup", testing::exportedEntries());
    const QByteArray good = testing::readBytes(root + "/good.lup");
    // A fixed seed gives the same damage on every run, so the round number printed on a failure is
    // enough to find the case again.
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        // One to three bytes are overwritten. A byte may get the value it already had, so some
        // rounds can leave the archive intact, and a successful import is a valid result.
        for (int i = 0, flips = 1 + static_cast<int>(random() % 3); i < flips; ++i) {
            bytes[static_cast<qsizetype>(random() % bytes.size())] = static_cast<char>(random());
        }
        // Every round uses the same archive name and scratch place, so each import also starts
        // with whatever the previous one left there.
        testing::writeBytes(root + "/damaged.lup", bytes);
        const testing::ImportWithMessages import =
            testing::importWithMessages(root + "/damaged.lup", place);
        if (import.result.failure) {
            EXPECT_TRUE(
                import.messages.last().startsWith(QString::fromUtf8("Erreur à l'import !\r")));
        }
        QStringList outside = testing::treeBelow(root);
        outside.removeIf(
            [](const QString& path) { return path.startsWith(QLatin1String("export")); });
        // Stops at the first round that leaves something behind, as the stray file would make all
        // later rounds fail too.
        ASSERT_EQ(outside, QStringList({"damaged.lup", "good.lup"})) << round;
    }
}

}  // namespace
}  // namespace lupora::archive
