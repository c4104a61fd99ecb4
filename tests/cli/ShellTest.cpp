// lupora-render in pipes: a picture or an archive from standard input, the final picture or the
// archive to standard output, and the work as JSON that goes round through a script.
#include "CliFixtures.h"

#include "support/Pixels.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

// The format is recognised from the bytes themselves, since a pipe carries no file name. Bytes
// that cannot be decoded give a null image, which the callers see either as a difference in pixels
// or through isNull().
QImage pictureOf(const QByteArray& bytes) {
    return QImage::fromData(bytes);
}

// A work of every kind of callout, exported from the command line: shapes, a rectangle's ratio,
// samplings, a pen and a colour of its own.
void writeStyledWork(const RenderFolder& folder, const QString& archive) {
    // The size is repeated in the JSON that the Describe tests expect, and it is what --pairs-json
    // compares with the photo it is given.
    writePhoto(folder.path("photo.jpg"), 90, 60);
    // A pair is written detail first, each circle as radius/x/y: "5/10/10|12/50/30" is a detail of
    // radius 5 at (10, 10) and a lens of radius 12 at (50, 30). The options by callout count from
    // 0 in the order of the pairs, so callout 0 keeps the default sampling and callout 2 stays a
    // circle.
    const RenderRun run = folder.run({"--photo",    "photo.jpg",
                                      "--pair",     "5/10/10|12/50/30",
                                      "--pair",     "4/70/40|9/25/42",
                                      "--pair",     "3/30/50|8/75/15",
                                      "--shape",    "0=rect:2.5",
                                      "--shape",    "1=rounded",
                                      "--sampling", "1=nearest",
                                      "--sampling", "2=smooth",
                                      "--pen",      "3",
                                      "--color",    "$00336699",
                                      "--export",   archive});
    // ASSERT leaves this function only: the failure is recorded, but the calling test goes on
    // without its archive.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST(StandardInput, PhotoThroughAPipeGivesTheFilesPixels) {
    const RenderFolder folder;
    // The last argument gives the photo an orientation to be turned by, so that 80 x 50 must come
    // out as 50 x 80. A pipe that lost the orientation would show in the size and in the pixels.
    writePhoto(folder.path("photo.jpg"), 80, 50, 6);
    // Both runs share these options, so that the way in and the way out are all that differ
    // between the two pictures.
    const QStringList pair{"--pair", "5/10/10|12/30/40", "--smooth"};

    const RenderRun fromFile =
        folder.run(QStringList{"--photo", "photo.jpg", "--save", "o.png"} + pair);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    // "-" is standard input after --photo and standard output after --save. Standard output has no
    // extension to tell the format from, hence --format.
    const RenderRun piped =
        folder.run(QStringList{"--photo", "-", "--format", "png", "--save", "-"} + pair,
                   fileBytes(folder.path("photo.jpg")));
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.err, QString());
    const QImage saved(folder.path("o.png"));
    ASSERT_EQ(saved.size(), QSize(50, 80)) << "turned upright by its orientation";
    // firstDifference gives an empty text when the pictures are equal. Pixels are compared rather
    // than bytes, so the encoded files may differ.
    EXPECT_EQ(firstDifference(pictureOf(piped.outBytes), saved), QString());
    // o.png comes from the first run; the piped run must add no file, neither here nor among the
    // temporary ones.
    EXPECT_EQ(folder.names(), QStringList({"o.png", "photo.jpg"}));
    EXPECT_EQ(folder.leftInTemp(), QStringList());
}

TEST(StandardInput, ArchiveInAndArchiveOutThroughPipes) {
    const RenderFolder folder;
    writeStyledWork(folder, "a.lup");

    const RenderRun exported =
        folder.run({"--archive", "-", "--export", "-"}, fileBytes(folder.path("a.lup")));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // These four bytes open the first entry of a zip file. They also show that no message was
    // printed on standard output ahead of the archive.
    ASSERT_TRUE(exported.outBytes.startsWith("PK\x03\x04"));
    writeFileBytes(folder.path("b.lup"), exported.outBytes);

    // The original archive gives the reference picture, and the one that went through both pipes
    // must give the same, which covers shapes, samplings, pen and colour at once.
    ASSERT_EQ(folder.run({"--archive", "a.lup", "--save", "a.png"}).exitCode, 0);
    // BMP and PNG both keep the pixels exactly, so the two pictures can be compared without a
    // tolerance.
    const RenderRun saved = folder.run({"--archive", "b.lup", "--format", "bmp", "--save", "-"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(firstDifference(pictureOf(saved.outBytes), QImage(folder.path("a.png"))), QString());
}

// A pipe that closes before the whole file came: the picture or the archive cut short is
// refused in one line of the program's own, nothing written.
TEST(StandardInput, CutShortIsRefusedInOneLine) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 90, 60);
    // One run makes both whole inputs. The picture to cut is the PNG it saves, which is why the
    // message expected for --photo speaks of a PNG file.
    ASSERT_EQ(folder.run({"--photo", "photo.jpg", "--save", "whole.png", "--export", "whole.lup"})
                  .exitCode,
              0);
    const QList<std::pair<const char*, QString>> inputs{
        {"--photo", QString::fromUtf8("lupora-render: --photo - (entrée standard) : Ce fichier "
                                      "PNG est endommagé ou incomplet : Lupora ne peut pas le "
                                      "lire.\n")},
        {"--archive", QString::fromUtf8("lupora-render: --archive - (entrée standard) : Erreur à "
                                        "l'import ! Erreur de lecture du fichier zip\n")}};
    for (const auto& [option, message] : inputs) {
        const QByteArray whole =
            fileBytes(folder.path(option == QLatin1String("--photo") ? "whole.png" : "whole.lup"));
        // Half of the PNG still has its signature, so it is recognised and then found incomplete.
        // Half of the archive has lost the zip directory, which stands at the end of the file.
        const RenderRun run = folder.run({option, "-", "--format", "png", "--save", "-"},
                                         whole.left(whole.size() / 2));
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_EQ(run.err, message);
        // A reader further down the pipe must not take a partial picture for a result, so a
        // refused input leaves standard output empty.
        EXPECT_TRUE(run.outBytes.isEmpty()) << option;
    }
    // These are the three files of the preparation; the two refused runs add nothing.
    EXPECT_EQ(folder.names(), QStringList({"photo.jpg", "whole.lup", "whole.png"}));
    EXPECT_EQ(folder.leftInTemp(), QStringList());
}

// Each format by name on standard output is that format's file.
TEST(StandardOutput, WritesTheFormatNamed) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 40, 30);
    // Each signature is made from a C string and so ends before the first zero byte: the TIFF one
    // stops at the asterisk. "RIFF" opens other kinds of file too, so the prefix alone does not
    // prove a WebP.
    const QList<QPair<const char*, QByteArray>> formats{{"jpg", "\xFF\xD8\xFF"},
                                                        {"png", "\x89PNG"},
                                                        {"tif", "II*"},
                                                        {"bmp", "BM"},
                                                        {"webp-lossless", "RIFF"}};
    for (const auto& [format, magic] : formats) {
        const RenderRun run =
            folder.run({"--photo", "photo.jpg", "--format", format, "--save", "-"});
        EXPECT_EQ(run.exitCode, 0) << format;
        EXPECT_TRUE(run.outBytes.startsWith(magic)) << format;
        // Decoding the output shows that a readable picture follows the signature.
        EXPECT_FALSE(pictureOf(run.outBytes).isNull()) << format;
    }
}

// A reader that stops early gets part of the picture and the run fails, saying so; the file
// output of the same run stays unwritten.
TEST(StandardOutput, ClosedEarlyIsAFailureAndNothingIsWritten) {
    const RenderFolder folder;
    // The picture has to be far larger than what a pipe can hold, or the program could finish
    // writing before the reader leaves. As a BMP it takes more than three million bytes, against
    // 64 KiB for a usual Linux pipe.
    writePhoto(folder.path("photo.jpg"), 1200, 900);
    // The process is started by hand here, so that its standard output can be chained to a second
    // process.
    QProcess process;
    process.setProgram(QStringLiteral(LUPORA_RENDER));
    process.setArguments(
        {"--photo", "photo.jpg", "--format", "bmp", "--save", "-", "--export", "o.lup"});
    process.setWorkingDirectory(folder.path({}));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Temporary files go below this test's own folder, away from those of the tests that run at
    // the same time.
    environment.insert(QStringLiteral("TMPDIR"), folder.path(".temp"));
    process.setProcessEnvironment(environment);
    // A reader that takes the first kilobyte and goes, as "| head -c 1000" does.
    QProcess reader;
    // The two processes have to be joined before either one starts.
    process.setStandardOutputProcess(&reader);
    reader.start(QStringLiteral("head"), {"-c", "1000"});
    process.start();
    // Nothing is sent to the program, so its standard input ends at once and it cannot wait for
    // more.
    process.closeWriteChannel();
    // The reader ends first. From then on the pipe has nobody at its other end, and the program's
    // next write fails.
    ASSERT_TRUE(reader.waitForFinished(60'000));
    EXPECT_EQ(reader.readAllStandardOutput().size(), 1000);
    ASSERT_TRUE(process.waitForFinished(60'000));
    // By default a write to a closed pipe kills the process with SIGPIPE, which QProcess reports
    // as a crash. A normal exit shows that the program got the error back from the write and could
    // print its message.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "no SIGPIPE";
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The number of bytes written depends on how much the pipe took before it closed, so only the
    // text on either side of it is checked.
    EXPECT_TRUE(err.startsWith(
        QString::fromUtf8("lupora-render: La sortie standard a été fermée avant la fin : ")))
        << err.toStdString();
    // The total is the whole BMP: 1200 x 900 pixels of 3 bytes make 3240000, plus 54 bytes of
    // headers. A row of 3600 bytes is a multiple of 4 and needs no padding.
    EXPECT_TRUE(err.endsWith(QString::fromUtf8(" octets écrits sur 3240054.\n")))
        << err.toStdString();
    // o.lup was asked for in the same run, and a failure on standard output must keep it from
    // appearing.
    EXPECT_EQ(folder.names(), QStringList{"photo.jpg"});
    EXPECT_EQ(folder.leftInTemp(), QStringList());
}

// A full disk behind standard output fails the run with the system's reason, and the file
// output of the same run stays unwritten.
TEST(StandardOutput, FullIsAFailureAndNothingIsWritten) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 40, 30);
    // Standard output carries the picture in the first case and the JSON in the second; each has a
    // file output beside it that must stay unwritten.
    for (const QStringList& output :
         {QStringList{"--format", "png", "--save", "-", "--export", "o.lup"},
          QStringList{"--describe", "--save", "o.png"}}) {
        QProcess process;
        process.setProgram(QStringLiteral(LUPORA_RENDER));
        process.setArguments(QStringList{"--photo", "photo.jpg"} + output);
        process.setWorkingDirectory(folder.path({}));
        // On Linux every write to /dev/full fails with "no space left on device", so no disk has
        // to be filled.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start();
        ASSERT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitCode(), 1) << output.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
                  QString::fromUtf8("lupora-render: Impossible d'écrire sur la sortie standard. Il "
                                    "n'y a pas assez d'espace sur le disque.\n"));
        EXPECT_EQ(folder.names(), QStringList{"photo.jpg"});
    }
}

TEST(Describe, PrintsTheWorkAsItIsOnceEverythingIsApplied) {
    const RenderFolder folder;
    writeStyledWork(folder, "a.lup");
    writePhoto(folder.path("own.jpg"), 30, 20);

    // The archive's three callouts keep the numbers 0 to 2 and the pair from the line comes after
    // them, so --pair-image names it as 3. Its lens lies off the photo on purpose, with the
    // largest 32-bit value as y: both coordinates must be printed as given, not brought back
    // inside.
    const RenderRun run = folder.run({"--archive", "a.lup", "--pair", "2/5/6|7/-8/2147483647",
                                      "--pair-image", "3=own.jpg", "--describe"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // The whole text is compared, so the order of the keys, the spaces and the last line break all
    // count. Labels, styles and the spotlight have no key here because none is set. The own
    // picture of 30 x 20 is described as 20 x 20, a square on its shorter side.
    EXPECT_EQ(run.out.toStdString(), R"({
  "version": 1,
  "photo": {"width": 90, "height": 60},
  "outline": {"pen": 3, "color": "$00336699"},
  "callouts": [
    {
      "detail": {"radius": 5, "x": 10, "y": 10},
      "lens": {"radius": 12, "x": 50, "y": 30},
      "shape": "rect",
      "aspect": 2.5,
      "sampling": "design",
      "picture": null
    },
    {
      "detail": {"radius": 4, "x": 70, "y": 40},
      "lens": {"radius": 9, "x": 25, "y": 42},
      "shape": "rounded",
      "aspect": 1,
      "sampling": "nearest",
      "picture": null
    },
    {
      "detail": {"radius": 3, "x": 30, "y": 50},
      "lens": {"radius": 8, "x": 75, "y": 15},
      "shape": "circle",
      "aspect": 1,
      "sampling": "smooth",
      "picture": null
    },
    {
      "detail": {"radius": 2, "x": 5, "y": 6},
      "lens": {"radius": 7, "x": -8, "y": 2147483647},
      "shape": "circle",
      "aspect": 1,
      "sampling": "design",
      "picture": {"width": 20, "height": 20}
    }
  ]
}
)");
    // --describe alone writes no file.
    EXPECT_EQ(folder.names(), QStringList({"a.lup", "own.jpg", "photo.jpg"}));

    // Without callouts the list is still there, empty and on one line, so a script can read it
    // without a special case.
    const RenderRun empty = folder.run({"--photo", "own.jpg", "--describe"});
    EXPECT_TRUE(empty.out.endsWith("\"callouts\": []\n}\n")) << empty.out.toStdString();
}

// What --describe prints, given back through --pairs-json with the photo, makes the archive's
// picture; a callout's own picture comes from --pair-image, the text carrying its size only.
TEST(Describe, GoesRoundThroughPairsJson) {
    const RenderFolder folder;
    writeStyledWork(folder, "a.lup");
    // Callout 1 has a text of its own with characters outside ASCII, and callout 0 has a place of
    // its own, so the round trip carries more than the common setting.
    const QStringList labels{"--labels",      "letters", "--label",          "1=Voir « ici »",
                             "--label-place", "0=sw",    "--label-at-detail"};
    ASSERT_EQ(folder.run(QStringList{"--archive", "a.lup", "--save", "a.png", "--smooth"} + labels)
                  .exitCode,
              0);

    const RenderRun described =
        folder.run(QStringList{"--archive", "a.lup", "--describe"} + labels);
    // The text must come out as plain UTF-8, without escapes. The place is "auto" because
    // --label-place names callout 0 only.
    EXPECT_TRUE(described.out.contains(QString::fromUtf8(
        "\"label\": {\"kind\": \"text\", \"text\": \"Voir « ici »\", \"place\": \"auto\", "
        "\"detail\": true},")))
        << described.out.toStdString();
    ASSERT_EQ(described.exitCode, 0);
    // This run has the bare photo and no option for pen, colour, shapes or labels, so whatever
    // matches a.png in those came from the JSON.
    const RenderRun again =
        folder.run({"--photo", "photo.jpg", "--pairs-json", "-", "--save", "b.png", "--smooth"},
                   described.outBytes);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The JSON's photo size is that of photo.jpg, so the warning about another size must not
    // appear.
    EXPECT_EQ(again.err, QString());
    EXPECT_EQ(firstDifference(QImage(folder.path("b.png")), QImage(folder.path("a.png"))),
              QString());

    // The JSON from a file, after the archive's own callouts, with a pen from the line.
    writeFileBytes(folder.path("pairs.json"), described.outBytes);
    const RenderRun doubled = folder.run(
        {"--archive", "a.lup", "--pairs-json", "pairs.json", "--pen", "5", "--describe"});
    ASSERT_EQ(doubled.exitCode, 0) << doubled.err.toStdString();
    // Three callouts come from the archive and three from the JSON. The brace in the pattern
    // leaves out the labels' own "detail": true.
    EXPECT_EQ(doubled.out.count("\"detail\": {"), 6);
    // Archive and JSON both say 3; the pen given on the line wins over them.
    EXPECT_TRUE(doubled.out.contains("\"pen\": 5,"));

    // Own pictures: refused without their pixels, taken with them.
    writePhoto(folder.path("own.jpg"), 30, 20);
    ASSERT_EQ(folder
                  .run({"--archive", "a.lup", "--pair-image", "1=own.jpg", "--export", "c.lup",
                        "--save", "c.png"})
                  .exitCode,
              0);
    const RenderRun withPicture = folder.run({"--archive", "c.lup", "--describe"});
    // The description gives the picture's size but not its pixels. Drawing the magnified detail in
    // its place would be a silent change, so the run is refused with exit code 2, where a damaged
    // input gives 1.
    const RenderRun refused = folder.run(
        {"--photo", "photo.jpg", "--pairs-json", "-", "--save", "d.png"}, withPicture.outBytes);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              QString::fromUtf8("lupora-render: --pairs-json : la paire 1 a une image à elle (20 × "
                                "20 pixels), que le JSON ne porte pas : donnez-la avec "
                                "--pair-image 1=FICHIER, ou mettez \"picture\": null pour montrer "
                                "le détail agrandi.\n"));
    // The same JSON is accepted once --pair-image brings the pixels for callout 1.
    const RenderRun given = folder.run({"--photo", "photo.jpg", "--pairs-json", "-", "--pair-image",
                                        "1=own.jpg", "--save", "d.png"},
                                       withPicture.outBytes);
    ASSERT_EQ(given.exitCode, 0) << given.err.toStdString();
    EXPECT_EQ(firstDifference(QImage(folder.path("d.png")), QImage(folder.path("c.png"))),
              QString());
    // Neither the refused run nor the accepted one may leave a partial file beside the picture.
    EXPECT_FALSE(QFile::exists(folder.path("d.png.part")));
}

// A work with every field of the callouts' own styles and the spotlight set is described with
// them, and given back through --pairs-json makes the same picture and the same description.
TEST(Describe, CarriesOwnStylesAndTheSpotlightRoundThroughPairsJson) {
    const RenderFolder folder;
    writeStyledWork(folder, "a.lup");
    // The fields are spread so that each callout has a different set: colour and dash for 0, pen
    // and halo for 1, colour, dash and shadow for 2. A field carried to the wrong callout would
    // show.
    const QStringList styles{"--pair-color",     "0=#12AB34", "--pair-color", "2=clYellow",
                             "--pair-pen",       "1=7",       "--dash",       "0=dotted",
                             "--dash",           "2=dashed",  "--halo",       "1=clWhite",
                             "--shadow",         "2",         "--spotlight",  "45",
                             "--spotlight-blur", "3",         "--labels",     "numbers"};
    ASSERT_EQ(folder.run(QStringList{"--archive", "a.lup", "--save", "a.png", "--smooth"} + styles)
                  .exitCode,
              0);
    const RenderRun described =
        folder.run(QStringList{"--archive", "a.lup", "--describe"} + styles);
    ASSERT_EQ(described.exitCode, 0) << described.err.toStdString();
    // The first fragment runs over several lines to fix the spotlight's place between the outline
    // and the callouts. The others show that a style lists only the fields that were set: callout
    // 1 has no colour and no dash.
    for (const char* line :
         {"\"outline\": {\"pen\": 3, \"color\": \"$00336699\"},\n  \"spotlight\": {\"dimming\": "
          "45, "
          "\"blur\": 3},\n  \"callouts\": [",
          "\"style\": {\"color\": \"#12AB34\", \"dash\": \"dotted\"},",
          "\"style\": {\"pen\": 7, \"halo\": \"clWhite\"},",
          "\"style\": {\"color\": \"clYellow\", \"dash\": \"dashed\", \"shadow\": true},"}) {
        EXPECT_TRUE(described.out.contains(QString::fromUtf8(line))) << line << "\n"
                                                                     << described.out.toStdString();
    }
    // No style option is repeated here, so the styles and the spotlight can only come from the
    // JSON.
    const RenderRun again =
        folder.run({"--photo", "photo.jpg", "--pairs-json", "-", "--save", "b.png", "--smooth"},
                   described.outBytes);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(firstDifference(QImage(folder.path("b.png")), QImage(folder.path("a.png"))),
              QString());
    const RenderRun redescribed =
        folder.run({"--photo", "photo.jpg", "--pairs-json", "-", "--describe"}, described.outBytes);
    ASSERT_EQ(redescribed.exitCode, 0) << redescribed.err.toStdString();
    // Describing what was read back must give the same text to the byte, so a script can repeat
    // the round trip without any drift.
    EXPECT_EQ(redescribed.out.toStdString(), described.out.toStdString());
}

// A document written by hand: only "callouts" is needed, and the photo's size, when it differs,
// is a warning that --quiet keeps quiet.
TEST(PairsJson, TakesAShortDocumentAndWarnsOfAnotherPhotosSize) {
    const RenderFolder folder;
    writePhoto(folder.path("photo.jpg"), 60, 40);
    // The keys come in another order than --describe prints them and there is no "version": fields
    // are found by name, not by position.
    const QByteArray json = R"({"callouts": [{"lens": {"x": 40, "y": 20, "radius": 8},
        "detail": {"radius": 4, "x": 10, "y": 10}}], "photo": {"width": 6000, "height": 4000}})";
    const RenderRun fromJson =
        folder.run({"--photo", "photo.jpg", "--pairs-json", "-", "--save", "a.png"}, json);
    ASSERT_EQ(fromJson.exitCode, 0);
    EXPECT_EQ(fromJson.err,
              QString::fromUtf8("lupora-render: avertissement : --pairs-json : le JSON décrit une "
                                "photo de 6000 × 4000 pixels, celle-ci en fait 60 × 40.\n"));
    ASSERT_EQ(folder.run({"--photo", "photo.jpg", "--pair", "4/10/10|8/40/20", "--save", "b.png"})
                  .exitCode,
              0);
    // The circles are used at the coordinates written, not scaled from 6000 x 4000 down to 60 x
    // 40: the picture equals that of the pair 4/10/10|8/40/20.
    EXPECT_EQ(firstDifference(QImage(folder.path("a.png")), QImage(folder.path("b.png"))),
              QString());

    const RenderRun quiet = folder.run(
        {"--photo", "photo.jpg", "--pairs-json", "-", "--save", "a.png", "--quiet"}, json);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, QString());
}

}  // namespace
}  // namespace lupora::testing
