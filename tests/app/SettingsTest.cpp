// The settings file, read at every start and the user's to edit: a damaged one is emptied with a
// message and the window starts with every default; values out of range or of another type in a
// readable one reach none of the window's controls.

#include "FormFixture.h"
#include "app/CalloutInspector.h"
#include "app/PictureOptions.h"
#include "app/StoredSettings.h"
#include "support/Pixels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace lupora::testing {
namespace {

// Writes the program's settings file as another hand would, past Qt's own copy of it.
void writeSettingsFile(const QByteArray& bytes) {
    const QString path = app::MainWindow::settings().fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What main() does with the settings before the first window; the message it shows once the
// window is up.
QString startAsTheProgramDoes() {
    QSettings settings = app::MainWindow::settings();
    const QString reset = app::resetDamagedSettings(settings);
    EXPECT_TRUE(app::speak(app::storedLanguage(settings)));
    return reset;
}

// Every choice the window shows is at its default.
void expectDefaults(ShownForm& shown) {
    EXPECT_TRUE(shown.form->pictureOptions() == app::PictureOptions{})
        << "quality " << shown.form->pictureOptions().quality;
    EXPECT_EQ(app::spokenLanguage(), app::Language::French);
    EXPECT_FALSE(shown.form->ui.inspector->keepMagnification());
    // The options dialog opens on the same.
    shown.dialogs.queueOptionsAnswer([](app::OptionsDialog& dialog) {
        EXPECT_FALSE(dialog.smoothBox->isChecked());
        EXPECT_EQ(dialog.connectorBox->currentIndex(), 0);
        EXPECT_FALSE(dialog.penFollowsZoomBox->isChecked());
        EXPECT_EQ(dialog.qualityField->value(), 90);
        EXPECT_EQ(dialog.metadataBox->currentIndex(), 0);
        EXPECT_EQ(dialog.languageBox->currentIndex(), 0);
        dialog.reject();
    });
    shown.form->ui.optionsButton->click();
    EXPECT_EQ(shown.dialogs.optionsShowings, 1);
}

// Choices that differ from every default, each of which Qt still reads from the damaged files.
const QByteArray kChoices =
    "langue=en\n"
    "[callouts]\nkeepMagnification=true\n"
    "[image]\nlissage=1\nraccord=1\nepaisseur-au-zoom=1\nqualite=75\nmetadonnees=2\n";

struct DamagedFile {
    const char* name;
    QByteArray bytes;
};

TEST(DamagedSettings, AreEmptiedWithAMessageAndTheWindowStartsWithTheDefaults) {
    const DamagedFile files[] = {
        {"section never closed", kChoices + "[dossiers\nimage=/tmp\n"},
        {"a line that is no setting", "this line is no setting\n" + kChoices},
        {"cut inside a section name", kChoices + "[doss"},
        {"a photo saved under its name",
         QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 16) +
             QByteArray(300, '\x7F') + "\n" + kChoices},
        {"written in UTF-16", QByteArray("\xFF\xFE[\0i\0m\0a\0g\0e\0]\0\n\0", 18) + kChoices},
        {"a value Qt decodes as binary data", kChoices + "[dossiers]\nimage=@Variant(\\0\\0)\n"},
        {"the same, its letters escaped", kChoices + "[dossiers]\nimage=\\x40Variant(\\0\\0)\n"},
        {"far larger than any the program writes", kChoices + ";" + QByteArray(17 << 20, 'x')},
    };
    std::vector<DamagedFile> all(std::begin(files), std::end(files));
    // Found by fuzzing: a value Qt decodes as binary data, whose length asked for gigabytes.
    const QDir findings(
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../data/fuzz/settings"));
    for (const QString& name : findings.entryList(QDir::Files)) {
        QFile finding(findings.filePath(name));
        ASSERT_TRUE(finding.open(QIODevice::ReadOnly)) << name.toStdString();
        all.push_back({"kept fuzz finding", kChoices + finding.readAll()});
    }
    ASSERT_GT(all.size(), std::size(files));
    for (const DamagedFile& file : all) {
        SCOPED_TRACE(file.name);
        writeSettingsFile(file.bytes);
        const QString path = app::MainWindow::settings().fileName();
        const QString message = startAsTheProgramDoes();
        EXPECT_EQ(message, QString::fromUtf8("Le fichier des réglages « %1 » est abîmé : tous "
                                             "les réglages reprennent leur valeur par défaut.")
                               .arg(QDir::toNativeSeparators(path)));
        {
            ShownForm shown;
            expectDefaults(shown);
        }
        // The file is a settings file again: the next start says nothing and finds no choice.
        QSettings again(path, QSettings::IniFormat);
        EXPECT_TRUE(again.allKeys().isEmpty()) << again.allKeys().join(' ').toStdString();
        EXPECT_EQ(again.status(), QSettings::NoError);
        EXPECT_EQ(startAsTheProgramDoes(), QString());
    }
}

// A file that reads as settings, written by hand or by another version: each value that is out of
// range or of another type gives its own default, and nothing is said.
TEST(DamagedSettings, ValuesOutOfRangeOrOfAnotherTypeReachNoControl) {
    const QTemporaryDir folder;
    const QString huge(1 << 20, QLatin1Char('d'));
    writeSettingsFile(
        "langue=@ByteArray(en)\n"
        "[callouts]\nkeepMagnification=yes\n"
        "[image]\nlissage=2\nraccord=@Rect(0 0 1 1)\n"
        "epaisseur-au-zoom=\"1, 1\"\nqualite=1000\nmetadonnees=-1\n"
        "[dossiers]\nimage=relative/photos\nimage-finale=/no/such/folder\n"
        "fichier-modifiable=/" +
        huge.toLatin1() + "\n");
    EXPECT_EQ(startAsTheProgramDoes(), QString());
    ShownForm shown;
    expectDefaults(shown);
    EXPECT_TRUE(shown.dialogs.messages.isEmpty()) << shown.dialogs.messages.join('|').toStdString();

    // The photo's own folder is proposed for the final picture, since the one stored is gone,
    // and the export proposes its bare name: a huge folder name is no folder.
    shown.form->commands().scratchFolderBase = folder.filePath("program");
    QDir().mkpath(shown.form->commands().scratchFolderBase);
    const QString photo = folder.filePath("photo.jpg");
    ASSERT_TRUE(positionCoded(40, 30).save(photo, "JPEG"));
    shown.dialogs.queueFile(photo);
    shown.form->ui.openButton->click();
    ASSERT_EQ(shown.doc.work.background.size(), QSize(40, 30));
    EXPECT_EQ(shown.form->commands().savePictureDialog.fileName,
              folder.filePath("photo-loupes.jpg"));
    shown.dialogs.queueFile(std::nullopt);
    shown.form->ui.exportButton->click();
    EXPECT_EQ(shown.dialogs.proposed.value(1), QStringLiteral("export"));
}

}  // namespace
}  // namespace lupora::testing
