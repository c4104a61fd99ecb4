// Wrong command lines and hostile or failing inputs and outputs: a French message on one line,
// a status that says which, and no file written.
#include "CliFixtures.h"

#include "support/Pixels.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// The entries the window's export writes for a 30 x 20 picture with one pair, with some changed.
Entries archiveEntries(const QString& name = {}, const QByteArray& data = {}) {
    Entries entries{{"fond.bmp", bmpBytes(positionCoded(30, 20))},
                    {"cercles.txt", "2/3/4|5/15/6\r\n"},
                    {"images/0.bmp", QByteArray()},
                    {"params.txt", "3\r\nclBlue\r\n"}};
    for (auto& entry : entries) {
        if (entry.first == name) {
            entry.second = data;
        }
    }
    return entries;
}

// The inputs the rows refer to.
void makeInputs(const RenderFolder& folder) {
    writePhoto(folder.path("photo.jpg"), 60, 40);
    writeDamagedPhoto(folder.path("cut.jpg"), 60, 40, Damage::CutShort);
    writeDamagedPhoto(folder.path("corrupt.jpg"), 60, 40, Damage::StrayMarker);
    writeFileBytes(folder.path("noise.jpg"), QByteArray(3000, '\x5a'));
    writeFileBytes(folder.path("notzip.lup"), "PK but not really a zip archive");
    QDir().mkpath(folder.path("folder.png"));
    writeZip(folder.path("work.lup"), archiveEntries());
    writeZip(folder.path("empty.lup"), archiveEntries("fond.bmp", QByteArray()));
    writeZip(folder.path("badbmp.lup"), archiveEntries("fond.bmp", "BM not a bitmap"));
    Entries noParams = archiveEntries();
    noParams.removeLast();
    writeZip(folder.path("noparams.lup"), noParams);
    Entries hostile = archiveEntries();
    hostile.append(qMakePair(QStringLiteral("../../escaped.txt"), QByteArray("hostile")));
    writeZip(folder.path("hostile.lup"), hostile);
}

struct RefusalRow {
    const char* name;
    QStringList arguments;
    int status;
    const char* message;  // a part of the one line on standard error
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class Refusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(Refusal, ExitsWithItsStatusAndOneFrenchLineAndWritesNothing) {
    const RefusalRow& row = GetParam();
    const RenderFolder folder;
    makeInputs(folder);
    const QStringList before = folder.names();

    const RenderRun run = folder.run(row.arguments);
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, row.status);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.message))) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith('\n'));
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains('\r'));
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(folder.leftInTemp(), QStringList());
    EXPECT_FALSE(QFile::exists(folder.path("../escaped.txt")));
}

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
        RefusalRow{"unknown connector",
                   {"--photo", "photo.jpg", "--connector", "curve", "--save", "o.jpg"},
                   2,
                   "Liaison inconnue (--connector) : « curve » (line ou tangents)."},
        RefusalRow{"switch given a value",
                   {"--photo", "photo.jpg", "--smooth=yes", "--save", "o.jpg"},
                   2,
                   "L'option --smooth ne prend pas de valeur : « --smooth=yes »."},
        RefusalRow{"picture and archive to the same file",
                   {"--photo", "photo.jpg", "--save", "o.png", "--export", "./o.png"},
                   2,
                   "désignent le même fichier"}),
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
        RefusalRow{"good archive, picture onto a folder",
                   {"--archive", "work.lup", "--export", "o.lup", "--save", "folder.png"},
                   1,
                   "Le chemin désigne un dossier."}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return testName(info.param.name); });

// A failed run leaves a file already at an output's place as it was, even when the other
// output could have been written.
TEST(FailedRun, LeavesExistingOutputsAsTheyWere) {
    const RenderFolder folder;
    makeInputs(folder);
    writeFileBytes(folder.path("o.jpg"), "old picture");
    writeFileBytes(folder.path("o.lup"), "old archive");

    const RenderRun run = folder.run({"--photo", "photo.jpg", "--pair", kPair, "--pair-image",
                                      "0=noise.jpg", "--save", "o.jpg", "--export", "o.lup"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(fileBytes(folder.path("o.jpg")), QByteArray("old picture"));
    EXPECT_EQ(fileBytes(folder.path("o.lup")), QByteArray("old archive"));

    const RenderRun late =
        folder.run({"--archive", "work.lup", "--save", "o.jpg", "--export", "missing/x.lup"});
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_EQ(fileBytes(folder.path("o.jpg")), QByteArray("old picture"));
}

}  // namespace
}  // namespace lupora::testing
