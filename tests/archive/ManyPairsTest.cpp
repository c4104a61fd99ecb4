#include "ArchiveFixtures.h"

#include "archive/EditableArchive.h"
#include "platform/Colour.h"
#include "platform/ErrorTexts.h"

#include "support/Pixels.h"
#include "support/ResourceLimits.h"
#include "support/Works.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace lupora::archive {
namespace {

using testing::FileSizeLimit;
using testing::OpenFileLimit;

// The scratch folder holds a file per pair, and an import takes up to kMaxPairLines pairs: far
// more files than a process may have open at once (1,024 by default on Linux).

const platform::Colour kColour = platform::rgbToColour(0, 0, 255);

// `count` pairs, all different, every tenth with a 4 x 4 picture of its own whose first pixel
// tells its pair, so that a picture given to the wrong pair shows.
document::Document manyPairs(int count) {
    document::Document doc;
    doc.replaceBackground(testing::positionCoded(64, 48));
    doc.work.callouts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        document::Callout pair{
            {i % 97 + 1, {i % 640, i / 640 - 20}}, {i % 301 + 10, {-(i % 53), i % 1009}}, {}};
        if (i % 10 == 0) {
            QImage picture = testing::positionCoded(4, 4);
            picture.setPixel(0, 0, qRgb(i & 0xFF, (i >> 8) & 0xFF, 100 + (i >> 16)));
            pair.picture = picture;
        }
        doc.work.callouts.push_back(std::move(pair));
    }
    return doc;
}

class ManyPairs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        place = platform::scratchPlace(temp.path());
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // Both halves of an export, then the import of the archive they wrote: the work that came
    // back, or "" and the messages in `failure`.
    void exportThenImport(const document::Document& doc, document::Document& back,
                          document::Outline& settings, QString& failure) {
        try {
            exportEditable(testing::withOutline(doc, {4, kColour}), place);
            platform::copyFileAtomically(place.firstCopy, path("travail.lup"));
        } catch (const platform::Failure& error) {
            failure = QStringLiteral("export: ") + error.text();
            return;
        }
        testing::ImportWithMessages import =
            testing::importWithMessages(path("travail.lup"), place);
        if (import.result.failure || !import.result.faults.empty()) {
            failure = QStringLiteral("import: ") + import.messages.join(QLatin1Char('\n'));
            return;
        }
        settings = import.result.work.outline;
        back.replaceWork(std::move(import.result.work));
    }

    QTemporaryDir temp;
    platform::ScratchPlace place;
};

// Every file of the scratch folder was kept open while it was compressed: from about 1,020 pairs
// on, the export failed with "Too many open files" on images/925.bmp or so.
TEST_F(ManyPairs, TooManyOpenFilesNoLongerStopsTheExportOf1100Pairs) {
    const document::Document original = manyPairs(1100);
    document::Document back;
    document::Outline settings;
    QString failure;
    {
        const OpenFileLimit limit(1024);
        exportThenImport(original, back, settings, failure);
    }
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(testing::documentDifference(back, original), QString());
}

// The most pairs a real work is likely to have, and then some: a tenth of the maximum the import
// takes, with 10,000 pictures, under a quarter of the usual limit.
TEST_F(ManyPairs, AHundredThousandPairsComeBackWithAFewFilesOpenAtATime) {
    const document::Document original = manyPairs(100'000);
    document::Document back;
    document::Outline settings;
    QString failure;
    {
        const OpenFileLimit limit(256);
        exportThenImport(original, back, settings, failure);
    }
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(settings.penWidth, 4);
    EXPECT_EQ(settings.colour, kColour);
    ASSERT_EQ(back.work.callouts.size(), 100'000u);
    EXPECT_EQ(testing::documentDifference(back, original), QString());
    EXPECT_EQ(back.work.callouts[99'990].picture.pixel(0, 0),
              qRgb(99'990 & 0xFF, (99'990 >> 8) & 0xFF, 101));
    EXPECT_TRUE(back.work.callouts[99'999].picture.isNull());
}

// The first copy is written straight to its place: one cut short by a full disk must not stay
// there to be taken for an archive, and the copy under the user's name is not made.
TEST_F(ManyPairs, AFirstCopyCutShortFailsAndLeavesNoArchive) {
    const document::Document original = manyPairs(3000);
    testing::writeBytes(path("travail.lup"), "ancien");
    try {
        // The scratch folder's files are each far below the limit; the archive of 3,000 entries
        // is not.
        const FileSizeLimit limit(96 << 10);
        exportEditable(testing::withOutline(original, {4, kColour}), place);
        platform::copyFileAtomically(place.firstCopy, path("travail.lup"));
        FAIL() << "exported past the file size limit";
    } catch (const platform::Failure& error) {
        EXPECT_TRUE(error.text().startsWith(QString::fromUtf8("Impossible de créer le fichier")))
            << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QFileInfo(place.firstCopy).fileName()))
            << error.text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(place.firstCopy));
    EXPECT_EQ(testing::readBytes(path("travail.lup")), "ancien");

    // And with room again, the same folder's export goes through.
    document::Document back;
    document::Outline settings;
    QString failure;
    exportThenImport(original, back, settings, failure);
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(testing::documentDifference(back, original), QString());
}

}  // namespace
}  // namespace lupora::archive
