// The settings file, read at every start: the input is the file's bytes, checked as the program
// checks it at start, then read as the window reads each choice. A damaged file must be emptied
// with a message, and read back as a clean file with no choice in it; every choice read must be
// one the window's controls can show, and must read back the same once written.

#include "FuzzSupport.h"

#include "app/Language.h"
#include "app/PictureOptions.h"
#include "app/PresetCommands.h"
#include "app/StoredSettings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

namespace {

using namespace lupora;

// Qt keeps what it read of each settings file for the whole process, by its name, and reads a
// file again only once its size or time has changed: each input has a file name of its own.
QString nextSettingsFile() {
    static int count = 0;
    return fuzz::workFolder() + QStringLiteral("/settings-%1.conf").arg(++count);
}

void checkChoices(QSettings& settings) {
    const app::PictureOptions options = app::PictureOptions::load(settings);
    if (options.quality < 1 || options.quality > 100) {
        fuzz::broken("a quality the options dialog cannot show");
    }
    if (options.render.connector != render::Connector::Line &&
        options.render.connector != render::Connector::Tangents) {
        fuzz::broken("a connector the options dialog cannot show");
    }
    if (options.metadata != pictures::MetadataChoice::Keep &&
        options.metadata != pictures::MetadataChoice::StripGps &&
        options.metadata != pictures::MetadataChoice::StripAll) {
        fuzz::broken("a metadata choice the options dialog cannot show");
    }
    const app::Language language = app::storedLanguage(settings);
    if (language != app::Language::French && language != app::Language::English) {
        fuzz::broken("a language the program does not speak");
    }
    (void)app::storedBool(settings, QStringLiteral("callouts/keepMagnification"), false);
    for (const QString& key : settings.allKeys()) {
        const QString folder = app::storedFolder(settings, key);
        if (!folder.isEmpty() && !QFile::exists(folder)) {
            fuzz::broken("a folder that is not there");
        }
    }

    // The presets offered: the program's three first, each with a name, none twice.
    app::StoredPresets presets;
    presets.load(settings);
    const std::vector<archive::StylePreset> offered = presets.all();
    QStringList names;
    for (const archive::StylePreset& preset : offered) {
        if (preset.name.isEmpty() || names.contains(preset.name)) {
            fuzz::broken("a preset offered without a name, or twice");
        }
        names << preset.name;
    }
    if (offered.size() < archive::builtInPresets().size()) {
        fuzz::broken("the program's presets not offered");
    }

    // What the window writes back reads as it was.
    options.save(settings);
    presets.save(settings);
    app::storeLanguage(settings, language);
    settings.sync();
    QSettings again(settings.fileName(), QSettings::IniFormat);
    const app::PictureOptions read = app::PictureOptions::load(again);
    if (read.render.smooth != options.render.smooth ||
        read.render.connector != options.render.connector ||
        read.penFollowsZoom != options.penFollowsZoom || read.quality != options.quality ||
        read.metadata != options.metadata || app::storedLanguage(again) != language) {
        fuzz::broken("the choices written do not read back the same");
    }
    app::StoredPresets presetsAgain;
    presetsAgain.load(again);
    if (presetsAgain.all() != offered || presetsAgain.chosenName != presets.chosenName) {
        fuzz::broken("the presets written do not read back the same");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = nextSettingsFile();
    fuzz::writeInput(path.section(QLatin1Char('/'), -1), data, size);
    {
        QSettings settings(path, QSettings::IniFormat);
        const QString message = app::resetDamagedSettings(settings);
        if (!message.isEmpty()) {
            if (!settings.allKeys().isEmpty()) {
                fuzz::broken("a damaged file reset with choices left in it");
            }
            const QString cleaned = nextSettingsFile();
            QFile::copy(path, cleaned);
            QSettings clean(cleaned, QSettings::IniFormat);
            if (!clean.allKeys().isEmpty() || clean.status() != QSettings::NoError) {
                fuzz::broken("a damaged file not emptied");
            }
            QFile::remove(cleaned);
        }
        checkChoices(settings);
    }
    QFile::remove(path);
    return 0;
}
