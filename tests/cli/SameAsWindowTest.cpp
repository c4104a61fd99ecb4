// lupora-render against the window doing the same work: the same pixels, the same JPEG bytes,
// the same archive, whatever the order of the options.
#include "CliFixtures.h"
#include "WindowSession.h"

#include "platform/ColourText.h"

#include "support/Pixels.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace lupora::testing {
namespace {

// Table rows describe one piece of work, and the parameterised test carries it out through the
// command line and through a WindowSession, then compares the outputs. The row is turned into
// arguments by inOrder and into window calls by doAsWindow, so a new row field must be handled in
// both. A scratch folder holds the inputs, the outputs and a .temp folder which the comparisons
// fill and empty. After the window comparison the first outputs are moved aside, the command runs
// again with the arguments from scrambled, and the two runs are compared with each other.
struct Pair {
    int r, x, y, R, X, Y;
    // The fields are written in declaration order, three on each side of the bar: {6, 20, 20, 15,
    // 60, 40} gives "6/20/20|15/60/40".
    QString line() const {
        return QStringLiteral("%1/%2/%3|%4/%5/%6").arg(r).arg(x).arg(y).arg(R).arg(X).arg(Y);
    }
};

struct PairPicture {
    int index;
    const char* file;
};

// Paths are relative to the scratch folder. For an archive input, pairs and pictures are applied
// on top of what the archive already holds, so empty lists leave its own work as it is.
struct SameAsWindowRow {
    const char* name;
    const char* input;  // a photo, or an archive (.lup) the window exported
    std::vector<Pair> pairs;
    std::vector<PairPicture> pictures;
    const char* pen;     // "" when not given
    const char* colour;  // "" when not given
    QStringList outputs;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const SameAsWindowRow& row, std::ostream* os) {
    *os << row.name;
}

// The inputs every row may use, the archive made by the window itself.
void makeInputs(const RenderFolder& folder) {
    // The last argument is the EXIF orientation. Tag 6 is a quarter turn, so the 90 x 60 pixels
    // stand upright as 60 x 90.
    writePhoto(folder.path("turned.jpg"), 90, 60, 6);
    writePhoto(folder.path("wide.jpg"), 41, 20, 8);
    writeWindowWork(folder);
}

// The options in their own order, each value as the next argument.
QStringList inOrder(const SameAsWindowRow& row) {
    const bool archive = QString::fromUtf8(row.input).endsWith(".lup");
    // The list must stay strictly option, value, option, value, because scrambled walks it two
    // entries at a time. An option without a value would shift everything after it.
    QStringList arguments{archive ? "--archive" : "--photo", row.input};
    for (const Pair& pair : row.pairs) {
        arguments << "--pair" << pair.line();
    }
    for (const PairPicture& picture : row.pictures) {
        arguments << "--pair-image" << QStringLiteral("%1=%2").arg(picture.index).arg(picture.file);
    }
    // An empty string leaves the option out altogether, so the default applies, or the archive's
    // own pen.
    if (*row.pen != '\0') {
        arguments << "--pen" << row.pen;
    }
    if (*row.colour != '\0') {
        arguments << "--color" << row.colour;
    }
    for (const QString& output : row.outputs) {
        // The test for .lup is case-sensitive, so "OUT.JPEG" goes to --save and "again.lup" to
        // --export.
        arguments << (output.endsWith(".lup") ? "--export" : "--save") << output;
    }
    return arguments;
}

// The same options the other way round where the order is free (the pairs keep theirs, as do
// the pair pictures), each value after "=".
QStringList scrambled(const SameAsWindowRow& row) {
    const QStringList ordered = inOrder(row);
    // Joining the groups by index puts the outputs first and the input last. The last row becomes
    // --export=photo.lup, --pen=3, --pair-image=0=tall.jpg, --color=clblue,
    // --pair=6/20/20|15/60/40, --photo=photo.jpg, so a picture is named before the pair its index
    // refers to.
    QStringList groups[6];  // outputs, pen, pictures, colour, pairs, input
    for (qsizetype i = 0; i < ordered.size(); i += 2) {
        const QString& option = ordered[i];
        // Whatever matches no name falls into group 5, which is meant for --photo and --archive. A
        // new option added to inOrder lands there too unless it gets a group.
        const int group = option == "--save" || option == "--export" ? 0
                          : option == "--pen"                        ? 1
                          : option == "--pair-image"                 ? 2
                          : option == "--color"                      ? 3
                          : option == "--pair"                       ? 4
                                                                     : 5;
        // Appending keeps the order inside a group, which the pairs need because pictures refer to
        // them by index.
        groups[group] << option + "=" + ordered[i + 1];
    }
    QStringList arguments;
    for (const QStringList& group : groups) {
        arguments << group;
    }
    return arguments;
}

// The window doing the row's work by hand.
void doAsWindow(const SameAsWindowRow& row, const RenderFolder& folder, WindowSession& window) {
    const QString input = folder.path(row.input);
    if (input.endsWith(".lup")) {
        window.import(input);
    } else {
        window.open(input);
    }
    // Pairs are pressed before pictures are given, since a picture's index may refer to a pair
    // added here.
    for (const Pair& p : row.pairs) {
        window.pressPair(p.r, p.x, p.y, p.R, p.X, p.Y);
    }
    for (const PairPicture& picture : row.pictures) {
        window.givePicture(picture.index, folder.path(picture.file));
    }
    if (*row.pen != '\0') {
        window.setPen(QString::fromUtf8(row.pen).toInt());
    }
    if (*row.colour != '\0') {
        window.setColour(platform::parseColour(QString::fromUtf8(row.colour)));
    }
}

void expectSameOutput(const QString& output, const RenderFolder& folder, WindowSession& window) {
    SCOPED_TRACE(output.toStdString());
    const QString path = folder.path(output);
    // Lower-casing sends "OUT.JPEG" to the byte comparison of JPEG files instead of the decoded
    // pixel comparison.
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == "lup") {
        window.exportTo(folder.path(".temp/window.lup"));
        // Archives are compared by their entries and not as whole files. Each side gets a folder
        // of its own so that the two sets do not mix.
        EXPECT_EQ(entriesOf(path, folder.path(".temp/ours")),
                  entriesOf(folder.path(".temp/window.lup"), folder.path(".temp/theirs")));
    } else if (suffix == "jpg" || suffix == "jpeg") {
        window.save(folder.path(".temp/window.jpg"));
        EXPECT_TRUE(fileBytes(path) == fileBytes(folder.path(".temp/window.jpg")));
    } else {
        const QImage ours(path);
        ASSERT_FALSE(ours.isNull());
        // Both pictures are brought to RGB32 first, so a different pixel format after decoding
        // does not count as a difference.
        EXPECT_EQ(firstDifference(ours.convertToFormat(QImage::Format_RGB32),
                                  window.finalPicture().convertToFormat(QImage::Format_RGB32)),
                  QString());
    }
    // The folder is made again at once because the next comparison, and later the renames in the
    // test, write into it.
    QDir(folder.path(".temp")).removeRecursively();
    QDir().mkpath(folder.path(".temp"));
}

class SameAsWindow : public ::testing::TestWithParam<SameAsWindowRow> {};

TEST_P(SameAsWindow, GivesWhatTheWindowGivesForTheSameWorkInAnyOrderOfOptions) {
    const SameAsWindowRow& row = GetParam();
    const RenderFolder folder;
    makeInputs(folder);
    // Listed before the run, so that afterwards the folder must hold exactly these names plus the
    // row's outputs. A stray file fails the test.
    const QStringList inputs = folder.names();

    const RenderRun run = folder.run(inOrder(row));
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QString());
    QStringList expected = inputs + row.outputs;
    expected.sort();
    EXPECT_EQ(folder.names(), expected);
    // This has to be checked before the window comparisons, which put files of their own into
    // .temp.
    EXPECT_EQ(folder.leftInTemp(), QStringList());

    // The window's scratch folder stays apart from .temp, which each comparison empties.
    WindowSession window(folder.path(".window"));
    doAsWindow(row, folder, window);
    for (const QString& output : row.outputs) {
        expectSameOutput(output, folder, window);
    }

    // The options the other way round give the same files.
    for (const QString& output : row.outputs) {
        // Moving the first files away means the second run must really write its outputs. It comes
        // after all window comparisons, because each of those empties .temp.
        ASSERT_TRUE(QFile::rename(folder.path(output), folder.path(".temp/first-" + output)));
    }
    const RenderRun again = folder.run(scrambled(row));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    for (const QString& output : row.outputs) {
        SCOPED_TRACE(output.toStdString());
        const QString first = folder.path(".temp/first-" + output);
        if (output.endsWith(".lup")) {
            EXPECT_EQ(entriesOf(folder.path(output), folder.path(".temp/again")),
                      entriesOf(first, folder.path(".temp/first")));
        } else {
            // Both files come from the same program here, so PNG and BMP are also held to
            // identical bytes, not just identical pixels.
            EXPECT_TRUE(fileBytes(folder.path(output)) == fileBytes(first));
        }
    }
}

// The rows also cover how values are spelled: a negative coordinate as in "8/2/85|25/50/-5", a
// colour name in lower case, a colour given as a number, and an output suffix in capitals.
INSTANTIATE_TEST_SUITE_P(
    Rows, SameAsWindow,
    ::testing::Values(
        SameAsWindowRow{"photo with two pairs, default pen and colour, as PNG",
                        "photo.jpg",
                        {{6, 20, 20, 15, 60, 40}, {4, 100, 10, 10, 90, 60}},
                        {},
                        "",
                        "",
                        {"out.png"}},
        SameAsWindowRow{"photo turned by its EXIF tag, a pair across the edge, as BMP",
                        "turned.jpg",
                        {{8, 2, 85, 25, 50, -5}},
                        {},
                        "2",
                        "clNavy",
                        {"out.bmp"}},
        SameAsWindowRow{"pictures of their own from a tall and a turned photo, as JPEG",
                        "photo.jpg",
                        {{6, 20, 20, 15, 60, 40}, {5, 110, 70, 20, 30, 60}},
                        {{0, "tall.jpg"}, {1, "wide.jpg"}},
                        "7",
                        "clYellow",
                        {"out.jpg"}},
        SameAsWindowRow{"archive with its own pen, colour, pairs and picture, as PNG",
                        "work.lup",
                        {},
                        {},
                        "",
                        "",
                        {"out.png"}},
        SameAsWindowRow{"archive with a pair added and pictures replaced, as JPEG and archive",
                        "work.lup",
                        {{3, 50, 50, 12, 10, 70}},
                        {{0, "wide.jpg"}, {2, "tall.jpg"}, {1, "wide.jpg"}},
                        "",
                        "",
                        {"OUT.JPEG", "again.lup"}},
        SameAsWindowRow{"archive with pen and a colour without a name given, as BMP",
                        "work.lup",
                        {},
                        {},
                        "100",
                        "$00123456",
                        {"out.bmp"}},
        SameAsWindowRow{"photo exported with its pairs, pen and colour",
                        "photo.jpg",
                        {{6, 20, 20, 15, 60, 40}},
                        {{0, "tall.jpg"}},
                        "3",
                        "clblue",
                        {"photo.lup"}}),
    [](const ::testing::TestParamInfo<SameAsWindowRow>& info) {
        // The row names hold spaces and commas, while GoogleTest accepts only letters, digits and
        // underscores in a parameter name and needs each to be unique.
        return testName(info.param.name);
    });

}  // namespace
}  // namespace lupora::testing
