/*
 * Keeps a list of named styles in the settings and connects it to the inspector's controls and the
 * document. A name picked in the inspector is stored at once, and from then on styles both new
 * callouts and the apply command. Applying goes through the history and then reports the change,
 * while saving and deleting touch only the settings and the list shown, so they make no history
 * step. The settings, the list in memory and the inspector are three copies of one state: each
 * command that alters the list writes it out, then shows it again.
 */
#include "app/PresetCommands.h"

#include "app/History.h"
#include "app/MainWindow.h"
#include "app/StyleInspector.h"
#include "app/WindowDialogs.h"
#include "messages/Messages.h"

#include <QCoreApplication>

#include <algorithm>
#include <variant>

namespace lupora::app {
namespace {

// Under another key, presets saved earlier would read as an empty list.
const QString kSavedKey = QStringLiteral("presets/saved");
const QString kChosenKey = QStringLiteral("presets/chosen");

// QT_TRANSLATE_NOOP only marks a text for extraction; the lookup happens here. The context given
// there must be this same "PresetCommands", or the text shows untranslated.
QString translated(const char* text) {
    return QCoreApplication::translate("PresetCommands", text);
}

}  // namespace

// Can be called again, since the list is emptied first. When two stored texts carry one name, the
// later one wins but takes the earlier one's place, through keep().
void StoredPresets::load(const QSettings& settings) {
    saved_.clear();
    for (const QString& text : settings.value(kSavedKey).toStringList()) {
        std::variant<archive::StylePreset, QString> read = archive::readPreset(text.toUtf8());
        if (auto* preset = std::get_if<archive::StylePreset>(&read);
            preset && !archive::builtInPreset(preset->name)) {
            keep(*preset);
        }
    }
    // Taken as it stands, even if no preset bears this name; chosen() then finds none.
    chosenName = settings.value(kChosenKey).toString();
}

void StoredPresets::save(QSettings& settings) const {
    QStringList texts;
    for (const archive::StylePreset& preset : saved_) {
        texts << archive::presetText(preset);
    }
    settings.setValue(kSavedKey, texts);
    settings.setValue(kChosenKey, chosenName);
}

std::vector<archive::StylePreset> StoredPresets::all() const {
    std::vector<archive::StylePreset> presets = archive::builtInPresets();
    presets.insert(presets.end(), saved_.begin(), saved_.end());
    return presets;
}

// An empty name means no choice and is tested first, so it matches nothing. The result is a copy,
// as all() builds a fresh list on each call.
std::optional<archive::StylePreset> StoredPresets::chosen() const {
    for (const archive::StylePreset& preset : all()) {
        if (!chosenName.isEmpty() && preset.name == chosenName) {
            return preset;
        }
    }
    return std::nullopt;
}

bool StoredPresets::keep(const archive::StylePreset& preset) {
    if (archive::builtInPreset(preset.name)) {
        return false;
    }
    // Replaced where it stands, so the order holds: with A, B, C saved, keeping a new B still
    // gives A, B, C.
    for (archive::StylePreset& each : saved_) {
        if (each.name == preset.name) {
            each = preset;
            return true;
        }
    }
    saved_.push_back(preset);
    return true;
}

bool StoredPresets::forget(const QString& name) {
    const auto found =
        std::find_if(saved_.begin(), saved_.end(),
                     [&](const archive::StylePreset& each) { return each.name == name; });
    if (found == saved_.end()) {
        return false;
    }
    saved_.erase(found);
    if (chosenName == name) {
        chosenName.clear();
    }
    return true;
}

QStringList StoredPresets::savedNames() const {
    QStringList names;
    for (const archive::StylePreset& preset : saved_) {
        names << preset.name;
    }
    return names;
}

PresetCommands::PresetCommands(document::Document& doc, History& history, WindowDialogs& dialogs,
                               StyleInspector& inspector, QWidget* window,
                               std::function<std::optional<std::size_t>()> selected,
                               std::function<void()> changed)
    : doc_(doc),
      history_(history),
      dialogs_(dialogs),
      inspector_(inspector),
      window_(window),
      selected_(std::move(selected)),
      changed_(std::move(changed)) {
    // Loaded before the first showPresets() below. The handlers set next capture this object, so
    // it must stay at its address for as long as the inspector can call them.
    presets_.load(MainWindow::settings());
    inspector_.onPresetChosen = [this](const QString& name) {
        presets_.chosenName = name;
        QSettings settings = MainWindow::settings();
        presets_.save(settings);
    };
    inspector_.onApplyPreset = [this](bool toAll) { apply(toAll); };
    inspector_.onSavePreset = [this] { saveSelected(); };
    inspector_.onDeletePreset = [this](const QString& name) { deletePreset(name); };
    showPresets();
}

void PresetCommands::showPresets() {
    QStringList names;
    for (const archive::StylePreset& preset : presets_.all()) {
        names << preset.name;
    }
    // A chosen name that no longer matches a preset is shown as no choice.
    inspector_.showPresets(names, presets_.chosen() ? presets_.chosenName : QString(),
                           presets_.savedNames());
}

void PresetCommands::styleNew(document::Callout& callout) const {
    if (const std::optional<archive::StylePreset> preset = presets_.chosen()) {
        archive::applyPreset(*preset, callout);
    }
}

// Does nothing without a chosen preset, or without a selection unless it goes to all callouts.
void PresetCommands::apply(bool toAll) {
    const std::optional<archive::StylePreset> preset = presets_.chosen();
    const std::optional<std::size_t> selected = selected_();
    if (!preset || (!toAll && !selected)) {
        return;
    }
    history_.change(messages::presetStep(), [&] {
        if (toAll) {
            archive::applyPreset(*preset, doc_.work);
            return;
        }
        archive::applyPreset(*preset, doc_.work.callouts[*selected]);
        // The spotlight belongs to the work, not to one callout, so it is set apart here. A value
        // the preset lacks leaves the work's own.
        if (preset->spotlight) {
            doc_.work.spotlight.dimming = *preset->spotlight;
        }
        if (preset->spotlightBlur) {
            doc_.work.spotlight.blur = *preset->spotlightBlur;
        }
    });
    changed_();
}

void PresetCommands::saveSelected() {
    const std::optional<std::size_t> selected = selected_();
    if (!selected) {
        return;
    }
    const std::optional<QString> name = dialogs_.askText(
        window_, translated(QT_TRANSLATE_NOOP("PresetCommands", "Enregistrer le préréglage")),
        translated(QT_TRANSLATE_NOOP("PresetCommands",
                                     "Nom du préréglage (le style de la loupe choisie et la "
                                     "pénombre) :")),
        presets_.chosenName);
    if (!name) {
        return;
    }
    archive::StylePreset preset;
    preset.look = doc_.work.callouts[*selected];
    preset.spotlight = doc_.work.spotlight.dimming;
    preset.spotlightBlur = doc_.work.spotlight.blur;
    // A callout without a label leaves the others' labels as they are; a text is its own.
    if (const document::Label& label = preset.look.label; label != document::Label{}) {
        // A text label thus saves its place and its side of the detail, but no kind.
        if (label.kind != document::LabelKind::Text) {
            preset.labelKind = label.kind;
        }
        preset.labelPlace = label.place;
        preset.labelAtDetail = label.atDetail;
    }
    // Through the preset's own text, so that a name the text refuses is told as it would be.
    preset.name = name->trimmed();
    const QString text = archive::presetText(preset);
    std::variant<archive::StylePreset, QString> read = archive::readPreset(text.toUtf8());
    if (const QString* fault = std::get_if<QString>(&read)) {
        dialogs_.showError(*fault);
        return;
    }
    // The preset read back is the one kept, so this run holds what the next load will read from
    // the same text.
    preset = std::get<archive::StylePreset>(std::move(read));
    if (!presets_.keep(preset)) {
        dialogs_.showError(
            translated(QT_TRANSLATE_NOOP("PresetCommands",
                                         "« %1 » est un préréglage du programme : choisissez un "
                                         "autre nom."))
                .arg(preset.name));
        return;
    }
    // The preset just saved becomes the one for new callouts.
    presets_.chosenName = preset.name;
    QSettings settings = MainWindow::settings();
    presets_.save(settings);
    showPresets();
}

// The name is checked before the question is asked, so one that is not the user's brings up no
// box.
void PresetCommands::deletePreset(const QString& name) {
    if (!presets_.savedNames().contains(name) ||
        !dialogs_.confirm(translated(QT_TRANSLATE_NOOP("PresetCommands",
                                                       "Supprimer le préréglage « %1 » ? Les "
                                                       "loupes qui l'ont reçu gardent leur style."))
                              .arg(name))) {
        return;
    }
    presets_.forget(name);
    QSettings settings = MainWindow::settings();
    presets_.save(settings);
    showPresets();
}

}  // namespace lupora::app
