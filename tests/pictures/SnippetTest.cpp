/*
 * Checks the TikZ and Typst text that shows a work's final picture from the photo's own file. The
 * fixture writes a JPEG, opens it and gives it four callouts; snippetPhoto then names the file or
 * refuses it, snippetText turns that name and the work into text, and writeSnippet puts a snippet
 * into a file. The TikZ is compiled and compared with composeFinalPicture, the Typst is checked as
 * text alone. The photo has to stay as it was when opened, since a changed file is refused.
 */
#include "pictures/Snippet.h"

#include "DocumentRenderers.h"
#include "JpegFixtures.h"
#include "pictures/FinalPicture.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureError.h"
#include "support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lupora::pictures {
namespace {

using document::Shape;
using namespace lupora::testing;

document::Callout calloutOf(document::Circle small, document::Circle big,
                            Shape shape = Shape::Circle, double aspect = 1) {
    document::Callout callout;
    callout.detail = small;
    callout.lens = big;
    callout.shape = shape;
    callout.aspect = aspect;
    return callout;
}

// Callouts of every shape on a photo of 200 x 150, their details inside it.
std::vector<document::Callout> everyShape() {
    // Tests rely on this order: the first callout, enlarged three times (30 over 10), is the one
    // whose Typst numbers are checked, the second is the "paire 1" of the messages, counted from
    // 0, and the last gets nearest sampling in the TikZ test.
    return {calloutOf({10, {40, 40}}, {30, {120, 45}}),
            calloutOf({8, {30, 110}}, {22, {90, 118}}, Shape::Square),
            calloutOf({8, {150, 130}}, {25, {165, 95}}, Shape::Rounded),
            calloutOf({9, {60, 75}}, {20, {170, 25}}, Shape::Rectangle, 2)};
}

class Snippets : public ::testing::Test {
  protected:
    // The work over a JPEG of smooth waves opened from `name` in the folder, stored turned by
    // `orientation`.
    document::Work opened(const QString& name, std::uint16_t orientation = 1) {
        const QString photo = dir.filePath(name);
        // `name` may carry folders of its own, such as photos/, which have to exist before the
        // JPEG is written.
        QDir().mkpath(QFileInfo(photo).absolutePath());
        // Orientations 5 to 8 swap width and height, so those photos are stored 150 x 200 and
        // still open as 200 x 150, the size the callouts are placed on.
        writeJpeg(photo, orientation >= 5 ? smoothWaves(150, 200) : smoothWaves(200, 150));
        if (orientation != 1) {
            // The tag goes in before the photo is opened: a later change to the file would make it
            // differ from the one the work knows.
            setOrientationTag(photo, orientation);
        }
        document::Document doc;
        openPicture(doc, photo);
        doc.work.callouts = everyShape();
        doc.work.outline = {3, platform::clRed};
        return doc.work;
    }

    // Only snippetPhoto's refusals show here. An exception of another type is left to fail the
    // test, and an empty folder asks for the bare file name.
    QString errorOf(const document::Work& work, SnippetKind kind, const QString& folder) {
        try {
            snippetPhoto(work, kind, folder);
        } catch (const PictureError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("no error");
    }

    QTemporaryDir dir;
};

// A document of the photo's size with no margin, the snippet all of it.
QByteArray wholePage(int width, int height, const QString& snippet) {
    // One bp per photo pixel. The offsets of -1in cancel the inch TeX leaves at the top and left,
    // and a % at a line's end keeps the line break from becoming a space. arg() fills both %1 at
    // once; the snippet's name goes in last, so a % in it would not be taken for a marker.
    return QStringLiteral(
               "\\documentclass{article}\n\\usepackage{tikz}\n"
               "\\paperwidth=%1bp \\paperheight=%2bp\n"
               "\\hoffset=-1in \\voffset=-1in \\oddsidemargin=0pt \\topmargin=0pt "
               "\\headheight=0pt \\headsep=0pt\n"
               "\\textwidth=%1bp \\textheight=10000pt \\topskip=0pt \\parindent=0pt "
               "\\pagestyle{empty}\n\\begin{document}%\n\\input{%3}%\n\\end{document}\n")
        .arg(width)
        .arg(height)
        .arg(snippet)
        .toUtf8();
}

// The snippet, unchanged, compiles with pdflatex; rendered at the photo's size the page shows the
// smooth final picture but along the edges, the photo turned upright whatever its orientation.
TEST_F(Snippets, TikzCompilesToTheSmoothFinalPicture) {
    const QString pdflatex = program(QStringLiteral("pdflatex"));
    if (pdflatex.isEmpty() || program(QStringLiteral("pdftocairo")).isEmpty()) {
        GTEST_SKIP() << "pdflatex (texlive-latex-base, texlive-pictures) or pdftocairo "
                        "(poppler-utils) is missing";
    }
    // Upright, a quarter turn, a half turn, and a quarter turn with a mirroring.
    for (const std::uint16_t orientation : {1, 6, 3, 5}) {
        SCOPED_TRACE(orientation);
        const QString folder = dir.filePath(QStringLiteral("turn%1").arg(orientation));
        // Each orientation gets its own folder, so no page.pdf of an earlier one can be read by
        // mistake.
        document::Work work =
            opened(QStringLiteral("turn%1/photos/photo_1.jpg").arg(orientation), orientation);
        work.callouts[3].sampling = document::Sampling::Nearest;
        ASSERT_EQ(work.background.size(), QSize(200, 150));
        writeSnippet(work, SnippetKind::Tikz, folder + QStringLiteral("/lupora.tex"),
                     render::Connector::Tangents);
        // The page reads the snippet by its bare name and the snippet names the photo from its own
        // folder, so pdflatex has to run in that folder.
        writeAll(folder + QStringLiteral("/page.tex"), wholePage(200, 150, "lupora.tex"));
        ASSERT_EQ(runProgram(pdflatex,
                             {QStringLiteral("-interaction=nonstopmode"),
                              QStringLiteral("-halt-on-error"), QStringLiteral("page.tex")},
                             folder),
                  QString());
        QString failure;
        const QImage rendered = renderPdf(folder + QStringLiteral("/page.pdf"), 200, 150, failure);
        ASSERT_EQ(failure, QString());
        // The connector has to be the one given to writeSnippet, or the lines would differ.
        const render::RenderOptions smooth{true, render::Connector::Tangents};
        EXPECT_EQ(differsBeyondEdges(rendered, composeFinalPicture(work, smooth), work, smooth),
                  QString());
    }
}

TEST_F(Snippets, NameThePhotoRelativeToTheirFolderOrByItsFileName) {
    const document::Work work = opened(QStringLiteral("photos/vacances-2024_1.jpg"));
    EXPECT_EQ(snippetPhoto(work, SnippetKind::Tikz, dir.path()).name,
              QStringLiteral("photos/vacances-2024_1.jpg"));
    // No folder `tex` was made: the way up through ../ does not need it to exist.
    EXPECT_EQ(snippetPhoto(work, SnippetKind::Tikz, dir.filePath(QStringLiteral("tex"))).name,
              QStringLiteral("../photos/vacances-2024_1.jpg"));
    EXPECT_EQ(snippetPhoto(work, SnippetKind::Typst, {}).name,
              QStringLiteral("vacances-2024_1.jpg"));
    const QByteArray tikz =
        snippetText(work, SnippetKind::Tikz, snippetPhoto(work, SnippetKind::Tikz, {}),
                    render::Connector::Line);
    EXPECT_TRUE(tikz.contains("\\begin{tikzpicture}"));
    // The four lenses share the third mention, while each has a clip of its own.
    EXPECT_EQ(tikz.count("{vacances-2024_1.jpg}"), 3) << "measured, shown, and in the lenses";
    EXPECT_EQ(tikz.count("\\clip "), 4);
}

// Typst reads any name as a string; LaTeX reads only some, and the message says what to rename.
TEST_F(Snippets, ANameLatexCannotReadIsRefusedWithWhatToRename) {
    for (const char* name : {"ma photo.jpg", "photo#1.jpg", "100%.jpg", "\xC3\xA9t\xC3\xA9.jpg"}) {
        const document::Work work = opened(QString::fromUtf8(name));
        EXPECT_EQ(errorOf(work, SnippetKind::Tikz, {}),
                  QString::fromUtf8("LaTeX ne lit pas le nom « %1 » : renommez la photo avec des "
                                    "lettres sans accent, des chiffres, « - », « _ » et « . » "
                                    "seulement (ni espace, ni #, ni %), puis ouvrez-la.")
                      .arg(QString::fromUtf8(name)));
        const SnippetPhoto photo = snippetPhoto(work, SnippetKind::Typst, {});
        EXPECT_TRUE(snippetText(work, SnippetKind::Typst, photo, render::Connector::Line)
                        .contains("image(\"" + QByteArray(name) + "\""))
            << name;
    }
    // Quotes, backslashes and line breaks end neither the string nor the comment line.
    const document::Work broken = opened(QStringLiteral("deux\nlignes.jpg"));
    const QByteArray text =
        snippetText(broken, SnippetKind::Typst, snippetPhoto(broken, SnippetKind::Typst, {}),
                    render::Connector::Line);
    EXPECT_TRUE(text.startsWith("// Lupora : la photo \"deux\\u{a}lignes.jpg\" (200 x 150"));
    EXPECT_FALSE(text.contains("deux\n"));
    const document::Work quoted = opened(QStringLiteral("dit \"oui\".jpg"));
    EXPECT_TRUE(snippetText(quoted, SnippetKind::Typst,
                            snippetPhoto(quoted, SnippetKind::Typst, {}), render::Connector::Line)
                    .contains("image(\"dit \\\"oui\\\".jpg\""));
}

TEST_F(Snippets, WithoutThePhotosFileAsItWasThereIsNoSnippet) {
    const QString changed = QString::fromUtf8(
        "Le fragment LaTeX désigne la photo par son fichier, qui manque ou a changé depuis son "
        "ouverture : ouvrez la photo elle-même avec « Ouvrir une image ».");
    document::Work work = opened(QStringLiteral("photo.jpg"));
    // Same path and same 200 x 150, only mirrored: the size does not give the change away.
    writeJpeg(dir.filePath(QStringLiteral("photo.jpg")), smoothWaves(200, 150).mirrored());
    EXPECT_EQ(errorOf(work, SnippetKind::Tikz, {}), changed);
    work.metadata = {};
    EXPECT_EQ(errorOf(work, SnippetKind::Tikz, {}), changed) << "a work from an archive";
    // A lens with a picture of its own, and a photo LaTeX does not read.
    document::Work own = opened(QStringLiteral("own.jpg"));
    own.callouts[1].picture = smoothWaves(20, 20);
    EXPECT_EQ(errorOf(own, SnippetKind::Typst, {}),
              QString::fromUtf8("Le fragment Typst ne montre pas l'image propre d'une loupe "
                                "(paire 1) : enregistrez plutôt l'image finale en PDF ou en SVG."));
    document::Work labelled = opened(QStringLiteral("labelled.jpg"));
    labelled.callouts[1].label.kind = document::LabelKind::Letter;
    EXPECT_EQ(errorOf(labelled, SnippetKind::Tikz, {}),
              QString::fromUtf8("Le fragment LaTeX ne montre pas les étiquettes des loupes (paire "
                                "1) : enregistrez plutôt l'image finale en PDF ou en SVG."));
    // The same work and file pass once the kind is None, so the label alone caused the refusal
    // above.
    labelled.callouts[1].label.kind = document::LabelKind::None;
    EXPECT_EQ(errorOf(labelled, SnippetKind::Tikz, {}), QStringLiteral("no error"))
        << "a label of no kind shows nothing";
    const QString bmp = dir.filePath(QStringLiteral("photo.bmp"));
    ASSERT_TRUE(smoothWaves(40, 30).save(bmp, "BMP"));
    document::Document doc;
    openPicture(doc, bmp);
    EXPECT_EQ(errorOf(doc.work, SnippetKind::Tikz, {}),
              QString::fromUtf8("LaTeX ne lit pas les images BMP : enregistrez la photo en JPEG "
                                "ou en PNG, puis ouvrez-la."));
    // Nothing is written for a refused snippet.
    const QString target = dir.filePath(QStringLiteral("refused.tex"));
    EXPECT_THROW(writeSnippet(doc.work, SnippetKind::Tikz, target, render::Connector::Line),
                 PictureError);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(Snippets, TypstPlacesThePhotoTheLensesAndTheLines) {
    document::Work work = opened(QStringLiteral("photo.png.jpg"));
    work.callouts[0].sampling = document::Sampling::Nearest;
    const QByteArray typst =
        snippetText(work, SnippetKind::Typst, snippetPhoto(work, SnippetKind::Typst, {}),
                    render::Connector::Line);
    EXPECT_TRUE(typst.startsWith("// Lupora"));
    // `u` is the length of one photo pixel, so the drawing scales with the width it is given.
    EXPECT_TRUE(typst.contains("let u = size.width / 200"));
    EXPECT_TRUE(typst.contains("let ink = rgb(\"#ff0000\")"));
    EXPECT_EQ(typst.count("image(\"photo.png.jpg\""), 5) << "the photo, then in each lens";
    EXPECT_EQ(typst.count("clip: true"), 4);
    EXPECT_EQ(typst.count("scaling: \"pixelated\""), 1);
    // The lens of the first callout: 60 units across at (90.5, 15.5), round, the photo three
    // times as large with the detail's centre on the lens's.
    EXPECT_TRUE(
        typst.contains("place(dx: 90.5 * u, dy: 15.5 * u, box(width: 60 * u, height: 60 "
                       "* u, radius: 30 * u, clip: true, place(dx: -91.5 * u, dy: -91.5 * u, "
                       "image(\"photo.png.jpg\", width: 600 * u, height: 450 * u"));
    // Typst is not run here; balanced brackets show at least that no call or block is left open.
    EXPECT_EQ(typst.count('(') - typst.count(')'), 0);
    EXPECT_EQ(typst.count('{') - typst.count('}'), 0);
}

}  // namespace
}  // namespace lupora::pictures
