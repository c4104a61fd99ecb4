#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTexts.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

namespace lupora::archive {
namespace {

const QString kPrefix = QString::fromUtf8("Erreur à l'import :\r");

// A bad line that gives one message, and one that gives two (its small circle, then the
// missing big circle).
const QByteArray kOneMessage = "x/1/1|1/1/1\r\n";
const QByteArray kTwoMessages = "abc\r\n";
const QByteArray kGood = "1/2/3|4/5/6\r\n";

struct MessagesRow {
    const char* name;
    QByteArray lines;
    qsizetype pairs;
    int shownOneByOne;  // messages about single lines
    QString last;       // the message that tells the rest, empty when there is none
};

class BadPairLineMessages : public ::testing::TestWithParam<MessagesRow> {};

TEST_P(BadPairLineMessages, AreShownOneByOneUpToTheLimitThenCountedInOneMessage) {
    const MessagesRow& row = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    std::vector<testing::ZipEntry> entries = testing::exportedEntries();
    entries[1].data = row.lines;
    entries.erase(entries.begin() + 2);  // no pictures for the pairs
    testing::writeZip(temp.filePath("lines.lup"), entries);

    document::Document doc;
    testing::ScriptedDialogs dialogs;
    dialogs.queueFile(temp.filePath("lines.lup"));
    platform::FileDialog open;
    ASSERT_TRUE(importEditable(doc, dialogs, open, platform::scratchPlace(temp.path()), {}));

    EXPECT_EQ(static_cast<qsizetype>(doc.cercles.size()), row.pairs) << "every line adds a pair";
    QStringList expected;
    for (int i = 0; i < row.shownOneByOne; ++i) {
        expected << dialogs.messages.value(i);
        EXPECT_TRUE(dialogs.messages.value(i).startsWith(kPrefix)) << i;
    }
    if (!row.last.isEmpty()) {
        expected << kPrefix + row.last;
    }
    expected << QString::fromUtf8("Importé !");
    EXPECT_EQ(dialogs.messages, expected);
}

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

}  // namespace
}  // namespace lupora::archive
