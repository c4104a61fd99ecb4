// "Options de l'image" through the window: the choices are remembered, the view draws with them,
// and the save writes the format the name asks for with the chosen rendering.

#include "FormFixture.h"
#include "ViewEvents.h"
#include "app/PictureOptions.h"
#include "pictures/FinalPicture.h"
#include "support/Pixels.h"
#include "support/Works.h"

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
void answerOptions(ShownForm& shown, const std::function<void(app::OptionsDialog&)>& answer) {
    shown.dialogs.queueOptionsAnswer(answer);
}

// A picture with one pair whose circles are apart, at zoom 35 with a thick pen.
void onePair(ShownForm& shown) {
    shown.openPicture(positionCoded(400, 300), 35);
    document::Callout pair;
    pair.detail = {30, {80, 80}};
    pair.lens = {90, {280, 180}};
    shown.doc.work.callouts = {pair};
    shown.form->ui.penWidthField->setValue(10);
}

QImage viewPixels(ShownForm& shown) {
    shown.form->ui.view->paintNow();
    return shown.form->ui.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureOptionsInTheWindow, DefaultsAreTheDesignsAndChoicesAreRememberedOrCancelled) {
    {
        ShownForm shown;
        const app::PictureOptions& options = shown.form->pictureOptions();
        EXPECT_FALSE(options.render.smooth);
        EXPECT_EQ(options.render.connector, render::Connector::Line);
        EXPECT_FALSE(options.penFollowsZoom);
        EXPECT_EQ(options.quality, 90);
        EXPECT_EQ(options.metadata, pictures::MetadataChoice::Keep);
        EXPECT_FALSE(options.embedWork);
        answerOptions(shown, [](app::OptionsDialog& dialog) {
            dialog.embedWorkBox->setChecked(true);
            dialog.smoothBox->setChecked(true);
            dialog.connectorBox->setCurrentIndex(1);
            dialog.qualityField->setValue(75);
            dialog.metadataBox->setCurrentIndex(1);
            dialog.accept();
        });
        shown.form->ui.optionsButton->click();
        answerOptions(shown, [](app::OptionsDialog& dialog) {
            dialog.smoothBox->setChecked(false);
            dialog.reject();
        });
        shown.form->ui.optionsButton->click();
    }
    ShownForm next;
    const app::PictureOptions& options = next.form->pictureOptions();
    EXPECT_TRUE(options.render.smooth);
    EXPECT_EQ(options.render.connector, render::Connector::Tangents);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.metadata, pictures::MetadataChoice::StripGps);
    EXPECT_TRUE(options.embedWork);
}

TEST(PictureOptionsInTheWindow, SettingsWrittenByAnotherHandReadAsTheDefaults) {
    QSettings stored = app::MainWindow::settings();
    stored.setValue("image/lissage", "oui");
    stored.setValue("image/raccord", 7);
    stored.setValue("image/qualite", 0);
    stored.setValue("image/metadonnees", -1);
    stored.setValue("image/travail-dans-png", "oui");
    const app::PictureOptions options = app::PictureOptions::load(stored);
    EXPECT_FALSE(options.render.smooth);
    EXPECT_EQ(options.render.connector, render::Connector::Line);
    EXPECT_EQ(options.quality, 90);
    EXPECT_EQ(options.metadata, pictures::MetadataChoice::Keep);
    EXPECT_FALSE(options.embedWork);
}

TEST(PictureOptionsInTheWindow, TheViewDrawsWithTheChoices) {
    ShownForm shown;
    onePair(shown);
    const QImage exact = viewPixels(shown);
    answerOptions(shown, [](app::OptionsDialog& dialog) {
        dialog.penFollowsZoomBox->setChecked(true);
        dialog.accept();
    });
    shown.form->ui.optionsButton->click();
    // At zoom 35 a pen of 10 is drawn 3.5, rounded to 4, wide: the view is the scene composed
    // with that pen.
    QImage scaled(exact.size(), QImage::Format_RGB32);
    scaled.fill(0);
    platform::Canvas canvas(scaled);
    render::drawScene(shown.doc, canvas, 0.35, document::Outline{4, platform::clRed});
    EXPECT_EQ(firstDifference(viewPixels(shown), scaled), QString());

    // Each choice: the view is the scene composed with it, and differs from the exact one.
    struct Choice {
        const char* name;
        std::function<void(app::OptionsDialog&)> choose;
        render::RenderOptions render;
        int penWidth;  // set in the window
        int drawnWidth;
    };
    const std::vector<Choice> choices = {
        {"smooth",
         [](app::OptionsDialog& d) { d.smoothBox->setChecked(true); },
         {true, render::Connector::Line},
         10,
         10},
        {"tangents",
         [](app::OptionsDialog& d) { d.connectorBox->setCurrentIndex(1); },
         {false, render::Connector::Tangents},
         10,
         10},
        {"smooth tangents at the zoom's scale",
         [](app::OptionsDialog& d) {
             d.smoothBox->setChecked(true);
             d.connectorBox->setCurrentIndex(1);
             d.penFollowsZoomBox->setChecked(true);
         },
         {true, render::Connector::Tangents},
         10,
         4},
        // A pen of 1 at zoom 35 would round to nothing: it stays one pixel wide.
        {"thinnest pen at the zoom's scale",
         [](app::OptionsDialog& d) { d.penFollowsZoomBox->setChecked(true); },
         {false, render::Connector::Line},
         1,
         1},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        answerOptions(shown, [&choice](app::OptionsDialog& dialog) {
            dialog.penFollowsZoomBox->setChecked(false);
            dialog.smoothBox->setChecked(false);
            dialog.connectorBox->setCurrentIndex(0);
            choice.choose(dialog);
            dialog.accept();
        });
        shown.form->ui.optionsButton->click();
        shown.form->ui.penWidthField->setValue(choice.penWidth);
        QImage composed(exact.size(), QImage::Format_RGB32);
        composed.fill(0);
        platform::Canvas onComposed(composed);
        render::drawScene(shown.doc, onComposed, 0.35,
                          document::Outline{choice.drawnWidth, platform::clRed}, choice.render);
        const QImage view = viewPixels(shown);
        EXPECT_EQ(firstDifference(view, composed), QString());
        if (choice.penWidth == 10) {
            EXPECT_NE(firstDifference(view, exact), QString());
        }
    }
}

TEST(PictureOptionsInTheWindow, TheSaveWritesTheFormatItsNameAsksForWithTheChosenRendering) {
    QTemporaryDir folder;
    ShownForm shown;
    onePair(shown);
    answerOptions(shown, [](app::OptionsDialog& dialog) {
        dialog.smoothBox->setChecked(true);
        dialog.connectorBox->setCurrentIndex(1);
        dialog.accept();
    });
    shown.form->ui.optionsButton->click();
    const QString png = folder.filePath("loupes.png");
    shown.dialogs.queueFile(png);
    shown.form->ui.saveButton->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Enregistré !")})
        << shown.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(QImageReader(png).format(), "png");
    const QImage expected = pictures::composeFinalPicture(
        withOutline(shown.doc, {10, platform::clRed}), shown.form->pictureOptions().render);
    EXPECT_EQ(firstDifference(QImage(png).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    // Two types share ".webp"; the lossless one is told by the type chosen in the list.
    const QString webp = folder.filePath("loupes.webp");
    shown.form->commands().savePictureDialog.filterIndex = 3;
    shown.dialogs.queueFile(webp);
    shown.dialogs.queueConfirm(true);
    shown.form->ui.saveButton->click();
    EXPECT_EQ(QImageReader(webp).format(), "webp");
    EXPECT_EQ(firstDifference(QImage(webp).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    const QString other = folder.filePath("loupes.resultat");
    shown.dialogs.queueFile(other);
    shown.form->ui.saveButton->click();
    EXPECT_EQ(QImageReader(other).format(), "jpeg") << "any other name gets JPEG, as always";
}

// The type chosen in the save dialog and the quality chosen in the options reach the file: the
// window writes the very bytes the core writes with those choices.
struct SavedRow {
    const char* name;
    const char* file;
    int filterIndex;  // the type chosen in the dialog's list
    int quality;
    pictures::SaveFormat format;
    const char* readAs;  // empty for a document, which no picture reader takes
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
    answerOptions(shown, [&row](app::OptionsDialog& dialog) {
        dialog.smoothBox->setChecked(true);
        dialog.qualityField->setValue(row.quality);
        dialog.accept();
    });
    shown.form->ui.optionsButton->click();
    const QString saved = folder.filePath(QString::fromLatin1(row.file));
    shown.form->commands().savePictureDialog.filterIndex = row.filterIndex;
    shown.dialogs.queueFile(saved);
    shown.form->ui.saveButton->click();
    ASSERT_EQ(shown.dialogs.messages, QStringList{QString::fromUtf8("Enregistré !")})
        << shown.dialogs.errors.join('|').toStdString();
    if (*row.readAs != '\0') {
        EXPECT_EQ(QImageReader(saved).format(), row.readAs);
    }

    pictures::SaveOptions options;
    options.format = row.format;
    options.quality = row.quality;
    options.render = {true, render::Connector::Line};
    const QString reference = folder.filePath(QStringLiteral("reference"));
    pictures::writeFinalPicture(withOutline(shown.doc, {10, platform::clRed}), reference, options);
    QFile a(saved), b(reference);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    if (row.lossless) {
        const QImage expected = pictures::composeFinalPicture(
            withOutline(shown.doc, {10, platform::clRed}), options.render);
        EXPECT_EQ(firstDifference(QImage(saved).convertToFormat(QImage::Format_RGB32), expected),
                  QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, SavedFormat,
    ::testing::Values(
        SavedRow{"jpeg_at_75", "loupes.jpg", 0, 75, pictures::SaveFormat::Jpeg, "jpeg", false},
        SavedRow{"lossy_webp_at_75", "loupes.webp", 2, 75, pictures::SaveFormat::Webp, "webp",
                 false},
        SavedRow{"tiff", "loupes.tif", 4, 90, pictures::SaveFormat::Tiff, "tiff", true},
        SavedRow{"svg", "loupes.svg", 5, 90, pictures::SaveFormat::Svg, "", false},
        SavedRow{"pdf", "loupes.pdf", 6, 90, pictures::SaveFormat::Pdf, "", false}),
    [](const ::testing::TestParamInfo<SavedRow>& info) { return std::string(info.param.name); });

// The callout that "Supprimer ces cercles ?" is about is drawn over a halo of the opposite
// colour, with the view's own rendering: smooth, its outer edge blends into the picture. It
// used to be drawn aliased whatever the choice.
TEST(PictureOptionsInTheWindow, TheHaloOfTheCalloutInQuestionIsDrawnWithTheViewsRendering) {
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        ShownForm shown;
        shown.openPicture(filled(400, 300, qRgb(255, 255, 255)), 100);
        document::Callout callout;
        callout.detail = {20, {60, 60}};
        callout.lens = {80, {250, 150}};
        shown.doc.work.callouts = {callout};
        answerOptions(shown, [smooth](app::OptionsDialog& dialog) {
            dialog.smoothBox->setChecked(smooth);
            dialog.connectorBox->setCurrentIndex(1);
            dialog.accept();
        });
        shown.form->ui.optionsButton->click();
        shown.form->ui.penWidthField->setValue(3);
        shown.form->ui.actionGroup->setIndex(1);
        QImage asked;
        shown.dialogs.whileAsked = [&] {
            asked = shown.form->ui.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        pressView(*shown.form, 250, 150);
        ASSERT_FALSE(asked.isNull());
        // The halo is cyan around the red outline: a pixel part cyan, part white lies on its
        // blended outer edge only.
        int blended = 0;
        int cyan = 0;
        for (int y = 0; y < asked.height(); ++y) {
            for (int x = 0; x < asked.width(); ++x) {
                const QRgb p = asked.pixel(x, y);
                cyan += p == qRgb(0, 255, 255) ? 1 : 0;
                blended += qGreen(p) == 255 && qBlue(p) == 255 && qRed(p) > 0 && qRed(p) < 255;
            }
        }
        EXPECT_GT(cyan, 0) << "the halo is drawn";
        if (smooth) {
            EXPECT_GT(blended, 100) << "its edge blends smoothly into the picture";
        } else {
            EXPECT_EQ(blended, 0) << "aliased, as the exact rendering draws";
        }
    }
}

// The metadata choice of the options reaches the saved file: the photo's camera and position
// kept, the position alone taken out, or nothing at all.
TEST(PictureOptionsInTheWindow, TheMetadataChoiceReachesTheSavedFile) {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(positionCoded(60, 40).save(photo, "JPEG", 95));
    {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(photo).toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = "Lumix";
        image->exifData()["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 24/1";
        image->writeMetadata();
    }
    ShownForm shown;
    shown.dialogs.queueFile(photo);
    shown.form->ui.openButton->click();
    struct Row {
        int choice;  // in the options' list
        bool camera;
        bool position;
    };
    for (const Row row : {Row{0, true, true}, Row{1, true, false}, Row{2, false, false}}) {
        SCOPED_TRACE(row.choice);
        answerOptions(shown, [&row](app::OptionsDialog& dialog) {
            dialog.metadataBox->setCurrentIndex(row.choice);
            dialog.accept();
        });
        shown.form->ui.optionsButton->click();
        const QString saved = folder.filePath(QStringLiteral("o%1.jpg").arg(row.choice));
        shown.dialogs.queueFile(saved);
        shown.form->ui.saveButton->click();
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(saved).toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make")) != exif.end(), row.camera);
        EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) != exif.end(),
                  row.position);
    }
    EXPECT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
}

// The photo's metadata travel in the work: undo back past many other photos, and the save of
// the first one carries its camera, its XMP and its colour profile again. A registry of the
// last eight pictures opened used to lose them there without a word.
TEST(PictureOptionsInTheWindow, ThePhotosMetadataComeBackWithItThroughTheHistory) {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(positionCoded(60, 40).save(photo, "JPEG", 95));
    // A profile's header: its size, big-endian, and its signature.
    QByteArray profile(600, '\0');
    profile[2] = 0x02;
    profile[3] = 0x58;
    profile.replace(36, 4, "acsp");
    const auto tag = [](const QString& path, const char* make, const QByteArray& icc) {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        image->exifData()["Exif.Image.Make"] = make;
        image->xmpData()["Xmp.dc.title"] = std::string("lang=\"x-default\" ") + make;
        Exiv2::DataBuf block(reinterpret_cast<const Exiv2::byte*>(icc.constData()),
                             static_cast<long>(icc.size()));
        image->setIccProfile(block, false);
        image->writeMetadata();
    };
    tag(photo, "Lumix", profile);
    ShownForm shown;
    shown.form->openGiven(photo);
    ASSERT_NE(shown.doc.work.metadata, nullptr) << shown.dialogs.errors.join('|').toStdString();
    // Other photos from other cameras, each with metadata of its own.
    constexpr int kOthers = 9;
    QByteArray otherProfile = profile;
    otherProfile[100] = 1;
    for (int i = 0; i < kOthers; ++i) {
        const QString other = folder.filePath(QStringLiteral("autre-%1.jpg").arg(i));
        ASSERT_TRUE(positionCoded(30 + i, 20).save(other, "JPEG", 95));
        tag(other, "Autre", otherProfile);
        shown.form->openGiven(other);
    }
    for (int i = 0; i < kOthers; ++i) {
        shown.form->undo();
    }
    ASSERT_EQ(shown.doc.work.background.width(), 60);
    ASSERT_NE(shown.doc.work.metadata, nullptr);
    const QString saved = folder.filePath(QStringLiteral("finale.jpg"));
    shown.dialogs.queueFile(saved);
    shown.form->ui.saveButton->click();
    ASSERT_TRUE(shown.dialogs.errors.isEmpty()) << shown.dialogs.errors.join('|').toStdString();
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(saved).toStdString());
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto make = exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    ASSERT_NE(make, exif.end());
    EXPECT_EQ(make->toString(), "Lumix");
    const auto title = image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.title"));
    ASSERT_NE(title, image->xmpData().end());
    EXPECT_EQ(title->toString(), "lang=\"x-default\" Lumix");
    ASSERT_TRUE(image->iccProfileDefined());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image->iccProfile()->pData_),
                         static_cast<qsizetype>(image->iccProfile()->size_)),
              profile);
}

}  // namespace
}  // namespace lupora::testing
