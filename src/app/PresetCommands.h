#pragma once

#include "archive/StylePreset.h"
#include "document/Document.h"

#include <QSettings>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace lupora::app {

class History;
class StyleInspector;
class WindowDialogs;

// The presets the window offers, kept in the settings: the program's ("Schéma", "Photo",
// "Capture d'écran"), then the user's, each stored as its text (a stored text that is no preset
// is left out); and the one chosen for new callouts, none at first.
class StoredPresets {
  public:
    void load(const QSettings& settings);
    void save(QSettings& settings) const;

    // The program's, then the user's in the order saved.
    std::vector<archive::StylePreset> all() const;
    // The chosen one, while it exists.
    std::optional<archive::StylePreset> chosen() const;
    QString chosenName;

    // Keeps the user's preset, replacing one of the same name; false for a name of the
    // program's own, which are not replaced.
    bool keep(const archive::StylePreset& preset);
    // Deletes the user's preset of that name, no longer chosen if it was; false for a name of
    // the program's own or of none.
    bool forget(const QString& name);
    // The names of the user's presets, in the order saved.
    QStringList savedNames() const;

  private:
    std::vector<archive::StylePreset> saved_;
};

// The presets' commands of the inspector: the one chosen for new callouts, applied to the
// selected callout or to all (one step each), the selected callout's look saved under a name
// asked for, and a preset of the user's deleted once confirmed.
class PresetCommands {
  public:
    PresetCommands(document::Document& doc, History& history, WindowDialogs& dialogs,
                   StyleInspector& inspector, QWidget* window,
                   std::function<std::optional<std::size_t>()> selected,
                   std::function<void()> changed);

    // A callout just made takes the chosen preset's look.
    void styleNew(document::Callout& callout) const;

    const StoredPresets& presets() const { return presets_; }

  private:
    void showPresets();
    void apply(bool toAll);
    void saveSelected();
    void deletePreset(const QString& name);

    document::Document& doc_;
    History& history_;
    WindowDialogs& dialogs_;
    StyleInspector& inspector_;
    QWidget* window_;
    std::function<std::optional<std::size_t>()> selected_;
    std::function<void()> changed_;
    StoredPresets presets_;
};

}  // namespace lupora::app
