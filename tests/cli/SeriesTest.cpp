// lupora-render --out-dir: one work applied to a series of photos gives, for each photo, the
// very bytes of a single save of it; a photo that fails is named and the others are complete;
// outputs that would share a name are refused before anything is written.
#include "CliFixtures.h"

#include "pictures/PictureCommands.h"
#include "series/Series.h"
#include "series/Sheet.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

// Each circle is written radius/x/y, the detail first and its lens after the bar: in the first
// pair a detail of radius 4 at (20, 10) is shown in a lens of radius 8 at (40, 30). They are
// placed on a 64 by 48 picture; the numbers worked out by hand in the tests below start from these
// two lines, so a change here means redoing them.
const QStringList kPairs{"4/20/10|8/40/30", "3/50/40|6/10/38"};

// Each line gets a --pair of its own, in the order of the list, which is also the order that
// numbers the crops.
QStringList pairOptions(const QStringList& lines) {
    QStringList options;
    for (const QString& line : lines) {
        options << "--pair" << line;
    }
    return options;
}

// Hidden entries and folders are listed too, so that a temporary file left beside the pictures
// breaks the comparison. The list is sorted by name, not in the order the photos were given, and
// is empty when the folder does not exist.
QStringList outputs(const RenderFolder& folder, const QString& dir) {
    return QDir(folder.path(dir))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A photo of the size the pairs were placed on, a portrait that opens turned by its EXIF
// orientation, and one twice as large; the pairs each single save is given are those placed by
// hand at the same relative places (pixel centres at the same fraction, radii by the smaller
// ratio, halves to even).
TEST(Series, EachPhotoGetsTheBytesOfItsSingleSave) {
    const RenderFolder folder;
    writePhoto(folder.path("same.jpg"), 64, 48);
    writePhoto(folder.path("portrait.jpg"), 64, 48, 6);
    writePhoto(folder.path("large.jpg"), 128, 96);
    // The work is exported from the 64 by 48 photo with a pen of 2. The series run that reads it
    // gives no --pen, while the single saves give 2: the bytes match only if the series draws with
    // that same pen.
    ASSERT_EQ(folder
                  .run(QStringList{"--photo", "same.jpg", "--pen", "2", "--export", "work.lup"} +
                       pairOptions(kPairs))
                  .exitCode,
              0);

    const RenderRun series = folder.run(
        {"--pairs-from", "work.lup", "--out-dir", "out", "same.jpg", "portrait.jpg", "large.jpg"});
    ASSERT_EQ(series.exitCode, 0) << series.err.toStdString();
    EXPECT_TRUE(series.err.contains(QString::fromUtf8("3 image(s) finale(s) sur 3")));
    // The portrait counts as another size although its file also holds 64 by 48 pixels: once
    // turned it is 48 by 64.
    EXPECT_TRUE(series.err.contains(QString::fromUtf8("2 photo(s) d'une autre taille")));
    EXPECT_EQ(outputs(folder, "out"),
              (QStringList{"large-loupes.jpg", "portrait-loupes.jpg", "same-loupes.jpg"}));

    // For the portrait, x goes by 48/64 and y by 64/48. The first detail's x is 20.5 * 0.75 - 0.5
    // = 14.875, so 15; its y is 10.5 * 4/3 - 0.5 = 13.5, so 14, the even one; its radius is 4 *
    // 0.75 = 3. The second lens has radius 6 * 0.75 = 4.5, so 4. On the large photo, x 20 gives
    // 20.5 * 2 - 0.5 = 40.5, so 40 and not 41.
    const struct {
        const char* photo;
        QStringList pairs;
    } singles[] = {
        {"same", kPairs},
        {"portrait", {"3/15/14|6/30/40", "2/37/54|4/7/51"}},
        {"large", {"8/40/20|16/80/60", "6/100/80|12/20/76"}},
    };
    for (const auto& single : singles) {
        const QString photo = QString::fromUtf8(single.photo);
        ASSERT_EQ(folder
                      .run(QStringList{"--photo", photo + ".jpg", "--pen", "2", "--save",
                                       photo + "-single.jpg"} +
                           pairOptions(single.pairs))
                      .exitCode,
                  0);
        const QByteArray saved = fileBytes(folder.path("out/" + photo + "-loupes.jpg"));
        // Two empty arrays would compare equal, so the series' file is first shown to hold
        // something.
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_EQ(saved, fileBytes(folder.path(photo + "-single.jpg"))) << single.photo;
    }

    // One photo at a time, or the pairs given on the line instead of the work: the same bytes.
    ASSERT_EQ(folder
                  .run(QStringList{"--pen", "2", "--jobs", "1", "--out-dir", "one", "same.jpg",
                                   "portrait.jpg", "large.jpg"} +
                       pairOptions(kPairs))
                  .exitCode,
              0);
    // With no work, the size the pairs are placed from must still be 64 by 48 for these bytes to
    // match, as it is for same.jpg, the first photo listed.
    for (const QString& name : outputs(folder, "out")) {
        EXPECT_EQ(fileBytes(folder.path("one/" + name)), fileBytes(folder.path("out/" + name)))
            << name.toStdString();
    }
}

// Photos named on the line and photos read from standard input make one series, and --format sets
// both the encoding and the suffix of the outputs. The photos are 40 by 30, so pairs made for 64
// by 48 reach past their edges; the run must accept them all the same.
TEST(Series, TakesTheFormatAskedAndThePhotosListed) {
    const RenderFolder folder;
    writePhoto(folder.path("a.jpg"), 40, 30);
    writePhoto(folder.path("b.jpg"), 40, 30);
    // The last argument is the standard input that "--photos-from -" reads. Its blank lines must
    // not count as photos, and the carriage return of a Windows line end must not stay in the name
    // "b.jpg".
    const RenderRun run = folder.run(QStringList{"--photos-from", "-", "--format", "png",
                                                 "--smooth", "--out-dir", "out", "a.jpg"} +
                                         pairOptions(kPairs),
                                     "\nb.jpg\r\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputs(folder, "out"), (QStringList{"a-loupes.png", "b-loupes.png"}));
    // The single save is given no --format: its PNG comes from the name b.png, and must equal what
    // --format png gave in the series.
    ASSERT_EQ(folder
                  .run(QStringList{"--photo", "b.jpg", "--smooth", "--save", "b.png"} +
                       pairOptions(kPairs))
                  .exitCode,
              0);
    EXPECT_EQ(fileBytes(folder.path("out/b-loupes.png")), fileBytes(folder.path("b.png")));
}

// The photo that cannot be read is named, exit status 1, and the four others are whole: the
// very files of their single saves, with no temporary file left beside them.
TEST(Series, OneBrokenPhotoInFiveLeavesFourCompleteFiles) {
    const RenderFolder folder;
    QStringList photos;
    // The broken photo stands in the middle, so photos both before and after it have to survive
    // its failure.
    for (const char* name : {"p1.jpg", "p2.jpg", "broken.jpg", "p3.jpg", "p4.jpg"}) {
        photos << QString::fromUtf8(name);
        writePhoto(folder.path(photos.back()), 64, 48);
    }
    // Only the first 40 bytes are kept: the file exists but cannot be opened as a picture at all,
    // unlike a photo cut short, from which some of the image can still be read.
    writeFileBytes(folder.path("broken.jpg"), fileBytes(folder.path("broken.jpg")).left(40));
    const RenderRun run =
        folder.run(QStringList{"--jobs", "2", "--out-dir", "out"} + pairOptions(kPairs) + photos);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("photo « broken.jpg » : ")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("4 image(s) finale(s) sur 5")));
    // No entry for broken.jpg may appear, not even an empty or partial file.
    EXPECT_EQ(outputs(folder, "out"),
              (QStringList{"p1-loupes.jpg", "p2-loupes.jpg", "p3-loupes.jpg", "p4-loupes.jpg"}));
    // The name p3.jpg.single ends in no picture suffix, so the format has to be given by --format.
    ASSERT_EQ(folder
                  .run(QStringList{"--photo", "p3.jpg", "--save", "p3.jpg.single"} +
                       pairOptions(kPairs) + QStringList{"--format", "jpeg"})
                  .exitCode,
              0);
    EXPECT_EQ(fileBytes(folder.path("out/p3-loupes.jpg")), fileBytes(folder.path("p3.jpg.single")));
    EXPECT_TRUE(folder.leftInTemp().isEmpty());
}

// --absolute keeps the pairs on the same pixels of a larger photo; a damaged photo is written
// with what could be read of it and a warning, as its single save, or refused with --strict
// while the others are written.
TEST(Series, AbsolutePlacementAndDamagedPhotosAreThoseOfSingleSaves) {
    const RenderFolder folder;
    writePhoto(folder.path("large.jpg"), 128, 96);
    writeDamagedPhoto(folder.path("cut.jpg"), 64, 48, Damage::CutShort);
    writePhoto(folder.path("same.jpg"), 64, 48);
    // same.jpg comes first with the size of the pairs, so large.jpg is the one photo where
    // --absolute makes a difference: its first detail stays 4/20/10 where relative placement would
    // give 8/40/20.
    const RenderRun run = folder.run(
        QStringList{"--absolute", "--out-dir", "out", "same.jpg", "large.jpg", "cut.jpg"} +
        pairOptions(kPairs));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(QString::fromUtf8("avertissement : La photo « cut.jpg » est "
                                           "incomplète")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QString::fromUtf8("d'une autre taille"))) << "nothing placed";
    // The single saves take kPairs unchanged, which is what --absolute must amount to on the large
    // photo; cut.jpg has the size of the pairs anyway.
    for (const char* name : {"large", "cut"}) {
        const QString photo = QString::fromUtf8(name);
        ASSERT_EQ(folder
                      .run(QStringList{"--photo", photo + ".jpg", "--quiet", "--save",
                                       photo + "-single.jpg"} +
                           pairOptions(kPairs))
                      .exitCode,
                  0);
        EXPECT_EQ(fileBytes(folder.path("out/" + photo + "-loupes.jpg")),
                  fileBytes(folder.path(photo + "-single.jpg")))
            << name;
    }

    // The refused photo is listed first, so the run must go on past it to write same.jpg.
    const RenderRun strict =
        folder.run(QStringList{"--strict", "--out-dir", "strict", "cut.jpg", "same.jpg"} +
                   pairOptions(kPairs));
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(
        strict.err.contains(QString::fromUtf8("photo « cut.jpg » : Photo refusée "
                                              "(--strict) : La photo « cut.jpg » est "
                                              "incomplète")))
        << strict.err.toStdString();
    EXPECT_EQ(outputs(folder, "strict"), QStringList{"same-loupes.jpg"});
}

// Whether `part` is found, pixel for pixel, somewhere in `whole`.
bool holds(const QImage& whole, const QImage& part) {
    // QImage's == is false for images of different formats even when their pixels agree, so both
    // are brought to one format first.
    const QImage wholeRgb = whole.convertToFormat(QImage::Format_RGB32);
    const QImage partRgb = part.convertToFormat(QImage::Format_RGB32);
    // The bounds are inclusive, so a part that touches the right or bottom edge is found. A part
    // larger than the whole makes a loop end at once, and the answer is false.
    for (int y = 0; y + partRgb.height() <= wholeRgb.height(); ++y) {
        for (int x = 0; x + partRgb.width() <= wholeRgb.width(); ++x) {
            if (wholeRgb.copy(x, y, partRgb.width(), partRgb.height()) == partRgb) {
                return true;
            }
        }
    }
    return false;
}

// Each crop is the lens pixels of that photo's final picture, and the sheet shows each of them.
TEST(Series, CropsAndSheetShowTheLensPixelsOfEachFinalPicture) {
    const RenderFolder folder;
    writePhoto(folder.path("a.jpg"), 64, 48);
    // Orientation 3 is a half turn, which keeps the sides: b.jpg opens as 96 by 72, one and a half
    // times a.jpg. The first detail, 4/20/10, becomes radius 6 at x 20.5 * 1.5 - 0.5 = 30.25, so
    // 30.
    writePhoto(folder.path("b.jpg"), 96, 72, 3);
    const RenderRun run = folder.run(
        QStringList{"--pen", "2", "--crops", "crops", "--sheet", "sheet.png", "a.jpg", "b.jpg"} +
        pairOptions(kPairs));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputs(folder, "crops"),
              (QStringList{"a-loupe-1.png", "a-loupe-2.png", "b-loupe-1.png", "b-loupe-2.png"}));
    // The same pen and pairs as on the command line, built by hand; they must follow any change to
    // kPairs, in the same order.
    document::Work applied;
    applied.outline.penWidth = 2;
    for (const auto& [detail, lens] :
         {std::pair{document::Circle{4, {20, 10}}, document::Circle{8, {40, 30}}},
          std::pair{document::Circle{3, {50, 40}}, document::Circle{6, {10, 38}}}}) {
        applied.callouts.push_back({detail, lens});
    }
    const QImage sheet(folder.path("sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    for (const char* name : {"a", "b"}) {
        document::Document opened;
        pictures::openPicture(opened, folder.path(QString::fromUtf8(name) + ".jpg"));
        // The size given is that of a.jpg, on which the pairs were placed; for a.jpg itself they
        // stay where they are, for b.jpg they are scaled.
        const document::Work work =
            series::workOnPhoto(applied, {64, 48}, opened.work, series::Placement::Relative);
        for (std::size_t i = 0; i < 2; ++i) {
            const QImage lens = series::lensPixels(work, i, {});
            // Files are numbered from 1 and callouts from 0, so callout 0 is "a-loupe-1.png".
            const QImage crop(
                folder.path(QStringLiteral("crops/%1-loupe-%2.png").arg(name).arg(i + 1)));
            EXPECT_EQ(crop.convertToFormat(QImage::Format_RGB32),
                      lens.convertToFormat(QImage::Format_RGB32))
                << name << " " << i;
            // The lens is searched for anywhere in the sheet, so the test does not depend on the
            // sheet's layout.
            EXPECT_TRUE(holds(sheet, lens)) << name << " " << i;
        }
    }
    // --crops and --sheet were asked for without --out-dir, so no folder of final pictures may
    // appear.
    EXPECT_TRUE(QDir(folder.path("out")).exists() == false);
}

// The README's GNU parallel form, its workers on this machine (--sshlogin ":"), one photo a
// run: the same files, byte for byte, as one run of several jobs, since each photo's picture
// depends on its inputs only.
TEST(Series, GnuParallelGivesTheFilesOfOneRunWithJobs) {
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    // A machine without the tool skips the test rather than failing it.
    if (parallel.isEmpty()) {
        GTEST_SKIP() << "GNU parallel is not installed (scripts/common.sh lists it)";
    }
    const RenderFolder folder;
    QStringList photos;
    for (int i = 0; i < 6; ++i) {
        photos << QStringLiteral("p%1.jpg").arg(i);
        // Widths go from 48 to 88 by 8, and odd photos open turned, p1 as 40 by 56 for instance.
        // Apart from p0, each therefore needs its pairs placed anew.
        writePhoto(folder.path(photos.back()), 48 + 8 * i, 40, i % 2 == 0 ? 0 : 6);
    }
    // Under parallel each run sees a single photo, so the size the pairs were placed on cannot
    // come from another photo on its line: work.lup, made on p0, has to carry it to each worker.
    ASSERT_EQ(folder
                  .run(QStringList{"--photo", "p0.jpg", "--pen", "2", "--export", "work.lup"} +
                       pairOptions(kPairs))
                  .exitCode,
              0);
    ASSERT_EQ(folder
                  .run(QStringList{"--pairs-from", "work.lup", "--jobs", "3", "--out-dir", "jobs"} +
                       photos)
                  .exitCode,
              0);
    QProcess run;
    run.setWorkingDirectory(folder.path("."));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Temporary files of parallel and of its workers then go under the test's own folder rather
    // than the system's.
    environment.insert("TMPDIR", folder.path(".temp"));
    run.setProcessEnvironment(environment);
    // Options before the program's path belong to parallel, those after it to lupora-render. "3/:"
    // asks for three workers on this machine, while the later "--jobs 1" holds each run to one
    // photo at a time. {} is the photo's name and {/.} the same without folder or suffix, so
    // p0.jpg is expected back as parallel/p0-loupes.jpg.
    run.start(parallel,
              QStringList{"--will-cite", "--sshlogin", "3/:", "--basefile", "work.lup",
                          "--transferfile", "{}", "--return", "parallel/{/.}-loupes.jpg",
                          QStringLiteral(LUPORA_RENDER), "--pairs-from", "work.lup", "--out-dir",
                          "parallel", "--jobs", "1", "--quiet", "{}", ":::"} +
                  photos);
    // The exit code means something only once the process has ended, hence the assertion; the
    // limit is two minutes.
    ASSERT_TRUE(run.waitForFinished(120'000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(outputs(folder, "parallel"), outputs(folder, "jobs"));
    for (const QString& name : outputs(folder, "jobs")) {
        EXPECT_EQ(fileBytes(folder.path("parallel/" + name)),
                  fileBytes(folder.path("jobs/" + name)))
            << name.toStdString();
    }
    // Two empty folders would pass the comparisons above, so the count shows that six pictures
    // were really compared.
    EXPECT_EQ(outputs(folder, "jobs").size(), 6);
}

// An output that cannot take its place (a folder stands there): the message names the photo and
// the picture, and the other photo is written.
TEST(Series, AnOutputThatCannotBeWrittenIsNamed) {
    const RenderFolder folder;
    writePhoto(folder.path("a.jpg"), 40, 30);
    writePhoto(folder.path("b.jpg"), 40, 30);
    // A folder now bears the very name of b's output, and a file cannot replace it.
    QDir().mkpath(folder.path("out/b-loupes.jpg"));
    const RenderRun run =
        folder.run(QStringList{"--out-dir", "out", "a.jpg", "b.jpg"} + pairOptions(kPairs));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains(QString::fromUtf8("photo « b.jpg », image « out/b-loupes.jpg » : ")))
        << run.err.toStdString();
    // The b-loupes.jpg listed here is the folder made above, still in place; no temporary file
    // stands beside the two entries.
    EXPECT_EQ(outputs(folder, "out"), (QStringList{"a-loupes.jpg", "b-loupes.jpg"}));
    EXPECT_FALSE(QImage(folder.path("out/a-loupes.jpg")).isNull());
}

// One refused command line. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores. The exit code is 2 when the command line itself is wrong and 1 when the
// files or paths it names are the trouble. The last field is a piece of the expected message, not
// the whole of it.
struct SeriesRefusalRow {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* says;
};

// GoogleTest finds this function through the row's namespace, so it must stay in the same one;
// without it a failure would print the row as raw bytes.
void PrintTo(const SeriesRefusalRow& row, std::ostream* os) {
    *os << row.name;
}

// The fixture holds no state: each row builds its own folder in the test body.
class SeriesRefusal : public ::testing::TestWithParam<SeriesRefusalRow> {};

// Nothing is written, not even the output folder, and one French line says why.
TEST_P(SeriesRefusal, WritesNothing) {
    const SeriesRefusalRow& row = GetParam();
    const RenderFolder folder;
    QDir().mkpath(folder.path("x"));
    QDir().mkpath(folder.path("y"));
    for (const char* name : {"a.jpg", "x/a.jpg", "y/a.jpg"}) {
        writePhoto(folder.path(name), 20, 20);
    }
    writeFileBytes(folder.path("file"), "not a folder");
    writeFileBytes(folder.path("empty.txt"), "\n\n");
    // Taken after the setup and before the run, so that any difference comes from the run.
    const QStringList before = folder.names();
    // A valid pair that fits a 20 by 20 photo is added to each row, so that a lack of pairs is
    // never the reason for the refusal.
    const RenderRun run = folder.run(row.arguments + QStringList{"--pair", "2/5/5|4/12/12"});
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.says))) << run.err.toStdString();
    // One line end means one line: no warning or count of pictures may go with the refusal.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_EQ(folder.names(), before);
}

// In the second row, a.jpg would be written to x/a-loupes.jpg, which the same line lists as a
// photo. The setup makes no such file, so the refusal has to come from the paths alone. In the
// first row the photos differ by folder only, and the folder is not part of an output's name.
INSTANTIATE_TEST_SUITE_P(
    Lines, SeriesRefusal,
    ::testing::Values(
        SeriesRefusalRow{"two_photos_of_one_name",
                         {"--out-dir", "out", "x/a.jpg", "y/a.jpg"},
                         1,
                         "Les photos « x/a.jpg » et « y/a.jpg » donneraient le même fichier "
                         "« out/a-loupes.jpg ». Rien n'est écrit"},
        SeriesRefusalRow{"an_output_onto_a_photo",
                         {"--out-dir", "x", "--format", "jpeg", "a.jpg", "x/a-loupes.jpg"},
                         1,
                         "prendrait la place de la photo"},
        SeriesRefusalRow{"output_folder_a_file",
                         {"--out-dir", "file", "a.jpg"},
                         1,
                         "Le dossier des images finales « file » est un fichier."},
        SeriesRefusalRow{"a_save_in_a_series",
                         {"--out-dir", "out", "--save", "o.jpg", "a.jpg"},
                         2,
                         "L'option --save ne va pas avec une série"},
        SeriesRefusalRow{"no_photo", {"--out-dir", "out"}, 2, "La série n'a aucune photo"},
        SeriesRefusalRow{"an_empty_list",
                         {"--out-dir", "out", "--photos-from", "empty.txt"},
                         2,
                         "La liste de --photos-from ne nomme aucune photo."},
        SeriesRefusalRow{"no_jobs",
                         {"--out-dir", "out", "--jobs", "0", "a.jpg"},
                         2,
                         "(--jobs) va de 1 à 1024 : « 0 »."},
        SeriesRefusalRow{"a_photo_option",
                         {"--out-dir", "out", "--photo", "a.jpg", "a.jpg"},
                         2,
                         "sans --archive ni --photo"},
        SeriesRefusalRow{"a_missing_work",
                         {"--pairs-from", "none.lup", "--out-dir", "out", "a.jpg"},
                         1,
                         "none.lup"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lupora::testing
