/*
 * Checks how the import copes with very many or very bad lines in cercles.txt. PairLines packs a
 * given text into an otherwise normal archive, imports it and keeps the callouts and messages. Bad
 * lines do not stop an import: messages are shown one by one up to a limit of 20, and one more
 * message counts the lines left. Too many lines, or a text file that is too large, are refused
 * outright.
 */
#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "archive/TextFile.h"
#include "platform/ErrorTexts.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace lupora::archive {
namespace {

// With a colon, for a fault in one line while the import goes on; a failed import has an
// exclamation mark in its place.
const QString kPrefix = QString::fromUtf8("Erreur à l'import :\r");

// A bad line that gives one message, and one that gives two (its small circle, then the
// missing big circle).
const QByteArray kOneMessage = "x/1/1|1/1/1\r\n";
const QByteArray kTwoMessages = "abc\r\n";
const QByteArray kGood = "1/2/3|4/5/6\r\n";

// Imports an archive whose "cercles.txt" holds `lines` and that has no pair pictures, and
// keeps the messages the import gives, as the window shows them.
class PairLines {
  public:
    // Relies on the order of the exported entries: the text is at index 1 and the pair picture at
    // index 2. The members are replaced at each call, and the result is true when the import did
    // not fail.
    bool import(const QByteArray& lines) {
        std::vector<testing::ZipEntry> entries = testing::exportedEntries();
        entries[1].data = lines;
        entries.erase(entries.begin() + 2);
        testing::writeZip(temp.filePath("lines.lup"), entries);
        testing::ImportWithMessages import = testing::importWithMessages(
            temp.filePath("lines.lup"), platform::scratchPlace(temp.path()));
        messages = import.messages;
        pairs = import.result.work.callouts;
        return !import.result.failure;
    }

    QTemporaryDir temp;
    std::vector<document::Callout> pairs;
    QStringList messages;
};

struct MessagesRow {
    const char* name;
    QByteArray lines;
    qsizetype pairs;
    // Counts messages, not lines: one bad line can use up two of them.
    int shownOneByOne;  // messages about single lines
    QString last;       // the message that tells the rest, empty when there is none
};

void PrintTo(const MessagesRow& row, std::ostream* os) {
    *os << row.name;
}

class BadPairLineMessages : public ::testing::TestWithParam<MessagesRow> {};

TEST_P(BadPairLineMessages, AreShownOneByOneUpToTheLimitThenCountedInOneMessage) {
    const MessagesRow& row = GetParam();
    PairLines archive;
    ASSERT_TRUE(archive.import(row.lines));
    const QStringList& messages = archive.messages;

    // A bad line still gives a callout, so the callouts after it keep their positions.
    EXPECT_EQ(static_cast<qsizetype>(archive.pairs.size()), row.pairs) << "every line adds a pair";
    QStringList expected;
    for (int i = 0; i < row.shownOneByOne; ++i) {
        // The wording of these messages is taken as it comes and just their heading is checked;
        // the comparison below then fixes their number and order. value() gives an empty string
        // past the end, so a missing message fails the check instead of crashing.
        expected << messages.value(i);
        EXPECT_TRUE(messages.value(i).startsWith(kPrefix)) << i;
    }
    if (!row.last.isEmpty()) {
        expected << kPrefix + row.last;
    }
    expected << QString::fromUtf8("Importé !");
    EXPECT_EQ(messages, expected);
}

// The limit counts messages, the closing message counts lines with none shown. In the fourth row
// 19 lines give 19 messages and "abc" gives the twentieth; its second message is dropped, but the
// line was already reported, so 2 remain. In the last row each line gives two messages, so 10
// lines fill the limit and 100,000 - 10 = 99,990 remain.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadPairLineMessages,
    ::testing::Values(
        MessagesRow{"twenty_bad_lines_each_shown", kOneMessage.repeated(20), 20, 20, {}},
        MessagesRow{"the_twenty_first_is_told_in_one_more_message", kOneMessage.repeated(21), 21,
                    20, QString::fromUtf8("… et 1 autre ligne incorrecte dans \"cercles.txt\".")},
        MessagesRow{"good_lines_between_are_not_counted", (kOneMessage + kGood).repeated(25), 50,
                    20,
                    QString::fromUtf8("… et 5 autres lignes incorrectes dans \"cercles.txt\".")},
        MessagesRow{"a_line_with_its_first_message_at_the_limit_is_not_counted_again",
                    kOneMessage.repeated(19) + kTwoMessages + kOneMessage.repeated(2), 22, 20,
                    QString::fromUtf8("… et 2 autres lignes incorrectes dans \"cercles.txt\".")},
        MessagesRow{
            "a_hundred_thousand_bad_lines_do_not_hold_the_user", kTwoMessages.repeated(100'000),
            100'000, 20,
            QString::fromUtf8("… et 99990 autres lignes incorrectes dans \"cercles.txt\".")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairLineLimits, AHundredThousandLinesAllComeIn) {
    QByteArray lines;
    for (int i = 0; i < 100'000; ++i) {
        // The numbers follow the line index, so the last line reads "99999/-99999/7|1/2/99999".
        // Checking that line shows that none was lost or moved and that negative coordinates are
        // kept.
        lines += QByteArray::number(i) + "/-" + QByteArray::number(i) + "/7|1/2/" +
                 QByteArray::number(i) + "\r\n";
    }
    PairLines archive;
    ASSERT_TRUE(archive.import(lines));
    ASSERT_EQ(archive.pairs.size(), 100'000u);
    EXPECT_EQ(archive.pairs.back().detail, (document::Circle{99'999, {-99'999, 7}}));
    EXPECT_EQ(archive.pairs.back().lens, (document::Circle{1, {2, 99'999}}));
    EXPECT_EQ(archive.messages, QStringList{QString::fromUtf8("Importé !")});
}

TEST(PairLineLimits, MoreThanTheMostLinesIsRefused) {
    PairLines archive;
    // Blank lines, one more than allowed: the refusal is about their number. The failure must be
    // the one message, with none about single lines before it.
    ASSERT_FALSE(archive.import(QByteArray("\r\n").repeated(kMaxPairLines + 1)));
    EXPECT_EQ(archive.messages, QStringList{QString::fromUtf8("Erreur à l'import !\r") +
                                            platform::texts::tooManyPairLines(kMaxPairLines)});
}

TEST(TextFileLimit, AFileAboveTheLimitIsRefusedWithoutBeingRead) {
    QTemporaryDir temp;
    const QString path = temp.filePath("cercles.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte above the limit, and a length is all the file needs, since the size has to be
    // checked before any reading.
    ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1));  // sparse: nothing is really written
    file.close();
    try {
        readTextLines(path);
        FAIL() << "read";
    } catch (const platform::Failure& failure) {
        // The message gives the path with the platform's own separators, so the expected text
        // converts it as well.
        EXPECT_EQ(failure.text(),
                  platform::texts::fileTooLarge(QDir::toNativeSeparators(path), kMaxTextFileBytes));
    }
}

}  // namespace
}  // namespace lupora::archive
