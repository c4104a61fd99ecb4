// "Options de l'image" through the window: the choices are remembered, the view draws with them,
// and the save writes the format the name asks for with the chosen rendering.

#include "FormFixture.h"
#include "app/PictureOptions.h"
#include "pictures/FinalPicture.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lupora::testing {
namespace {

// Answers the options dialog the window shows next.
void answerOptions(const std::function<void(app::TFormOptions&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<app::TFormOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// A picture with one pair whose circles are apart, at zoom 35 with a thick pen.
void onePair(ShownForm& shown) {
    shown.openPicture(positionCoded(400, 300), 35);
    document::lupora pair;
    pair.petitcercle = {30, {80, 80}};
    pair.grandcercle = {90, {280, 180}};
    shown.doc.cercles = {pair};
    shown.form->SpinEdit1->setValue(10);
}

QImage viewPixels(ShownForm& shown) {
    shown.form->PaintBox1->Repaint();
    return shown.form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
        answerOptions([](app::TFormOptions& dialog) {
            dialog.SmoothBox->setChecked(true);
            dialog.ConnectorBox->setCurrentIndex(1);
            dialog.QualityEdit->setValue(75);
            dialog.MetadataBox->setCurrentIndex(1);
            dialog.accept();
        });
        shown.form->OptionsButton->click();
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
    stored.setValue("image/lissage", "oui");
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
    const QImage exact = viewPixels(shown);
    answerOptions([](app::TFormOptions& dialog) {
        dialog.PenFollowsZoomBox->setChecked(true);
        dialog.accept();
    });
    shown.form->OptionsButton->click();
    // At zoom 35 a pen of 10 is drawn 3.5, rounded to 4, wide: the view is the scene composed
    // with that pen.
    QImage scaled(exact.size(), QImage::Format_RGB32);
    scaled.fill(0);
    platform::Canvas canvas(scaled);
    render::drawCircles(shown.doc, canvas, 0.35, render::FixedOutline(platform::clRed, 4));
    EXPECT_EQ(firstDifference(viewPixels(shown), scaled), QString());

    for (const auto& choose : std::vector<std::function<void(app::TFormOptions&)>>{
             [](app::TFormOptions& d) { d.SmoothBox->setChecked(true); },
             [](app::TFormOptions& d) { d.ConnectorBox->setCurrentIndex(1); }}) {
        answerOptions([choose](app::TFormOptions& dialog) {
            dialog.PenFollowsZoomBox->setChecked(false);
            dialog.SmoothBox->setChecked(false);
            dialog.ConnectorBox->setCurrentIndex(0);
            choose(dialog);
            dialog.accept();
        });
        shown.form->OptionsButton->click();
        EXPECT_NE(firstDifference(viewPixels(shown), exact), QString());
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
    EXPECT_EQ(QImageReader(png).format(), "png");
    const QImage expected = pictures::composeFinalPicture(
        shown.doc, render::FixedOutline(platform::clRed, 10), shown.form->pictureOptions().render);
    EXPECT_EQ(firstDifference(QImage(png).convertToFormat(QImage::Format_RGB32), expected),
              QString());
    // Two types share ".webp"; the lossless one is told by the type chosen in the list.
    const QString webp = folder.filePath("loupes.webp");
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

}  // namespace
}  // namespace lupora::testing
