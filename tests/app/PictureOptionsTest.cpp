// "Options de l'image" through the window: the choices are remembered, the view draws with them,
// and the save writes the format the name asks for with the chosen rendering.

#include "FormFixture.h"
#include "app/PictureOptions.h"
#include "pictures/FinalPicture.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <exiv2/exiv2.hpp>

namespace lupora::testing {
namespace {

// Answers the options dialog the window shows next.
void answerOptions(const std::function<void(app::TFormOptions&)>& answer) {
    // Call this before the click that opens the dialog: the click blocks in the dialog's own event
    // loop, and that loop fires this timer. `answer` is captured by copy because this function has
    // returned by then. It must accept or reject, or the dialog stays open and the click never
    // returns.
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<app::TFormOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// A picture with one pair whose circles are apart, at zoom 35 with a thick pen.
void onePair(ShownForm& shown) {
    // The centres are about 224 pixels apart against radii of 30 and 90, so a visible stretch of
    // connector lies between the circles and a change of its style shows in the pixels.
    shown.openPicture(positionCoded(400, 300), 35);
    document::lupora pair;
    pair.petitcercle = {30, {80, 80}};
    pair.grandcercle = {90, {280, 180}};
    shown.doc.cercles = {pair};
    shown.form->SpinEdit1->setValue(10);
}

QImage viewPixels(ShownForm& shown) {
    // The tests write to the document directly, so the view is repainted before it is grabbed. The
    // conversion gives the same pixel format as the pictures composed for comparison.
    shown.form->PaintBox1->Repaint();
    return shown.form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureOptionsInTheWindow, DefaultsAreTheDesignsAndChoicesAreRememberedOrCancelled) {
    {
        // The first window lives in its own scope: it is gone before the second is made, so the
        // values can only reach that one through the stored settings.
        ShownForm shown;
        const app::PictureOptions& options = shown.form->pictureOptions();
        EXPECT_FALSE(options.render.smooth);
        EXPECT_EQ(options.render.connector, render::Connector::Line);
        EXPECT_FALSE(options.penFollowsZoom);
        EXPECT_EQ(options.quality, 90);
        EXPECT_EQ(options.metadata, pictures::MetadataChoice::Keep);
        answerOptions([](app::TFormOptions& dialog) {
            dialog.SmoothBox->setChecked(true);
            dialog.ConnectorBox->setCurrentIndex(1);
            dialog.QualityEdit->setValue(75);
            dialog.MetadataBox->setCurrentIndex(1);
            dialog.accept();
        });
        shown.form->OptionsButton->click();
        // Changes a box and then rejects. The next window still finds `smooth` true, which shows
        // that a cancelled dialog stores nothing.
        answerOptions([](app::TFormOptions& dialog) {
            dialog.SmoothBox->setChecked(false);
            dialog.reject();
        });
        shown.form->OptionsButton->click();
    }
    ShownForm next;
    const app::PictureOptions& options = next.form->pictureOptions();
    EXPECT_TRUE(options.render.smooth);
    EXPECT_EQ(options.render.connector, render::Connector::Tangents);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.metadata, pictures::MetadataChoice::StripGps);
}

TEST(PictureOptionsInTheWindow, SettingsWrittenByAnotherHandReadAsTheDefaults) {
    QSettings stored = app::TForm1::settings();
    // A plain QVariant conversion would read "oui" as true, since any text other than empty, "0"
    // or "false" counts as true. Loading must therefore be stricter than toBool.
    stored.setValue("image/lissage", "oui");
    // An index past the end of the list, a quality of 0 and a negative index: each falls back to
    // its own default instead of being clamped to the nearest valid value.
    stored.setValue("image/raccord", 7);
    stored.setValue("image/qualite", 0);
    stored.setValue("image/metadonnees", -1);
    const app::PictureOptions options = app::PictureOptions::load(stored);
    EXPECT_FALSE(options.render.smooth);
    EXPECT_EQ(options.render.connector, render::Connector::Line);
    EXPECT_EQ(options.quality, 90);
    EXPECT_EQ(options.metadata, pictures::MetadataChoice::Keep);
}

TEST(PictureOptionsInTheWindow, TheViewDrawsWithTheChoices) {
    ShownForm shown;
    onePair(shown);
    // The view with the default options and a pen of 10, kept as the picture that later choices
    // must differ from.
    const QImage exact = viewPixels(shown);
    answerOptions([](app::TFormOptions& dialog) {
        dialog.PenFollowsZoomBox->setChecked(true);
        dialog.accept();
    });
    shown.form->OptionsButton->click();
    // At zoom 35 a pen of 10 is drawn 3.5, rounded to 4, wide: the view is the scene composed
    // with that pen.
    QImage scaled(exact.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled first; otherwise any pixel the drawing
    // leaves alone could differ by chance.
    scaled.fill(0);
    platform::Canvas canvas(scaled);
    // The scale applies to the scene and not to the outline: the width given is the one drawn, so
    // the test passes the already rounded 4.
    render::drawCircles(shown.doc, canvas, 0.35, render::FixedOutline(platform::clRed, 4));
    EXPECT_EQ(firstDifference(viewPixels(shown), scaled), QString());

    // Each choice: the view is the scene composed with it, and differs from the exact one.
    struct Choice {
        const char* name;
        std::function<void(app::TFormOptions&)> choose;
        render::RenderOptions render;
        int penWidth;  // set in the window
        // The width expected on screen. It differs from penWidth only where the pen follows the
        // zoom: 10 becomes 4, while 1 would give 0.35 and is held at 1.
        int drawnWidth;
    };
    const std::vector<Choice> choices = {
        {"smooth",
         [](app::TFormOptions& d) { d.SmoothBox->setChecked(true); },
         {true, render::Connector::Line},
         10,
         10},
        {"tangents",
         [](app::TFormOptions& d) { d.ConnectorBox->setCurrentIndex(1); },
         {false, render::Connector::Tangents},
         10,
         10},
        {"smooth tangents at the zoom's scale",
         [](app::TFormOptions& d) {
             // All three choices at once, to show that they combine and that none switches another
             // off.
             d.SmoothBox->setChecked(true);
             d.ConnectorBox->setCurrentIndex(1);
             d.PenFollowsZoomBox->setChecked(true);
         },
         {true, render::Connector::Tangents},
         10,
         4},
        // A pen of 1 at zoom 35 would round to nothing: it stays one pixel wide.
        {"thinnest pen at the zoom's scale",
         [](app::TFormOptions& d) { d.PenFollowsZoomBox->setChecked(true); },
         {false, render::Connector::Line},
         1,
         1},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        // The window remembers its options from one row to the next, so each row first puts all
        // three back to their defaults and then applies its own choice.
        answerOptions([&choice](app::TFormOptions& dialog) {
            dialog.PenFollowsZoomBox->setChecked(false);
            dialog.SmoothBox->setChecked(false);
            dialog.ConnectorBox->setCurrentIndex(0);
            choice.choose(dialog);
            dialog.accept();
        });
        shown.form->OptionsButton->click();
        shown.form->SpinEdit1->setValue(choice.penWidth);
        QImage composed(exact.size(), QImage::Format_RGB32);
        composed.fill(0);
        platform::Canvas onComposed(composed);
        // The reference is drawn straight from the document with the row's options, without going
        // through the dialog or the window's stored choices.
        render::drawCircles(shown.doc, onComposed, 0.35,
                            render::FixedOutline(platform::clRed, choice.drawnWidth),
                            choice.render);
        const QImage view = viewPixels(shown);
        EXPECT_EQ(firstDifference(view, composed), QString());
        // With a pen of 1 the view differs from `exact` by its pen alone, so the comparison would
        // say nothing about the choice.
        if (choice.penWidth == 10) {
            EXPECT_NE(firstDifference(view, exact), QString());
        }
    }
}

TEST(PictureOptionsInTheWindow, TheSaveWritesTheFormatItsNameAsksForWithTheChosenRendering) {
    QTemporaryDir folder;
    ShownForm shown;
    onePair(shown);
    answerOptions([](app::TFormOptions& dialog) {
        dialog.SmoothBox->setChecked(true);
        dialog.ConnectorBox->setCurrentIndex(1);
        dialog.accept();
    });
    shown.form->OptionsButton->click();
    const QString png = folder.filePath("loupes.png");
    shown.dialogs.queueFile(png);
    shown.form->Button2->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Enregistré !")})
        << shown.dialogs.errors.join('|').toStdString();
    // The reader tells the format from the file's content, so a wrong encoding under the right
    // name is caught.
    EXPECT_EQ(QImageReader(png).format(), "png");
    // Composed at full size with the pen at 10: the zoom of 35 affects the view and must not reach
    // the saved picture.
    const QImage expected = pictures::composeFinalPicture(
        shown.doc, render::FixedOutline(platform::clRed, 10), shown.form->pictureOptions().render);
    EXPECT_EQ(firstDifference(QImage(png).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    // Two types share ".webp"; the lossless one is told by the type chosen in the list.
    const QString webp = folder.filePath("loupes.webp");
    // Must be set before the click, since the name alone cannot tell the two WebP types apart.
    // Type 3 is the lossless one, which is why its pixels can be compared exactly below.
    shown.form->SavePictureDialog1.filterIndex = 3;
    shown.dialogs.queueFile(webp);
    shown.dialogs.queueConfirm(true);
    shown.form->Button2->click();
    EXPECT_EQ(QImageReader(webp).format(), "webp");
    EXPECT_EQ(firstDifference(QImage(webp).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    const QString other = folder.filePath("loupes.resultat");
    shown.dialogs.queueFile(other);
    shown.form->Button2->click();
    EXPECT_EQ(QImageReader(other).format(), "jpeg") << "any other name gets JPEG, as always";
}

// The type chosen in the save dialog and the quality chosen in the options reach the file: the
// window writes the very bytes the core writes with those choices.
struct SavedRow {
    const char* name;
    const char* file;
    int filterIndex;  // the type chosen in the dialog's list
    int quality;
    // What the core is told directly when it writes the reference; the window has to arrive at the
    // same format from the name and filterIndex.
    pictures::SaveFormat format;
    const char* readAs;
    // Whether the pixels read back must equal the composition; JPEG and lossy WebP cannot promise
    // that.
    bool lossless;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SavedRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const SavedRow& row, std::ostream* os) {
    *os << row.name;
}

class SavedFormat : public ::testing::TestWithParam<SavedRow> {};

TEST_P(SavedFormat, IsTheCoresFileForTheChosenTypeAndQuality) {
    const SavedRow& row = GetParam();
    QTemporaryDir folder;
    ShownForm shown;
    onePair(shown);
    answerOptions([&row](app::TFormOptions& dialog) {
        // Has to agree with options.render below, which asks for smooth drawing and a plain line;
        // otherwise the two files would differ for a reason unrelated to the row.
        dialog.SmoothBox->setChecked(true);
        dialog.QualityEdit->setValue(row.quality);
        dialog.accept();
    });
    shown.form->OptionsButton->click();
    const QString saved = folder.filePath(QString::fromLatin1(row.file));
    shown.form->SavePictureDialog1.filterIndex = row.filterIndex;
    shown.dialogs.queueFile(saved);
    shown.form->Button2->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Enregistré !")})
        << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(QImageReader(saved).format(), row.readAs);

    pictures::SaveOptions options;
    options.format = row.format;
    options.quality = row.quality;
    options.render = {true, render::Connector::Line};
    // The name has no ending, so the format can only come from `options`.
    const QString reference = folder.filePath(QStringLiteral("reference"));
    pictures::writeFinalPicture(shown.doc, render::FixedOutline(platform::clRed, 10), reference,
                                options);
    QFile a(saved), b(reference);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole picture files.
    EXPECT_TRUE(a.readAll() == b.readAll());
    if (row.lossless) {
        // Equal bytes only show that window and core agree with each other. This also ties the
        // file's content to the composed work.
        const QImage expected = pictures::composeFinalPicture(
            shown.doc, render::FixedOutline(platform::clRed, 10), options.render);
        EXPECT_EQ(firstDifference(QImage(saved).convertToFormat(QImage::Format_RGB32), expected),
                  QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Types, SavedFormat,
                         ::testing::Values(SavedRow{"jpeg_at_75", "loupes.jpg", 0, 75,
                                                    pictures::SaveFormat::Jpeg, "jpeg", false},
                                           SavedRow{"lossy_webp_at_75", "loupes.webp", 2, 75,
                                                    pictures::SaveFormat::Webp, "webp", false},
                                           SavedRow{"tiff", "loupes.tif", 4, 90,
                                                    pictures::SaveFormat::Tiff, "tiff", true}),
                         [](const ::testing::TestParamInfo<SavedRow>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique, hence the spelling of the rows' names.
                             return std::string(info.param.name);
                         });

// The metadata choice of the options reaches the saved file: the photo's camera and position
// kept, the position alone taken out, or nothing at all.
TEST(PictureOptionsInTheWindow, TheMetadataChoiceReachesTheSavedFile) {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(positionCoded(60, 40).save(photo, "JPEG", 95));
    {
        // The tags are added after the picture has been saved, as saving it again would write a
        // new file without them. The changes stay in memory until writeMetadata, and the block
        // closes the file before the window opens it.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = "Lumix";
        // Exif stores a latitude as three fractions: 48 degrees, 51 minutes and 24 seconds.
        image->exifData()["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 24/1";
        image->writeMetadata();
    }
    ShownForm shown;
    shown.dialogs.queueFile(photo);
    shown.form->Button1->click();
    struct Row {
        int choice;  // in the options' list
        bool camera;
        bool position;
    };
    // The rows follow the order of the options' list: 0 keeps both tags, 1 drops the position
    // alone, 2 drops both.
    for (const Row row : {Row{0, true, true}, Row{1, true, false}, Row{2, false, false}}) {
        SCOPED_TRACE(row.choice);
        answerOptions([&row](app::TFormOptions& dialog) {
            dialog.MetadataBox->setCurrentIndex(row.choice);
            dialog.accept();
        });
        shown.form->OptionsButton->click();
        // Each choice saves under its own name, here o0.jpg to o2.jpg, so no question about
        // replacing a file comes up.
        const QString saved = folder.filePath(QStringLiteral("o%1.jpg").arg(row.choice));
        shown.dialogs.queueFile(saved);
        shown.form->Button2->click();
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(saved).toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        // findKey gives end() for a missing tag, so each comparison yields whether the tag is
        // there, and the row says whether it should be.
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")) != exif.end(), row.camera);
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) != exif.end(),
                  row.position);
    }
    // The errors of the opening and of all three saves gather here, so one check at the end covers
    // them.
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
}

}  // namespace
}  // namespace lupora::testing
