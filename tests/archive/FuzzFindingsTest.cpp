/*
 * Replays stored fuzz inputs as ordinary parameterized tests. findings() lists the files in the
 * folder of each target named in roads(), and the one test looks up the function for that target
 * and hands it the path. Each function accepts two outcomes, a result that keeps the program's
 * rules or a refusal with a text, and several also check that a refusal changed nothing. A crash
 * or an exception of another type fails the test.
 */
#include "ArchiveFixtures.h"

#include "archive/CalloutStyles.h"
#include "archive/CircleText.h"
#include "archive/EditableArchive.h"
#include "archive/TextFile.h"
#include "pictures/ExifJpegRotate.h"
#include "pictures/PictureError.h"
#include "platform/Bmp.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>

// Inputs kept from fuzzing, in tests/data/fuzz/<target>/: each once crashed, hung, leaked or was
// misread. Each goes through the program's own road for its kind of file, and must now be read,
// or refused with a message, with nothing changed that a refusal must leave alone.

namespace lupora::archive {
namespace {

void importArchive(const QString& file) {
    QTemporaryDir temp;
    const testing::ImportWithMessages import =
        testing::importWithMessages(file, platform::scratchPlace(temp.path()));
    if (!import.result.failure) {
        EXPECT_EQ(import.messages.last(), QString::fromUtf8("Importé !"));
        // A callout read shows its magnified detail or a whole picture of its own, in the
        // format every picture read from a BMP has.
        for (const document::Callout& pair : import.result.work.callouts) {
            EXPECT_TRUE(!pair.hasOwnPicture() || pair.picture.format() == QImage::Format_RGB32);
        }
    } else {
        // A failure message is the fixed heading, a carriage return, then the reason. Not ending
        // with the return means that a reason follows it.
        EXPECT_TRUE(import.messages.last().startsWith(QString::fromUtf8("Erreur à l'import !\r")));
        EXPECT_FALSE(import.messages.last().endsWith(QChar(13))) << "a failure says why";
    }
    // The archive itself lies elsewhere, so after the import this folder may hold the scratch
    // folder "export" and nothing more.
    const QStringList beside = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(beside, QStringList{QStringLiteral("export")});
}

void readPairLines(const QString& file) {
    for (const QString& line : textLines(testing::readBytes(file))) {
        QStringList faults;
        document::Callout pair;
        readCalloutText(line, pair, faults);
        // A line describes two circles and gives at most one fault for each.
        EXPECT_LE(faults.size(), 2);
    }
}

void readParams(const QString& file) {
    QTemporaryDir scratch;
    // The two other files are made empty so that params.txt is the one part that varies from
    // finding to finding.
    testing::writeBytes(scratch.filePath("fond.bmp"), {});
    testing::writeBytes(scratch.filePath("cercles.txt"), {});
    testing::writeBytes(scratch.filePath("params.txt"), testing::readBytes(file));
    std::vector<PairLineFault> faults;
    try {
        const document::Work state =
            readScratch(scratch.path(), {"fond.bmp", "cercles.txt", "params.txt"}, faults);
        // Whatever number the file held, a work that is accepted must have a pen width within the
        // document's limits.
        EXPECT_GE(state.outline.penWidth, document::kMinPenWidth);
        EXPECT_LE(state.outline.penWidth, document::kMaxPenWidth);
    } catch (const platform::Failure& failure) {
        EXPECT_FALSE(failure.text().isEmpty());
    }
}

void readCalloutStyles(const QString& file) {
    const qsizetype lines = textLines(testing::readBytes(file)).size();
    // One callout fewer than the file has lines: 4 lines meet 3 callouts. Without the lower bound
    // of 0, an empty list of lines would give -1, which the cast turns into an enormous size.
    const std::vector<document::Callout> before(
        static_cast<std::size_t>(std::max<qsizetype>(lines - 1, 0)));
    std::vector<document::Callout> callouts = before;
    if (const std::optional<QString> fault = readCalloutStylesFile(file, callouts)) {
        EXPECT_FALSE(fault->isEmpty());
        // The styles are all taken or all refused: a fault found late in the file must not leave
        // the earlier callouts changed.
        EXPECT_EQ(callouts, before);
    }
    // Checked after a refusal too, where the callouts still have the aspect they started with.
    for (const document::Callout& callout : callouts) {
        EXPECT_GE(callout.aspect, document::kMinAspect);
        EXPECT_LE(callout.aspect, document::kMaxAspect);
    }
}

void readBmp(const QString& file) {
    try {
        const QImage picture = platform::readBmpFile(file);
        // A null picture without an exception is an accepted answer here; any other must be in the
        // one format the rest of the program expects.
        EXPECT_TRUE(picture.isNull() || picture.format() == QImage::Format_RGB32);
    } catch (const platform::Failure& failure) {
        EXPECT_FALSE(failure.text().isEmpty());
    }
}

void openPicture(const QString& file) {
    // A small known picture fills the output beforehand, so a refusal that had already written to
    // it would show as a difference.
    QImage upright = testing::positionCoded(3, 2);
    try {
        pictures::readUpright(file, upright);
        EXPECT_EQ(upright.format(), QImage::Format_RGB32);
    } catch (const pictures::PictureError& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        EXPECT_EQ(testing::firstDifference(upright, testing::positionCoded(3, 2)), QString());
    }
}

// The road of each fuzz target's inputs, by the target's name.
const std::map<QString, std::function<void(const QString&)>>& roads() {
    // Both the search for files and the test use this map, so a new target needs its entry here
    // and a folder of the same name under tests/data/fuzz.
    static const std::map<QString, std::function<void(const QString&)>> roads{
        {QStringLiteral("archive"), importArchive},
        {QStringLiteral("circle_text"), readPairLines},
        {QStringLiteral("params"), readParams},
        {QStringLiteral("callout_styles"), readCalloutStyles},
        {QStringLiteral("bmp"), readBmp},
        {QStringLiteral("picture"), openPicture}};
    return roads;
}

struct Finding {
    QString target;
    QString path;
};

std::vector<Finding> findings() {
    // Found from the path of this source file, so the source tree must be there when the tests
    // run. A target without a folder simply lists no files.
    const QDir data(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../data/fuzz"));
    std::vector<Finding> all;
    for (const auto& [target, road] : roads()) {
        const QDir dir(data.filePath(target));
        // Sorted by name, which keeps the order of the tests the same from run to run.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            all.push_back({target, dir.filePath(name)});
        }
    }
    return all;
}

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, IsReadOrRefusedWithAMessage) {
    roads().at(GetParam().target)(GetParam().path);
}

// Googletest wants unique names made of letters, digits and underscores. The target comes first,
// so equal file names in two folders stay apart, but within one folder "a-b.bmp" and "a_b.bmp"
// would both become "bmp_a_b".
INSTANTIATE_TEST_SUITE_P(Files, FuzzFinding, ::testing::ValuesIn(findings()), [](const auto& info) {
    std::string name =
        (info.param.target + QLatin1Char('_') + QFileInfo(info.param.path).completeBaseName())
            .toStdString();
    for (char& c : name) {
        // The cast matters for bytes above 127, such as those of accented letters: std::isalnum is
        // undefined for a negative char.
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});
// With no stored inputs the suite has no tests, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzFinding);

}  // namespace
}  // namespace lupora::archive
