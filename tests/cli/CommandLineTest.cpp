// What lupora-render says and leaves behind besides its outputs: help, version, warnings, the
// window program's files, and archives that go round through it.
#include "CliFixtures.h"

#include "archive/CalloutStyles.h"
#include "archive/EditableArchive.h"
#include "platform/Files.h"

#include "support/Pixels.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

struct SaysRow {
    const char* name;
    QStringList arguments;
    const char* first;  // the beginning of standard output
};

void PrintTo(const SaysRow& row, std::ostream* os) {
    *os << row.name;
}

class Says : public ::testing::TestWithParam<SaysRow> {};

TEST_P(Says, OnStandardOutputAndSucceeds) {
    const RenderFolder folder;
    const RenderRun run = folder.run(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(GetParam().first))) << run.out.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(folder.names(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Says,
    ::testing::Values(
        SaysRow{"help", {"--help"}, "Usage : lupora-render (--archive FICHIER | --photo FICHIER)"},
        SaysRow{"version", {"--version"}, "lupora-render " LUPORA_VERSION "\n"},
        SaysRow{"help over a wrong line", {"--pen", "0", "--zoom", "--help"}, "Usage : "},
        SaysRow{"version with work to do",
                {"--photo", "photo.jpg", "--save", "o.png", "--version"},
                "lupora-render "}),
    [](const ::testing::TestParamInfo<SaysRow>& info) { return testName(info.param.name); });

TEST(Help, NamesEveryOption) {
    const RenderFolder folder;
    const QString help = folder.run({"--help"}).out;
    for (const char* option :
         {"--archive",   "--photo",       "--pair ",         "--pair-image", "--pen",
          "--color",     "--save",        "--export",        "--help",       "--version",
          "--format",    "--quality",     "--smooth",        "--connector",  "--strip-metadata",
          "--strip-gps", "--strict",      "--shape",         "--sampling",   "--pair-color",
          "--pair-pen",  "--dash",        "--halo",          "--shadow",     "--spotlight",
          "--preset",    "--preset-file", "--spotlight-blur"}) {
        EXPECT_TRUE(help.contains(option)) << option;
    }
}

// The window shows a box for each bad pair line of an archive and goes on; so does the command
// line, with a warning each, and the pair still counts.
TEST(BadPairLines, AreWarningsAndTheWorkGoesOn) {
    const RenderFolder folder;
    writeZip(folder.path("lines.lup"), {{"fond.bmp", bmpBytes(positionCoded(40, 30))},
                                        {"cercles.txt", "3/10/10|8/30/20\r\n5/20\r\n\r\n"},
                                        {"params.txt", "2\r\nclBlue\r\n"}});

    const RenderRun run =
        folder.run({"--archive", "lines.lup", "--pair-image", "2=nothing.jpg", "--save", "o.png"});
    // The third line still made pair 2, which the file that is missing then fails on.
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    // "5/20" lacks its third field, then its big circle; the empty line lacks everything.
    const QString box = QString::fromUtf8(
        "lupora-render: avertissement : Erreur à l'import : Index de liste "
        "hors limites (%1)");
    EXPECT_EQ(lines, QStringList({box.arg(2), box.arg(1), box.arg(0),
                                  QString::fromUtf8("lupora-render: Le fichier « nothing.jpg » "
                                                    "est introuvable.")}));

    const RenderRun saved = folder.run({"--archive", "lines.lup", "--save", "o.png"});
    EXPECT_EQ(saved.exitCode, 0);
    EXPECT_EQ(saved.err.count("lupora-render: avertissement : "), 3);
    EXPECT_FALSE(QImage(folder.path("o.png")).isNull());

    // --quiet keeps the warnings to itself; --verbose tells each step besides.
    const RenderRun quiet = folder.run({"--archive", "lines.lup", "--save", "q.png", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, QString());
    const RenderRun verbose =
        folder.run({"--archive", "lines.lup", "--save", "v.png", "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_EQ(verbose.err.split('\n', Qt::SkipEmptyParts),
              QStringList({box.arg(2), box.arg(1), box.arg(0),
                           QString::fromUtf8("lupora-render: archive importée : « lines.lup », 3 "
                                             "paire(s)"),
                           QString::fromUtf8("lupora-render: image enregistrée : « v.png »")}));
}

// A damaged photo is rendered with what could be read of it, and said to be so on standard
// error as the window says it in a box; a whole one passes --strict without a word.
TEST(DamagedPhoto, IsAWarningAndTheWorkGoesOn) {
    const RenderFolder folder;
    writeDamagedPhoto(folder.path("cut.jpg"), 80, 64, Damage::CutShort);
    writeDamagedPhoto(folder.path("corrupt.jpg"), 80, 64, Damage::StrayMarker);
    writePhoto(folder.path("whole.jpg"), 80, 64);

    const RenderRun cut = folder.run({"--photo", "cut.jpg", "--save", "cut.png"});
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_TRUE(
        cut.err.startsWith(QString::fromUtf8("lupora-render: avertissement : La photo « cut.jpg » "
                                             "est incomplète : le fichier s'arrête avant la fin "
                                             "de l'image. ")))
        << cut.err.toStdString();
    EXPECT_TRUE(cut.err.contains(QString::fromUtf8(" ligne(s) sur 64 manquent ou sont abîmées")));
    EXPECT_EQ(cut.err.count('\n'), 1);
    EXPECT_EQ(QImage(folder.path("cut.png")).size(), QSize(80, 64));

    const RenderRun corrupt = folder.run({"--photo", "corrupt.jpg", "--save", "corrupt.png"});
    EXPECT_EQ(corrupt.exitCode, 0);
    EXPECT_TRUE(corrupt.err.startsWith(
        QString::fromUtf8("lupora-render: avertissement : La photo « corrupt.jpg » est abîmée : ")))
        << corrupt.err.toStdString();

    const RenderRun whole = folder.run({"--photo", "whole.jpg", "--strict", "--save", "w.png"});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.err, QString());
    const RenderRun loose = folder.run({"--photo", "whole.jpg", "--save", "l.png"});
    EXPECT_EQ(fileBytes(folder.path("w.png")), fileBytes(folder.path("l.png")));
}

// The damage of the issue (the first 20 KB of a 4000 x 3000 photo) and a progressive photo cut
// inside the header of a later scan: each a warning with its count of rows and a whole-sized
// picture, and each refused by --strict with nothing written.
TEST(DamagedPhoto, CutShortAnywhereIsAWarningOrAStrictRefusal) {
    const RenderFolder folder;
    writePhoto(folder.path("large.jpg"), 4000, 3000);
    writeFileBytes(folder.path("first-20-kb.jpg"), fileBytes(folder.path("large.jpg")).left(20480));
    {
        QImageWriter writer(folder.path("progressive.jpg"), "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(positionCoded(120, 90)));
    }
    const QByteArray progressive = fileBytes(folder.path("progressive.jpg"));
    const qsizetype first = progressive.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype second = progressive.indexOf(QByteArray("\xFF\xDA", 2), first + 2);
    ASSERT_GT(second, first);
    writeFileBytes(folder.path("cut-in-a-header.jpg"), progressive.left(second + 5));
    QFile::remove(folder.path("large.jpg"));
    QFile::remove(folder.path("progressive.jpg"));

    struct Row {
        const char* file;
        QSize size;
        const char* rows;
    };
    const Row rows[] = {
        {"first-20-kb.jpg", QSize(4000, 3000), " ligne(s) sur 3000 manquent ou sont abîmées"},
        {"cut-in-a-header.jpg", QSize(120, 90), "90 ligne(s) sur 90 manquent ou sont abîmées"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QString name = QString::fromLatin1(row.file);
        const QString told =
            QString::fromUtf8(
                "La photo « %1 » est incomplète : le fichier s'arrête avant la fin "
                "de l'image. ")
                .arg(name);
        const RenderRun loose = folder.run({"--photo", name, "--save", "out.png"});
        EXPECT_EQ(loose.exitCode, 0) << loose.err.toStdString();
        EXPECT_TRUE(
            loose.err.startsWith(QString::fromUtf8("lupora-render: avertissement : ") + told))
            << loose.err.toStdString();
        EXPECT_TRUE(loose.err.contains(QString::fromUtf8(row.rows))) << loose.err.toStdString();
        EXPECT_EQ(QImage(folder.path("out.png")).size(), row.size);
        ASSERT_TRUE(QFile::remove(folder.path("out.png")));

        const RenderRun strict =
            folder.run({"--strict", "--photo", name, "--save", "out.png", "--export", "w.lup"});
        EXPECT_EQ(strict.exitCode, 1);
        EXPECT_TRUE(strict.err.startsWith(
            QString::fromUtf8("lupora-render: Photo refusée (--strict) : ") + told))
            << strict.err.toStdString();
        EXPECT_EQ(folder.names(), (QStringList{QStringLiteral("cut-in-a-header.jpg"),
                                               QStringLiteral("first-20-kb.jpg")}))
            << "nothing written";
    }
}

// An archive exported from the command line and saved gives the pixels of the archive it came
// from, and an archive changed on the way keeps its change.
TEST(ArchiveRoundTrip, ExportThenSaveGivesTheFirstArchivesPixels) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 80, 60);
    ASSERT_EQ(folder
                  .run({"--photo", "photo.jpg", "--pair", "5/10/10|12/50/30", "--pair-image",
                        "0=photo.jpg", "--color", "clLime", "--pen", "4", "--export", "a.lup"})
                  .exitCode,
              0);

    ASSERT_EQ(folder.run({"--archive", "a.lup", "--export", "b.lup"}).exitCode, 0);
    ASSERT_EQ(folder.run({"--archive", "b.lup", "--save", "x.png"}).exitCode, 0);
    ASSERT_EQ(folder.run({"--archive", "a.lup", "--save", "y.png"}).exitCode, 0);
    EXPECT_EQ(firstDifference(QImage(folder.path("x.png")), QImage(folder.path("y.png"))),
              QString());

    ASSERT_EQ(folder
                  .run({"--archive", "a.lup", "--pair", "3/70/50|9/20/40", "--export", "c.lup",
                        "--save", "c.png"})
                  .exitCode,
              0);
    ASSERT_EQ(folder.run({"--archive", "c.lup", "--save", "z.png"}).exitCode, 0);
    EXPECT_EQ(firstDifference(QImage(folder.path("z.png")), QImage(folder.path("c.png"))),
              QString());
    EXPECT_NE(firstDifference(QImage(folder.path("z.png")), QImage(folder.path("y.png"))),
              QString());
}

// The shapes and samplings of the command line reach the work, on top of what the archive holds,
// and the exported archive keeps them for the window.
TEST(Styles, GoOnTopOfTheArchiveAndIntoTheExport) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 80, 60);
    ASSERT_EQ(folder
                  .run({"--photo", "photo.jpg", "--pair", "5/10/10|12/50/30", "--pair",
                        "4/60/40|9/20/40", "--pair", "3/30/30|6/70/20", "--shape", "0=rect:2.5",
                        "--shape", "1=rounded", "--sampling", "1=nearest", "--export", "a.lup"})
                  .exitCode,
              0);
    ASSERT_EQ(folder
                  .run({"--archive", "a.lup", "--pair", "2/5/5|4/75/55", "--shape", "0=square",
                        "--shape", "1=circle", "--sampling", "2=smooth", "--shape", "3=rect:0.5",
                        "--shape", "3=rect:0.25", "--export", "b.lup"})
                  .exitCode,
              0);

    const auto stylesOf = [&](const char* name) {
        QTemporaryDir scratch;
        archive::ImportResult imported =
            archive::importEditable(folder.path(name), platform::scratchPlace(scratch.path()));
        EXPECT_FALSE(imported.failure);
        EXPECT_TRUE(imported.faults.empty());
        QStringList styles;
        for (const document::Callout& callout : imported.work.callouts) {
            styles << archive::shapeWord(callout.shape) + QLatin1Char('|') +
                          archive::aspectText(callout.aspect) + QLatin1Char('|') +
                          archive::samplingWord(callout.sampling);
        }
        return styles;
    };
    EXPECT_EQ(stylesOf("a.lup"),
              QStringList({"rect|2.5|design", "rounded|1|nearest", "circle|1|design"}));
    EXPECT_EQ(stylesOf("b.lup"), QStringList({"square|1|design", "circle|1|nearest",
                                              "circle|1|smooth", "rect|0.25|design"}))
        << "the archive's sampling of pair 1 stays under a new shape; the last of two shapes wins";
}

// Every field of a callout's own style and the spotlight, given by the command line, come back
// from the exported archive through --archive, and the pictures saved from both are the same;
// a preset goes under the pairs' own choices.
TEST(Styles, OwnStylesAndSpotlightGoThroughTheArchive) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 80, 60);
    ASSERT_EQ(folder
                  .run({"--photo",          "photo.jpg",
                        "--pair",           "5/10/10|12/50/30",
                        "--pair",           "4/60/40|9/20/40",
                        "--preset",         "Photo",
                        "--pair-color",     "1=#12AB34",
                        "--pair-pen",       "1=6",
                        "--dash",           "1=dotted",
                        "--halo",           "0=clYellow",
                        "--shadow",         "1",
                        "--spotlight",      "35",
                        "--spotlight-blur", "2",
                        "--export",         "a.lup",
                        "--save",           "a.png"})
                  .exitCode,
              0);
    ASSERT_EQ(folder.run({"--archive", "a.lup", "--export", "b.lup", "--save", "b.png"}).exitCode,
              0);
    EXPECT_EQ(firstDifference(QImage(folder.path("a.png")), QImage(folder.path("b.png"))),
              QString());
    QTemporaryDir scratch;
    const archive::ImportResult imported =
        archive::importEditable(folder.path("b.lup"), platform::scratchPlace(scratch.path()));
    ASSERT_FALSE(imported.failure);
    EXPECT_TRUE(imported.faults.empty());
    ASSERT_EQ(imported.work.callouts.size(), 2u);
    const document::CalloutStyle& first = imported.work.callouts[0].style;
    const document::CalloutStyle& second = imported.work.callouts[1].style;
    EXPECT_EQ(first.colour, platform::clWhite) << "the preset's";
    EXPECT_EQ(first.penWidth, 4);
    EXPECT_EQ(first.halo, platform::clYellow);
    EXPECT_TRUE(first.shadow);
    EXPECT_EQ(second.colour, platform::rgbToColour(0x12, 0xAB, 0x34));
    EXPECT_EQ(second.penWidth, 6);
    EXPECT_EQ(second.dash, document::Dash::Dotted);
    EXPECT_EQ(imported.work.spotlight.dimming, 35);
    EXPECT_EQ(imported.work.spotlight.blur, 2);
    EXPECT_EQ(imported.work.callouts[1].sampling, document::Sampling::Smooth);
}

// A preset file's label kind and place go to every pair, under the pairs' own label options.
TEST(Styles, PresetFileLabelsEveryPair) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 80, 60);
    QFile preset(folder.path("lettres.preset"));
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.write("lupora-preset 1\nname=Lettres\nlabel=letter\nlabel-place=ne\n");
    preset.close();
    ASSERT_EQ(folder
                  .run({"--photo", "photo.jpg", "--pair", "5/10/10|12/50/30", "--pair",
                        "4/60/40|9/20/40", "--pair", "3/40/10|6/40/50", "--preset-file",
                        "lettres.preset", "--label-place", "2=sw", "--export", "a.lup"})
                  .exitCode,
              0);
    QTemporaryDir scratch;
    const archive::ImportResult imported =
        archive::importEditable(folder.path("a.lup"), platform::scratchPlace(scratch.path()));
    ASSERT_FALSE(imported.failure);
    ASSERT_EQ(imported.work.callouts.size(), 3u);
    EXPECT_EQ(imported.work.labelText(0), QStringLiteral("A"));
    EXPECT_EQ(imported.work.labelText(2), QStringLiteral("C"));
    EXPECT_EQ(imported.work.callouts[1].label.place, document::LabelPlace::TopRight);
    EXPECT_EQ(imported.work.callouts[2].label.place, document::LabelPlace::BottomLeft)
        << "the pair's own option";
}

// The window program keeps its scratch folder and last archive beside its executable; runs of
// the command line never touch them, and leave nothing in the temporary folder.
TEST(ScratchFolder, OfTheWindowProgramIsLeftAlone) {
    const QDir besideExecutable = QFileInfo(QStringLiteral(LUPORA_RENDER)).absoluteDir();
    const auto state = [&] {
        QStringList seen;
        for (const char* name : {"export", "export.lup"}) {
            const QFileInfo info(besideExecutable.filePath(name));
            seen << QStringLiteral("%1 %2 %3")
                        .arg(name)
                        .arg(info.exists())
                        .arg(info.lastModified().toMSecsSinceEpoch());
        }
        return seen;
    };
    const QStringList before = state();

    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 40, 30);
    ASSERT_EQ(folder.run({"--photo", "photo.jpg", "--export", "a.lup"}).exitCode, 0);
    ASSERT_EQ(folder.run({"--archive", "a.lup", "--save", "a.bmp"}).exitCode, 0);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(folder.leftInTemp(), QStringList());
}

}  // namespace
}  // namespace lupora::testing
