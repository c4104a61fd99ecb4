// --embed-work: the PNG that lupora-render saves carries the whole work, and --archive on that
// PNG renders what the work itself renders, byte for byte, while the PNG shows the final picture
// to any reader.
#include "CliFixtures.h"
#include "WindowSession.h"

#include "support/Pixels.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

struct EmbedRow {
    const char* name;
    QStringList styles;     // shapes and samplings added to the archive's pairs
    QStringList rendering;  // the rendering options, given to every run
    const char* output;     // rendered from the archive and from the PNG
};

void PrintTo(const EmbedRow& row, std::ostream* os) {
    *os << row.name;
}

class EmbedWork : public ::testing::TestWithParam<EmbedRow> {};

TEST_P(EmbedWork, TheArchiveInsideThePngRendersByteForByteAsTheWorkItself) {
    const EmbedRow& row = GetParam();
    const RenderFolder folder;
    writeWindowWork(folder);
    const QString output = QString::fromUtf8(row.output);

    // The work with its styles, kept in a PNG; the same work rendered as a plain PNG and as the
    // row's output.
    const QStringList work = QStringList{"--archive", "work.lup"} + row.styles;
    RenderRun run =
        folder.run(work + row.rendering + QStringList{"--embed-work", "--save", "carrier.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    run = folder.run(work + row.rendering + QStringList{"--save", "plain.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = folder.run(work + row.rendering + QStringList{"--save", "direct-" + output});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // From the PNG alone, with the same rendering.
    run = folder.run(QStringList{"--archive", "carrier.png"} + row.rendering +
                     QStringList{"--save", "back-" + output});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(fileBytes(folder.path("back-" + output)) ==
                fileBytes(folder.path("direct-" + output)));

    // Any reader shows the final picture: the plain PNG's pixels.
    const QImage shown(folder.path("carrier.png"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(
        firstDifference(shown.convertToFormat(QImage::Format_RGB32),
                        QImage(folder.path("plain.png")).convertToFormat(QImage::Format_RGB32)),
        QString());
    EXPECT_GT(
        fileBytes(folder.path("carrier.png")).size(),
        fileBytes(folder.path("plain.png")).size() + fileBytes(folder.path("work.lup")).size() / 2);
    EXPECT_EQ(folder.leftInTemp(), QStringList());

    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (!pngcheck.isEmpty()) {
        QProcess check;
        check.start(pngcheck, {folder.path("carrier.png")});
        ASSERT_TRUE(check.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(check.readAll());
        EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("OK: "))) << said.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmbedWork,
    ::testing::Values(EmbedRow{"the archive as it is, as PNG", {}, {}, "out.png"},
                      EmbedRow{"shapes and samplings added, smooth, as JPEG",
                               {"--shape", "0=rounded", "--shape", "1=rect:2.5", "--sampling",
                                "0=nearest"},
                               {"--smooth"},
                               "out.jpg"},
                      EmbedRow{"tangent connectors, as BMP",
                               {"--shape", "1=square"},
                               {"--connector", "tangents"},
                               "out.bmp"},
                      EmbedRow{"a PNG named by --format", {}, {"--format", "png"}, "out.picture"},
                      EmbedRow{"labels numbered, named and at the details, smooth, as PNG",
                               {"--labels", "numbers", "--label", "1=Voir ici", "--label-place",
                                "0=ne", "--label-at-detail"},
                               {"--smooth"},
                               "out.png"},
                      EmbedRow{"labels in letters, as an SVG",
                               {"--labels", "letters", "--shape", "0=square"},
                               {},
                               "out.svg"}),
    [](const ::testing::TestParamInfo<EmbedRow>& info) { return testName(info.param.name); });

// Labels given on the command line are kept by the export: the archive read back renders the
// same picture and exports the same archive, and the labels are drawn (the picture differs from
// the work without them). --labels none takes them away again, back to the archive's own bytes.
TEST(Labels, GoThroughAnExportAndBackUnchanged) {
    const RenderFolder folder;
    writeWindowWork(folder);
    RenderRun run =
        folder.run({"--archive", "work.lup", "--labels", "letters", "--label", "1=Détail",
                    "--label-at-detail", "--export", "labels.lup", "--save", "labels.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = folder.run({"--archive", "labels.lup", "--export", "again.lup", "--save", "again.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(entriesOf(folder.path("again.lup"), folder.path(".temp/again")) ==
                entriesOf(folder.path("labels.lup"), folder.path(".temp/labels")));
    EXPECT_TRUE(fileBytes(folder.path("again.png")) == fileBytes(folder.path("labels.png")));

    run = folder.run({"--archive", "work.lup", "--save", "plain.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NE(firstDifference(QImage(folder.path("plain.png")), QImage(folder.path("labels.png"))),
              QString());

    run = folder.run({"--archive", "labels.lup", "--labels", "none", "--export", "none.lup"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = folder.run({"--archive", "work.lup", "--export", "same.lup"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(entriesOf(folder.path("none.lup"), folder.path(".temp/none")) ==
                entriesOf(folder.path("same.lup"), folder.path(".temp/same")));
}

}  // namespace
}  // namespace lupora::testing
