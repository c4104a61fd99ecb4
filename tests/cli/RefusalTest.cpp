// Wrong command lines and hostile or failing inputs and outputs: a French message on one line,
// a status that says which, and no file written.
#include "CliFixtures.h"

#include "support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// The entries the window's export writes for a 30 x 20 picture with one pair, with some changed.
Entries archiveEntries(const QString& name = {}, const QByteArray& data = {}) {
    // The order matters to a caller: params.txt has to stay last, because makeInputs drops it with
    // removeLast to get an archive without settings. Each half of the pair line reads radius/x/y,
    // the small circle first: 2/3/4|5/15/6 is a circle of radius 2 centred at (3, 4) and its big
    // circle of radius 5 centred at (15, 6). The entry images/0.bmp is present but holds no bytes.
    Entries entries{{"fond.bmp", bmpBytes(positionCoded(30, 20))},
                    {"cercles.txt", "2/3/4|5/15/6\r\n"},
                    {"images/0.bmp", QByteArray()},
                    {"params.txt", "3\r\nclBlue\r\n"}};
    // The loop takes each entry by reference, so that the replacement lands in the list that is
    // returned and not in a copy.
    for (auto& entry : entries) {
        // Without arguments the name is a null string, which equals none of the four names, and
        // the list comes back unchanged. A name that is not in the list also changes nothing and
        // is not reported, so a misspelt name would quietly give the plain work.
        if (entry.first == name) {
            // Only the data is replaced; the name and the place in the list stay. Empty data
            // therefore makes an entry of zero bytes, which is a different case from an entry that
            // is absent.
            entry.second = data;
        }
    }
    return entries;
}

// The inputs the rows refer to.
void makeInputs(const RenderFolder& folder) {
    // The good photo of the rows, 60 x 40, large enough for both circles of kPair. This function
    // has to return void, because the ASSERT_TRUE further down leaves it with a plain return.
    writePhoto(folder.path("photo.jpg"), 60, 40);
    // This photo and the next are damaged in two different ways, because the --strict rows expect
    // a different sentence for each: a file that stops before the end of the picture, and a file
    // with corrupt data inside. Both rows expect status 1, since the command line itself is
    // correct.
    writeDamagedPhoto(folder.path("cut.jpg"), 60, 40, Damage::CutShort);
    writeDamagedPhoto(folder.path("corrupt.jpg"), 60, 40, Damage::StrayMarker);
    // The byte 0x5a repeated matches no picture signature, so the extension .jpg is the only thing
    // that speaks for a JPEG. The rows use this file both as the photo and as a pair's picture.
    writeFileBytes(folder.path("noise.jpg"), QByteArray(3000, '\x5a'));
    // The text starts with the letters PK, as a zip does, but the bytes 3 and 4 that follow them
    // in a zip's first header are not there. A check of the first two letters alone would let it
    // through.
    writeFileBytes(folder.path("notzip.lup"), "PK but not really a zip archive");
    // A folder under a picture's name. The extension matters: --save folder.png has a known
    // format, so the run gets past the check of the command line (status 2) and fails on the
    // folder itself (status 1). The same folder also serves as a photo and as a pair's picture.
    QDir().mkpath(folder.path("folder.png"));
    // The archive that the rows take as good. It holds one pair, number 0, so a pair added with
    // --pair becomes number 1, and 2 is the first number refused.
    writeZip(folder.path("work.lup"), archiveEntries());
    // An empty background does not stop the import: the rows that read this archive expect the
    // later message that there is no picture to save. In badbmp.lup, next, the background has
    // bytes that are no bitmap, and there the import itself is what fails.
    writeZip(folder.path("empty.lup"), archiveEntries("fond.bmp", QByteArray()));
    // The data begins with BM, the signature of a bitmap file, so the refusal has to come from
    // reading what follows the signature.
    writeZip(folder.path("badbmp.lup"), archiveEntries("fond.bmp", "BM not a bitmap"));
    Entries noParams = archiveEntries();
    // This removes params.txt, the last entry that archiveEntries lists. An entry added after it
    // there would be removed in its place, and the row about missing settings would no longer test
    // them.
    noParams.removeLast();
    writeZip(folder.path("noparams.lup"), noParams);
    Entries hostile = archiveEntries();
    // The added entry comes after the four good ones, so the good entries may already have been
    // handled when this name is met. The whole import still has to fail, with a message that
    // quotes the name.
    hostile.append(qMakePair(QStringLiteral("../../escaped.txt"), QByteArray("hostile")));
    writeZip(folder.path("hostile.lup"), hostile);
    // A folder for --pairs-json to be pointed at; the row expects the same sentence as for a photo
    // that is a folder.
    QDir().mkpath(folder.path("folder.json"));
    // This one serves in both directions: as the archive to read, where the message says that the
    // file cannot be opened, and as the target of --export, where it says that the file cannot be
    // created.
    QDir().mkpath(folder.path("folder.lup"));
    // A PNG of its own, and the same with a work chunk whose CRC is wrong.
    ASSERT_TRUE(positionCoded(30, 20).save(folder.path("plain.png"), "PNG"));
    // The bytes of the PNG just saved, so that damaged.png differs from plain.png by the inserted
    // chunk alone. The row for plain.png expects the answer that the picture keeps no work, the
    // row for this one that its work is damaged.
    QByteArray damaged = fileBytes(folder.path("plain.png"));
    // A PNG ends with the IEND chunk, which takes 12 bytes: 4 for the length 0, 4 for the type and
    // 4 for the CRC. Inserting at size - 12 puts the new chunk just before it. The chunk takes 4
    // bytes for the length 5, 4 for loUP, 5 for hello and 4 for a CRC of zeros, 17 in all. The
    // count has to be given, since the text starts with a zero byte and would otherwise be taken
    // as empty.
    damaged.insert(damaged.size() - 12, QByteArray("\0\0\0\5loUPhello\0\0\0\0", 17));
    writeFileBytes(folder.path("damaged.png"), damaged);
    writeFileBytes(folder.path("notpreset.txt"), "name=Photo\npen=3\n");
    writeFileBytes(folder.path("badpen.preset"), "lupora-preset 1\nname=Large\npen=300\n");
}

// One wrong run and what it must answer. It is an aggregate, so the rows and badJson fill it in
// the order of the fields: a field added in the middle would shift the values of every row, while
// one added at the end with a default leaves the rows as they are.
struct RefusalRow {
    // This also becomes the test's name, by way of testName, and GoogleTest demands distinct names
    // within one INSTANTIATE_TEST_SUITE_P. The same words may return in another block, as "unknown
    // dash" does in BadJson and in BadStyles, because the block's own name goes in front.
    const char* name;
    // The files are given by the bare names that makeInputs creates. A name it does not create,
    // such as missing.jpg, is how a row asks for a file that is not there.
    QStringList arguments;
    // 2 is for a command line that is wrong in itself, 1 for a correct line whose input or output
    // fails. The status goes by the cause and not by the block: the two --strict rows with damaged
    // photos stand among the wrong lines and expect 1, and so do the preset files among the bad
    // styles.
    int status;
    // UTF-8 text, decoded before it is compared. Only the pointer is kept, so it has to point to
    // something that outlives the rows, as a string literal does; the data of a temporary
    // QByteArray would be gone when the test runs.
    const char* message;  // a part of the one line on standard error
    // The default lets the rows that read nothing from standard input leave it out. The rows of
    // StandardStreams and BadJson are the ones that set it.
    QByteArray input{};   // standard input
};

// GoogleTest finds this function through the namespace of RefusalRow, so it has to stay beside the
// type. Without it, a failing row would be printed as the raw bytes of the struct.
void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

// The fixture holds nothing of its own; it exists so that the five blocks of rows can share the
// one test body below.
class Refusal : public ::testing::TestWithParam<RefusalRow> {};

// The same checks serve for each row, whatever went wrong. The body fills a folder, notes the
// names in it, runs the program once, then checks the status, the shape and content of the
// message, and finally that nothing was added to the disk or left behind.
TEST_P(Refusal, ExitsWithItsStatusAndOneFrenchLineAndWritesNothing) {
    const RefusalRow& row = GetParam();
    // The folder is built inside the body, so each row has one to itself and no row depends on
    // what another did or on the order in which they run.
    const RenderFolder folder;
    makeInputs(folder);
    // This has to come after makeInputs and before the run. Taken earlier, the inputs would count
    // as files written by the program; taken later, a file left by the program would be part of
    // the expected list.
    const QStringList before = folder.names();

    const RenderRun run = folder.run(row.arguments, row.input);
    // An ASSERT and not an EXPECT: after a crash the exit code and the message mean nothing, and
    // the checks below would only bury the real cause.
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, row.status);
    // The prefix also makes an empty standard error fail, so a run that stops with the right
    // status but says nothing does not pass.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("lupora-render: "))) << run.err.toStdString();
    // The rows give only a part of the line, which leaves them free of the words around it. The
    // texts hold accents and French quotation marks, hence the decoding from UTF-8 before the
    // search.
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.message))) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith('\n'));
    // Together with the check that the text ends in a line feed, a count of one means exactly one
    // complete line. This matters where the message could repeat what the user typed: the row with
    // the label "Voir\nici" would give a count of 2 if its line break were echoed as it is.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    // The ranges cover the codes 0 to 31 and 127, with a gap at 10, the line feed that ends the
    // message. A tab (9) is refused as well. The backslashes are doubled so that the pattern
    // itself receives \x00 and not a real zero byte. The JSON row with an escape sequence in a
    // colour relies on this: the code 27 has to come out as the four visible characters \x1B.
    EXPECT_FALSE(
        run.err.contains(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0B-\\x1F\\x7F]"))))
        << "a control character sent to the terminal";
    // This matters most for the rows that send a picture to standard output with --save -: a
    // refused run must not have put the start of a picture there.
    EXPECT_EQ(run.out, QString());
    // This compares names, so it shows a file added or removed but not one whose content changed;
    // FailedRun below covers the contents. For a row with two outputs of which one could be
    // written, it demands that the good one is not left behind either.
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(folder.leftInTemp(), QStringList());
    // For the archive with the entry ../../escaped.txt. Unpacked in a directory directly inside
    // the folder, two steps up lead to this path, beside the folder, where the comparison of names
    // does not look. Unpacked one level deeper, the file would land in the folder itself and that
    // comparison would show it.
    EXPECT_FALSE(QFile::exists(folder.path("../escaped.txt")));
}

// A correct pair, for rows whose fault lies elsewhere. On the 60 x 40 photo the small circle spans
// 6 to 14 both ways, and the big one 32 to 48 across and 12 to 28 down, so both fit. With --photo
// it is pair 0 and the first number refused is 1; with work.lup it is pair 1 and the first refused
// is 2.
const QString kPair = QStringLiteral("4/10/10|8/40/20");

INSTANTIATE_TEST_SUITE_P(
    WrongLines, Refusal,
    ::testing::Values(
        RefusalRow{"nothing on the line", {}, 2, "exactement une des options --archive et --photo"},
        RefusalRow{"both inputs",
                   {"--archive", "work.lup", "--photo", "photo.jpg", "--save", "o.png"},
                   2,
                   "exactement une des options --archive et --photo"},
        RefusalRow{"no output", {"--photo", "photo.jpg"}, 2, "au moins une des options --save"},
        RefusalRow{"unknown option",
                   {"--photo", "photo.jpg", "--zoom", "50", "--save", "o.png"},
                   2,
                   "Option inconnue : « --zoom »."},
        RefusalRow{"argument without an option",
                   {"photo.jpg", "--save", "o.png"},
                   2,
                   "Argument inattendu : « photo.jpg »."},
        RefusalRow{"value missing at the end",
                   {"--photo", "photo.jpg", "--save"},
                   2,
                   "L'option --save demande une valeur."},
        RefusalRow{"empty value after the equals sign",
                   {"--photo=", "--save", "o.png"},
                   2,
                   "L'option --photo demande une valeur."},
        RefusalRow{"strict on a photo cut short",
                   {"--photo", "cut.jpg", "--strict", "--save", "o.png", "--export", "w.lup"},
                   1,
                   "Photo refusée (--strict) : La photo « cut.jpg » est incomplète : le fichier "
                   "s'arrête avant la fin de l'image."},
        RefusalRow{"strict on a photo with corrupt data",
                   {"--strict", "--photo", "corrupt.jpg", "--save", "o.jpg"},
                   1,
                   "Photo refusée (--strict) : La photo « corrupt.jpg » est abîmée : des données "
                   "du fichier JPEG sont corrompues."},
        RefusalRow{"strict takes no value",
                   {"--photo", "photo.jpg", "--strict=yes", "--save", "o.png"},
                   2,
                   "L'option --strict ne prend pas de valeur : « --strict=yes »."},
        RefusalRow{"the same output option twice",
                   {"--photo", "photo.jpg", "--save", "a.png", "--save", "b.png"},
                   2,
                   "L'option --save est donnée plusieurs fois."},
        RefusalRow{"pair line without its big circle",
                   {"--photo", "photo.jpg", "--pair", "5/10/10", "--save", "o.png"},
                   2,
                   "Paire refusée (--pair « 5/10/10 ») : Index de liste hors limites (1)"},
        RefusalRow{"pair line with a word for a radius",
                   {"--photo", "photo.jpg", "--pair", "5/10/10|x/1/2", "--save", "o.png"},
                   2,
                   "'x' n'est pas une valeur entière correcte"},
        RefusalRow{"pen width 0",
                   {"--photo", "photo.jpg", "--pen", "0", "--save", "o.png"},
                   2,
                   "La largeur du trait (--pen) va de 1 à 100 : « 0 »."},
        RefusalRow{"pen width 101",
                   {"--photo", "photo.jpg", "--pen", "101", "--save", "o.png"},
                   2,
                   "va de 1 à 100 : « 101 »."},
        RefusalRow{"pen width that is no number",
                   {"--photo", "photo.jpg", "--pen", "3px", "--save", "o.png"},
                   2,
                   "va de 1 à 100 : « 3px »."},
        RefusalRow{"unknown colour name",
                   {"--photo", "photo.jpg", "--color", "clRouge", "--save", "o.png"},
                   2,
                   "Couleur refusée (--color) : 'clRouge' n'est pas une valeur entière correcte"},
        RefusalRow{"pair picture for a photo without pairs",
                   {"--photo", "photo.jpg", "--pair-image", "0=photo.jpg", "--save", "o.png"},
                   2,
                   "--pair-image 0 : il n'y a pas de paire 0 (0 paire(s)"},
        RefusalRow{"pair picture past the archive's pair and the added one",
                   {"--archive", "work.lup", "--pair", kPair, "--pair-image", "2=photo.jpg",
                    "--save", "o.png"},
                   2,
                   "il n'y a pas de paire 2 (2 paire(s)"},
        RefusalRow{
            "pair picture without a file",
            {"--photo", "photo.jpg", "--pair", kPair, "--pair-image", "0=", "--save", "o.png"},
            2,
            "L'option --pair-image attend N=FICHIER"},
        RefusalRow{"pair picture with a negative number",
                   {"--photo", "photo.jpg", "--pair", kPair, "--pair-image", "-1=photo.jpg",
                    "--save", "o.png"},
                   2,
                   "« -1=photo.jpg »"},
        RefusalRow{"picture saved as GIF",
                   {"--photo", "photo.jpg", "--save", "o.gif"},
                   2,
                   "Format inconnu pour --save : « o.gif »"},
        RefusalRow{"picture saved without extension",
                   {"--photo", "photo.jpg", "--save", "resultat"},
                   2,
                   "Format inconnu pour --save"},
        RefusalRow{"unknown format name",
                   {"--photo", "photo.jpg", "--format", "gif", "--save", "o.png"},
                   2,
                   "Format inconnu (--format) : « gif »"},
        RefusalRow{"quality zero",
                   {"--photo", "photo.jpg", "--quality", "0", "--save", "o.jpg"},
                   2,
                   "La qualité (--quality) va de 1 à 100 : « 0 »."},
        RefusalRow{"quality above 100",
                   {"--photo", "photo.jpg", "--quality=101", "--save", "o.webp"},
                   2,
                   "« 101 »"},
        RefusalRow{"label of 41 characters",
                   {"--photo", "photo.jpg", "--pair", kPair, "--label", "0=" + QString(41, u'x'),
                    "--save", "o.jpg"},
                   2,
                   "Étiquette refusée (--label 0) : Le texte de l'étiquette a 41 caractères : une "
                   "étiquette en tient 40 au plus, sur une ligne."},
        RefusalRow{
            "label with a line break",
            {"--photo", "photo.jpg", "--pair", kPair, "--label", "0=Voir\nici", "--save", "o.jpg"},
            2,
            "Le texte de l'étiquette tient sur une ligne, sans saut de ligne ni caractère "
            "de contrôle."},
        RefusalRow{"label of spaces",
                   {"--photo", "photo.jpg", "--pair", kPair, "--label", "0=   ", "--save", "o.jpg"},
                   2,
                   "Le texte de l'étiquette est vide."},
        RefusalRow{"label without its pair",
                   {"--photo", "photo.jpg", "--pair", kPair, "--label", "1=B", "--save", "o.jpg"},
                   2,
                   "--label 1 : il n'y a pas de paire 1 (1 paire(s), numérotées à partir de 0)."},
        RefusalRow{"unknown kind of labels",
                   {"--photo", "photo.jpg", "--labels", "roman", "--save", "o.jpg"},
                   2,
                   "Étiquettes inconnues (--labels) : « roman » (numbers, letters ou none)."},
        RefusalRow{
            "unknown place of a label",
            {"--photo", "photo.jpg", "--pair", kPair, "--label-place", "0=top", "--save", "o.jpg"},
            2,
            "Place d'étiquette inconnue (--label-place) : « top » (auto, nw, ne, sw ou se)."},
        RefusalRow{"unknown connector",
                   {"--photo", "photo.jpg", "--connector", "curve", "--save", "o.jpg"},
                   2,
                   "Liaison inconnue (--connector) : « curve » (line ou tangents)."},
        RefusalRow{"switch given a value",
                   {"--photo", "photo.jpg", "--smooth=yes", "--save", "o.jpg"},
                   2,
                   "L'option --smooth ne prend pas de valeur : « --smooth=yes »."},
        RefusalRow{"work kept in a JPEG",
                   {"--photo", "photo.jpg", "--embed-work", "--save", "o.jpg"},
                   2,
                   "L'option --embed-work demande une image finale PNG (--save FICHIER.png, ou "
                   "--format png)"},
        RefusalRow{"work kept in a PNG name saved as JPEG",
                   {"--photo", "photo.jpg", "--embed-work", "--format", "jpeg", "--save", "o.png"},
                   2,
                   "L'option --embed-work demande une image finale PNG"},
        RefusalRow{"work kept without a picture saved",
                   {"--photo", "photo.jpg", "--embed-work", "--export", "o.lup"},
                   2,
                   "L'option --embed-work demande une image finale PNG"},
        RefusalRow{"picture and archive to the same file",
                   {"--photo", "photo.jpg", "--save", "o.png", "--export", "./o.png"},
                   2,
                   "désignent le même fichier"},
        RefusalRow{"snippet onto the archive",
                   {"--photo", "photo.jpg", "--export", "o.tex", "--snippet", "o.tex"},
                   2,
                   "Les options --export et --snippet désignent le même fichier : « o.tex »."},
        RefusalRow{"snippet without a kind",
                   {"--photo", "photo.jpg", "--snippet", "o.txt"},
                   2,
                   "Format inconnu pour --snippet : « o.txt » (extensions possibles : .tex, .typ ; "
                   "ou bien --snippet-format)."},
        RefusalRow{"unknown snippet kind",
                   {"--photo", "photo.jpg", "--snippet", "o.tex", "--snippet-format", "latex"},
                   2,
                   "Format inconnu (--snippet-format) : « latex » (tikz ou typst)."}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// Shapes and samplings: index counted as --pair-image counts, after the archive's pairs and the
// added ones.
INSTANTIATE_TEST_SUITE_P(
    WrongStyles, Refusal,
    ::testing::Values(
        RefusalRow{"unknown shape",
                   {"--archive", "work.lup", "--shape", "0=triangle", "--save", "o.png"},
                   2,
                   "Forme inconnue (--shape) : « triangle » (circle, square, rounded ou "
                   "rect:RAPPORT)."},
        RefusalRow{"shape in capitals",
                   {"--archive", "work.lup", "--shape", "0=Square", "--save", "o.png"},
                   2,
                   "Forme inconnue (--shape) : « Square »"},
        RefusalRow{"rectangle without its ratio",
                   {"--archive", "work.lup", "--shape", "0=rect", "--save", "o.png"},
                   2,
                   "Le rectangle demande son rapport de la largeur à la hauteur (--shape "
                   "N=rect:RAPPORT) : « rect »."},
        RefusalRow{"rectangle with an empty ratio",
                   {"--archive", "work.lup", "--shape", "0=rect:", "--save", "o.png"},
                   2,
                   "Le rapport du rectangle (--shape) est un nombre de 0.01 à 100, avec un point "
                   "décimal : « rect: »."},
        RefusalRow{"ratio zero",
                   {"--archive", "work.lup", "--shape", "0=rect:0", "--save", "o.png"},
                   2,
                   "de 0.01 à 100, avec un point décimal : « rect:0 »."},
        RefusalRow{"ratio negative",
                   {"--archive", "work.lup", "--shape", "0=rect:-2", "--save", "o.png"},
                   2,
                   "« rect:-2 »"},
        RefusalRow{"ratio above the bound",
                   {"--archive", "work.lup", "--shape", "0=rect:100.01", "--save", "o.png"},
                   2,
                   "« rect:100.01 »"},
        RefusalRow{"ratio below the bound",
                   {"--archive", "work.lup", "--shape", "0=rect:0.005", "--save", "o.png"},
                   2,
                   "« rect:0.005 »"},
        RefusalRow{"ratio that is no number",
                   {"--archive", "work.lup", "--shape", "0=rect:large", "--save", "o.png"},
                   2,
                   "« rect:large »"},
        RefusalRow{"ratio with a decimal comma",
                   {"--archive", "work.lup", "--shape", "0=rect:1,5", "--save", "o.png"},
                   2,
                   "« rect:1,5 »"},
        RefusalRow{"ratio infinite",
                   {"--archive", "work.lup", "--shape", "0=rect:inf", "--save", "o.png"},
                   2,
                   "« rect:inf »"},
        RefusalRow{"ratio given to a square",
                   {"--archive", "work.lup", "--shape", "0=square:2", "--save", "o.png"},
                   2,
                   "Seul le rectangle prend un rapport (--shape) : « square:2 »."},
        RefusalRow{
            "shape past the archive's pair and the added one",
            {"--archive", "work.lup", "--pair", kPair, "--shape", "2=square", "--save", "o.png"},
            2,
            "--shape 2 : il n'y a pas de paire 2 (2 paire(s), numérotées à partir de 0)."},
        RefusalRow{"shape without its number",
                   {"--archive", "work.lup", "--shape", "square", "--save", "o.png"},
                   2,
                   "L'option --shape attend N=FORME, N à partir de 0 : « square »."},
        RefusalRow{"shape with a negative number",
                   {"--archive", "work.lup", "--shape", "-1=square", "--save", "o.png"},
                   2,
                   "L'option --shape attend N=FORME, N à partir de 0 : « -1=square »."},
        RefusalRow{"shape with nothing after the equals sign",
                   {"--archive", "work.lup", "--shape", "0=", "--save", "o.png"},
                   2,
                   "L'option --shape attend N=FORME, N à partir de 0 : « 0= »."},
        RefusalRow{"unknown sampling",
                   {"--archive", "work.lup", "--sampling", "0=bilinear", "--save", "o.png"},
                   2,
                   "Échantillonnage inconnu (--sampling) : « bilinear » (design, smooth ou "
                   "nearest)."},
        RefusalRow{"sampling for a photo without pairs",
                   {"--photo", "photo.jpg", "--sampling", "0=nearest", "--save", "o.png"},
                   2,
                   "--sampling 0 : il n'y a pas de paire 0 (0 paire(s)"},
        RefusalRow{"sampling with a word for its number",
                   {"--archive", "work.lup", "--sampling", "one=nearest", "--save", "o.png"},
                   2,
                   "L'option --sampling attend N=MODE, N à partir de 0 : « one=nearest »."},
        RefusalRow{"sampling without a value",
                   {"--archive", "work.lup", "--export", "o.lup", "--sampling"},
                   2,
                   "L'option --sampling demande une valeur."}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// These lines are correct, so each row expects 1: the fault shows only when a file is read or
// written. Some rows pair a good output with a bad one, such as o.jpg with missing/o.lup. Since
// Refusal allows no new name in the folder, the program may not leave o.jpg there once the archive
// has failed. The snippet row with work.lup asks the same of o.png.
INSTANTIATE_TEST_SUITE_P(
    FailedInputsAndOutputs, Refusal,
    ::testing::Values(
        RefusalRow{"missing photo",
                   {"--photo", "missing.jpg", "--save", "o.jpg"},
                   1,
                   "Le fichier « missing.jpg » est introuvable."},
        RefusalRow{"photo that is no picture",
                   {"--photo", "noise.jpg", "--save", "o.jpg"},
                   1,
                   "Ce fichier n'est pas une image que Lupora sait lire (JPEG, PNG, TIFF, WebP, "
                   "BMP, HEIC, HEIF ou AVIF)."},
        RefusalRow{"photo that is a folder",
                   {"--photo", "folder.png", "--save", "o.jpg"},
                   1,
                   "« folder.png » n'est pas un fichier."},
        RefusalRow{"archive that is a folder",
                   {"--archive", "folder.lup", "--save", "o.jpg"},
                   1,
                   "Erreur à l'import ! Impossible d'ouvrir le fichier \"folder.lup\". Le "
                   "chemin désigne un dossier."},
        RefusalRow{"missing archive",
                   {"--archive", "missing.lup", "--save", "o.jpg"},
                   1,
                   "Erreur à l'import ! Impossible d'ouvrir le fichier"},
        RefusalRow{"archive that is no zip",
                   {"--archive", "notzip.lup", "--export", "o.lup"},
                   1,
                   "Erreur à l'import ! Erreur de lecture du fichier zip"},
        RefusalRow{"archive with an entry leading out of its folder",
                   {"--archive", "hostile.lup", "--save", "o.png"},
                   1,
                   "Erreur à l'import ! Nom d'entrée refusé dans l'archive : "
                   "\"../../escaped.txt\""},
        RefusalRow{"picture that keeps no work",
                   {"--archive", "plain.png", "--save", "o.png"},
                   1,
                   "Erreur à l'import ! L'image « plain.png » ne contient pas de travail "
                   "modifiable."},
        RefusalRow{"picture whose work is damaged",
                   {"--archive", "damaged.png", "--save", "o.png", "--export", "o.lup"},
                   1,
                   "Erreur à l'import ! Le travail modifiable contenu dans l'image est endommagé "
                   "(erreur de CRC dans un bloc « loUP »)."},
        RefusalRow{"archive whose background is no bitmap",
                   {"--archive", "badbmp.lup", "--save", "o.png"},
                   1,
                   "Erreur à l'import ! Image de bitmap non valide"},
        RefusalRow{"archive without its settings",
                   {"--archive", "noparams.lup", "--save", "o.png"},
                   1,
                   "Erreur à l'import ! Impossible d'ouvrir le fichier"},
        RefusalRow{"archive without a picture, saved as JPEG",
                   {"--archive", "empty.lup", "--save", "o.jpg"},
                   1,
                   "Erreur ! Pas d'image à enregistrer !"},
        RefusalRow{"archive without a picture, saved as PNG, and exported",
                   {"--archive", "empty.lup", "--save", "o.png", "--export", "o.lup"},
                   1,
                   "Erreur ! Pas d'image à enregistrer !"},
        RefusalRow{"pair picture that cannot be read",
                   {"--photo", "photo.jpg", "--pair", kPair, "--pair-image", "0=noise.jpg",
                    "--save", "o.png"},
                   1,
                   "Ce fichier n'est pas une image que Lupora sait lire"},
        RefusalRow{"pair picture that is a folder",
                   {"--photo", "photo.jpg", "--pair", kPair, "--pair-image", "0=folder.png",
                    "--save", "o.png"},
                   1,
                   "« folder.png » n'est pas un fichier."},
        RefusalRow{"archive onto a folder",
                   {"--photo", "photo.jpg", "--export", "folder.lup"},
                   1,
                   "Impossible de créer le fichier \"folder.lup\". Le chemin désigne un dossier."},
        RefusalRow{"picture into a missing folder",
                   {"--photo", "photo.jpg", "--save", "missing/o.jpg"},
                   1,
                   "Impossible de créer le fichier"},
        RefusalRow{"picture onto a folder",
                   {"--photo", "photo.jpg", "--save", "folder.png"},
                   1,
                   "Le chemin désigne un dossier."},
        RefusalRow{"good picture, archive into a missing folder",
                   {"--photo", "photo.jpg", "--save", "o.jpg", "--export", "missing/o.lup"},
                   1,
                   "Impossible de créer le fichier"},
        RefusalRow{"work kept in a picture onto a folder",
                   {"--archive", "work.lup", "--embed-work", "--save", "folder.png"},
                   1,
                   "Le chemin désigne un dossier."},
        RefusalRow{"good archive, picture onto a folder",
                   {"--archive", "work.lup", "--export", "o.lup", "--save", "folder.png"},
                   1,
                   "Le chemin désigne un dossier."},
        RefusalRow{"snippet of an archive, which holds no photo file",
                   {"--archive", "work.lup", "--save", "o.png", "--snippet", "o.tex"},
                   1,
                   "Le fragment LaTeX désigne la photo par son fichier, qui manque ou a changé "
                   "depuis son ouverture"},
        RefusalRow{"snippet onto a missing folder",
                   {"--photo", "photo.jpg", "--snippet", "missing/o.typ"},
                   1,
                   "Impossible de créer le fichier"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// "-" for standard input and output: one reader, one writer, a format for the picture, and
// input that is not what the option reads.
INSTANTIATE_TEST_SUITE_P(
    StandardStreams, Refusal,
    ::testing::Values(
        RefusalRow{"two readers of standard input",
                   {"--photo", "-", "--pairs-json", "-", "--save", "o.png"},
                   2,
                   "L'entrée standard ne se lit qu'une fois : --photo - et --pairs-json -."},
        RefusalRow{"a pair picture and the photo from standard input",
                   {"--photo", "-", "--pair", kPair, "--pair-image", "0=-", "--save", "o.png"},
                   2,
                   "--photo - et --pair-image 0=-"},
        RefusalRow{"picture and description both on standard output",
                   {"--photo", "photo.jpg", "--save", "-", "--format", "png", "--describe"},
                   2,
                   "Une seule sortie peut aller sur la sortie standard : --save - et --describe."},
        RefusalRow{"picture and archive both on standard output",
                   {"--photo", "photo.jpg", "--save", "-", "--format", "png", "--export", "-"},
                   2,
                   "--save - et --export -"},
        RefusalRow{"picture on standard output without a format",
                   {"--photo", "photo.jpg", "--save", "-"},
                   2,
                   "indiquez son format avec --format"},
        RefusalRow{"quiet and verbose",
                   {"--photo", "photo.jpg", "--describe", "--quiet", "--verbose"},
                   2,
                   "Les options --quiet et --verbose s'excluent."},
        RefusalRow{"standard input that is no picture",
                   {"--photo", "-", "--format", "png", "--save", "-"},
                   1,
                   "--photo - (entrée standard) : Ce fichier n'est pas une image que Lupora sait "
                   "lire",
                   QByteArray(5000, 'x')},
        RefusalRow{"empty standard input",
                   {"--photo", "-", "--save", "o.png"},
                   1,
                   "--photo - (entrée standard) : aucun octet à lire."},
        RefusalRow{"standard input that is no archive",
                   {"--archive", "-", "--save", "o.png"},
                   1,
                   "--archive - (entrée standard) : Erreur à l'import !",
                   "PK but no zip"},
        RefusalRow{
            "pair picture from standard input that is no picture",
            {"--photo", "photo.jpg", "--pair", kPair, "--pair-image", "0=-", "--save", "o.png"},
            1,
            "--pair-image - (entrée standard) : Ce fichier n'est pas une image",
            "GIF89a"},
        RefusalRow{"pairs from a folder",
                   {"--photo", "photo.jpg", "--pairs-json", "folder.json", "--save", "o.png"},
                   1,
                   "« folder.json » n'est pas un fichier."},
        RefusalRow{"pairs from a missing file",
                   {"--photo", "photo.jpg", "--pairs-json", "missing.json", "--save", "o.png"},
                   1,
                   "« missing.json » est introuvable."}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// JSON for --pairs-json: not JSON, or JSON that says what the work cannot hold. Each message
// names the field and its place.
RefusalRow badJson(const char* name, const QByteArray& json, const char* message) {
    // The values follow the order of RefusalRow, with the JSON last as standard input, which
    // --pairs-json - reads. The line asks for both a picture and an archive, so that Refusal
    // checks that neither is written. The status is 1 in each case, because the line is correct
    // and the fault is in the data. The JSON is held by the row itself, while the name and the
    // message stay pointers and have to be literals.
    return {name,
            {"--photo", "photo.jpg", "--pairs-json", "-", "--save", "o.png", "--export", "o.lup"},
            1,
            message,
            json};
}

const char* const kCircles = R"("detail": {"radius": 4, "x": 10, "y": 10},
                                "lens": {"radius": 8, "x": 40, "y": 20})";

QByteArray withCallout(const char* fields) {
    // The first operand has to be a QByteArray for the + signs to join texts, as two plain
    // literals cannot be added. The closing text ends the callout, the array and the document, in
    // that order.
    return QByteArray(R"({"callouts": [{)") + kCircles + fields + "}]}";
}

// A place is that of the value, not of its key: in {"callouts": [], "zoom": 2} the column is 26,
// where the 2 stands. The row with too many values shows how they are counted. Its zeros stand at
// columns 2, 4, 6 and so on, so column 8388608 is zero number 4194304; the array around them
// counts as well, which makes that zero one more than the 4194304 allowed. For a pair line, the 4
// alone is a complete document, hence the complaint about the slash in column 2.
INSTANTIATE_TEST_SUITE_P(
    BadJson, Refusal,
    ::testing::Values(
        badJson("empty", "  \n", "JSON incorrect, ligne 2, colonne 1 : le document est vide"),
        badJson("a pair line instead", "4/10/10|8/40/20",
                "ligne 1, colonne 2 : « / » après la fin du document."),
        badJson("trailing comma", "{\"callouts\": [],}",
                "colonne 17 : « } » trouvé là où une clé entre guillemets est attendue."),
        badJson("comment", "{\"callouts\": [] // none\n}", "colonne 17 : « / » trouvé là où"),
        badJson("key given twice", "{\"callouts\": [],\n \"callouts\": []}",
                "ligne 2, colonne 2 : la clé « callouts » est donnée deux fois."),
        badJson("unterminated string", "{\"callouts", "la fin du texte arrive dans une chaîne"),
        badJson("bytes that are no UTF-8", "{\"callouts\": [], \"\xff\": 1}",
                "des octets qui ne sont pas de l'UTF-8"),
        badJson("nested too deep", (QByteArray(100, '[') + QByteArray(100, ']')).constData(),
                "plus de 64 tableaux et objets imbriqués."),
        badJson("more values than a work holds",
                "[" + QByteArray("0,").repeated(qsizetype{1} << 22) + "0]",
                "ligne 1, colonne 8388608 : plus de 4194304 valeurs dans le document."),
        badJson("capital True", "{\"callouts\": True}", "s'écrivent en minuscules"),
        badJson("number with a leading zero", "{\"version\": 01, \"callouts\": []}",
                "un nombre ne commence pas par 0"),
        badJson("an array for the document", "[]",
                "JSON refusé, le document (ligne 1, colonne 1) : un objet est attendu, pas un "
                "tableau."),
        badJson("no callouts", "{\"version\": 1}", "le champ « callouts » est demandé."),
        badJson("unknown field", "{\"callouts\": [], \"zoom\": 2}",
                "JSON refusé, zoom (ligne 1, colonne 26) : champ inconnu « zoom » (champs "
                "possibles : version, photo, outline, spotlight, callouts)."),
        badJson("unknown version", "{\"version\": 2, \"callouts\": []}",
                "version (ligne 1, colonne 13) : la valeur va de 1 à 1, pas 2."),
        badJson("unknown field of a callout", withCallout(", \"zoom\": 2").constData(),
                "callouts[0].zoom (ligne 2, colonne 82) : champ inconnu « zoom »"),
        badJson("callout without its lens",
                R"({"callouts": [{"detail": {"radius": 4, "x": 10, "y": 10}}]})",
                "callouts[0] (ligne 1, colonne 15) : « detail » et « lens » sont demandés."),
        badJson("circle without its y",
                R"({"callouts": [{"detail": {"radius": 4, "x": 10}, "lens": {}}]})",
                "callouts[0].detail (ligne 1, colonne 26) : « radius », « x » et « y » sont "
                "demandés."),
        badJson("negative radius",
                R"({"callouts": [{"detail": {"radius": -4, "x": 10, "y": 10}}]})",
                "callouts[0].detail.radius (ligne 1, colonne 37) : la valeur va de 0 à "
                "2147483647, pas -4."),
        badJson("radius with decimals",
                R"({"callouts": [{"detail": {"radius": 4.5, "x": 10, "y": 10}}]})",
                "un nombre entier est attendu, pas 4.5."),
        badJson("centre past 32 bits",
                R"({"callouts": [{"detail": {"radius": 4, "x": 2147483648, "y": 10}}]})",
                "callouts[0].detail.x (ligne 1, colonne 45) : la valeur va de -2147483648 à "
                "2147483647, pas 2147483648."),
        badJson("radius as a text",
                R"({"callouts": [{"detail": {"radius": "4", "x": 10, "y": 10}}]})",
                "un nombre entier est attendu, pas « 4 »."),
        badJson("unknown kind of label",
                withCallout(", \"label\": {\"kind\": \"roman\"}").constData(),
                "callouts[0].label.kind (ligne 2, colonne 92) : étiquette inconnue « roman » "
                "(none, number, letter ou text)."),
        badJson("label text too long",
                withCallout(", \"label\": {\"kind\": \"text\", \"text\": "
                            "\"12345678901234567890123456789012345678901\"}")
                    .constData(),
                "Le texte de l'étiquette a 41 caractères"),
        badJson("label shown at the detail by a number",
                withCallout(", \"label\": {\"detail\": 1}").constData(),
                "callouts[0].label.detail (ligne 2, colonne 94) : true ou false est attendu, pas "
                "1."),
        badJson("unknown shape", withCallout(", \"shape\": \"star\"").constData(),
                "callouts[0].shape (ligne 2, colonne 83) : forme inconnue « star »"),
        badJson("ratio for a circle", withCallout(", \"aspect\": 2").constData(),
                "callouts[0].aspect (ligne 2, colonne 84) : seul le rectangle (« rect ») prend "
                "un rapport autre que 1."),
        badJson("ratio past its bound",
                withCallout(", \"shape\": \"rect\", \"aspect\": 1e3").constData(),
                "callouts[0].aspect (ligne 2, colonne 101) : la valeur va de 0.01 à 100, pas 1e3."),
        badJson("unknown sampling", withCallout(", \"sampling\": \"cubic\"").constData(),
                "échantillonnage inconnu « cubic »"),
        badJson("picture of size zero",
                withCallout(", \"picture\": {\"width\": 0, \"height\": 3}").constData(),
                "callouts[0].picture.width"),
        badJson("unknown own colour", withCallout(", \"style\": {\"color\": \"red\"}").constData(),
                "callouts[0].style.color (ligne 2, colonne 93) : couleur inconnue « red » (un nom "
                "de la liste comme clRed ou #RRVVBB)."),
        badJson("halo of a short hexadecimal",
                withCallout(", \"style\": {\"halo\": \"#FFF\"}").constData(),
                "callouts[0].style.halo (ligne 2, colonne 92) : couleur inconnue « #FFF »"),
        badJson("own pen past 100", withCallout(", \"style\": {\"pen\": 101}").constData(),
                "callouts[0].style.pen (ligne 2, colonne 91) : la valeur va de 1 à 100, pas 101."),
        badJson("own pen 0", withCallout(", \"style\": {\"pen\": 0}").constData(),
                "callouts[0].style.pen (ligne 2, colonne 91) : la valeur va de 1 à 100, pas 0."),
        badJson("unknown dash", withCallout(", \"style\": {\"dash\": \"wavy\"}").constData(),
                "callouts[0].style.dash (ligne 2, colonne 92) : trait inconnu « wavy » (solid, "
                "dashed ou dotted)."),
        badJson("shadow as a text", withCallout(", \"style\": {\"shadow\": \"yes\"}").constData(),
                "callouts[0].style.shadow (ligne 2, colonne 94) : true ou false est attendu, pas "
                "« yes »."),
        badJson("unknown field of a style", withCallout(", \"style\": {\"width\": 3}").constData(),
                "callouts[0].style.width (ligne 2, colonne 93) : champ inconnu « width » (champs "
                "possibles : color, pen, dash, halo, shadow)."),
        badJson("spotlight past 100", "{\"spotlight\": {\"dimming\": 120}, \"callouts\": []}",
                "spotlight.dimming (ligne 1, colonne 27) : la valeur va de 0 à 100, pas 120."),
        badJson("spotlight blur past 50", "{\"spotlight\": {\"blur\": 51}, \"callouts\": []}",
                "spotlight.blur (ligne 1, colonne 24) : la valeur va de 0 à 50, pas 51."),
        badJson("spotlight as a number", "{\"spotlight\": 40, \"callouts\": []}",
                "spotlight (ligne 1, colonne 15) : un objet est attendu, pas 40."),
        badJson("pen width 0", "{\"outline\": {\"pen\": 0}, \"callouts\": []}",
                "outline.pen (ligne 1, colonne 21) : la valeur va de 1 à 100, pas 0."),
        badJson("unknown colour", "{\"outline\": {\"color\": \"mauve\"}, \"callouts\": []}",
                "outline.color (ligne 1, colonne 23) : couleur refusée « mauve »"),
        badJson("colour with a terminal's escape",
                "{\"outline\": {\"color\": \"a\\u001b[31mRED\\u0085\"}, \"callouts\": []}",
                "outline.color (ligne 1, colonne 23) : couleur refusée « a\\x1B[31mRED\\x85 »"),
        badJson("photo without its height", "{\"photo\": {\"width\": 3}, \"callouts\": []}",
                "photo (ligne 1, colonne 11) : « width » et « height » sont demandés.")),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// A failed run leaves a file already at an output's place as it was, even when the other
// output could have been written.
TEST(FailedRun, LeavesExistingOutputsAsTheyWere) {
    // Refusal compares only names, so it could not tell that a file already there was emptied or
    // overwritten. This test puts known contents at the outputs' places and reads them back after
    // two failures that come at different moments.
    const RenderFolder folder;
    makeInputs(folder);
    // These contents are neither a picture nor an archive, so whatever the program might write
    // there would differ from them. They are written after makeInputs, which uses neither of these
    // two names.
    writeFileBytes(folder.path("o.jpg"), "old picture");
    writeFileBytes(folder.path("o.lup"), "old archive");

    // The first failure comes while reading: the photo and the pair are good, but the pair's
    // picture is noise.jpg. Both outputs could be written, so the old files survive only if the
    // program leaves them alone until its inputs have been read.
    const RenderRun run = folder.run({"--photo", "photo.jpg", "--pair", kPair, "--pair-image",
                                      "0=noise.jpg", "--save", "o.jpg", "--export", "o.lup"});
    EXPECT_EQ(run.exitCode, 1);
    // The comparison is with the full old text, so a file cut to zero bytes fails here just as one
    // that was replaced does.
    EXPECT_EQ(fileBytes(folder.path("o.jpg")), QByteArray("old picture"));
    EXPECT_EQ(fileBytes(folder.path("o.lup")), QByteArray("old archive"));

    // The second failure comes while writing: work.lup is good and o.jpg can be written, but the
    // folder of the archive does not exist. A program that finished the picture before trying the
    // archive would already have replaced o.jpg.
    const RenderRun late =
        folder.run({"--archive", "work.lup", "--save", "o.jpg", "--export", "missing/x.lup"});
    EXPECT_EQ(late.exitCode, 1);
    // The old text is still the one written at the start, as nothing restores it between the two
    // runs. If the first run had spoiled the file, this check would fail too, so look at the
    // earlier one first.
    EXPECT_EQ(fileBytes(folder.path("o.jpg")), QByteArray("old picture"));
}

// The pairs' own styles, the spotlight and the presets: each bad value refused before anything is
// read or written.
INSTANTIATE_TEST_SUITE_P(
    BadStyles, Refusal,
    ::testing::Values(
        RefusalRow{"unknown pair colour",
                   {"--photo", "photo.jpg", "--pair", kPair, "--pair-color", "0=clPurple2",
                    "--save", "o.png"},
                   2,
                   "Couleur inconnue (--pair-color) : « clPurple2 »"},
        RefusalRow{"pair colour of five digits",
                   {"--photo", "photo.jpg", "--pair", kPair, "--pair-color", "0=#12345", "--save",
                    "o.png"},
                   2,
                   "Couleur inconnue (--pair-color) : « #12345 »"},
        RefusalRow{
            "pair pen of 0",
            {"--photo", "photo.jpg", "--pair", kPair, "--pair-pen", "0=0", "--save", "o.png"},
            2,
            "La largeur du trait (--pair-pen) va de 1 à 100 : « 0 »."},
        RefusalRow{
            "pair pen of 101",
            {"--photo", "photo.jpg", "--pair", kPair, "--pair-pen", "0=101", "--save", "o.png"},
            2,
            "va de 1 à 100 : « 101 »."},
        RefusalRow{
            "unknown dash",
            {"--photo", "photo.jpg", "--pair", kPair, "--dash", "0=dashdot", "--save", "o.png"},
            2,
            "Tracé inconnu (--dash) : « dashdot » (solid, dashed ou dotted)."},
        RefusalRow{
            "unknown halo colour",
            {"--photo", "photo.jpg", "--pair", kPair, "--halo", "0=white", "--save", "o.png"},
            2,
            "Couleur inconnue (--halo) : « white »"},
        RefusalRow{"shadow of a pair that is not there",
                   {"--photo", "photo.jpg", "--pair", kPair, "--shadow", "1", "--save", "o.png"},
                   2,
                   "--shadow 1 : il n'y a pas de paire 1"},
        RefusalRow{"spotlight over 100",
                   {"--photo", "photo.jpg", "--spotlight", "101", "--save", "o.png"},
                   2,
                   "La pénombre (--spotlight) va de 0 (aucune) à 100 (noir), en pour cent : "
                   "« 101 »."},
        RefusalRow{"negative spotlight",
                   {"--photo", "photo.jpg", "--spotlight=-5", "--save", "o.png"},
                   2,
                   "« -5 »"},
        RefusalRow{"spotlight blur over 50",
                   {"--photo", "photo.jpg", "--spotlight", "40", "--spotlight-blur", "51", "--save",
                    "o.png"},
                   2,
                   "Le flou de la pénombre (--spotlight-blur) va de 0 à 50 pixels : « 51 »."},
        RefusalRow{"unknown preset",
                   {"--photo", "photo.jpg", "--preset", "Aquarelle", "--save", "o.png"},
                   2,
                   "Préréglage inconnu (--preset) : « Aquarelle »"},
        RefusalRow{"preset and preset file",
                   {"--photo", "photo.jpg", "--preset", "Photo", "--preset-file", "p.txt", "--save",
                    "o.png"},
                   2,
                   "Les options --preset et --preset-file s'excluent."},
        RefusalRow{"preset file that is no preset",
                   {"--photo", "photo.jpg", "--preset-file", "notpreset.txt", "--save", "o.png"},
                   1,
                   "Le préréglage est refusé : la première ligne n'est pas « lupora-preset 1 »"},
        RefusalRow{"preset file with a pen out of range",
                   {"--photo", "photo.jpg", "--preset-file", "badpen.preset", "--save", "o.png"},
                   1,
                   "ligne 3 : valeur « 300 » incorrecte pour pen"},
        RefusalRow{"missing preset file",
                   {"--photo", "photo.jpg", "--preset-file", "nothing.txt", "--save", "o.png"},
                   1,
                   "ne peut pas être lu"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

}  // namespace
}  // namespace lupora::testing
