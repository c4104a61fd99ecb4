#pragma once

#include <QSettings>
#include <QString>

namespace lupora::app {

// The settings file is the user's to edit, and any program may have written it: each choice is
// read through one of these, which never hand the window a value its controls cannot show.

// Checks the settings file before anything reads a choice from it, as the program does once at
// start. A file that cannot be read as settings (a line that is no setting, a section never
// closed, bytes of another kind, a file that cannot be read) is emptied, every choice back at
// its default. Returns the French message that says so, to show once the window is up; empty
// when the file is fine. A value out of range or of another type is no damage: each reader below
// gives its own default for it alone, as for a value a later version may write.
QString resetDamagedSettings(QSettings& settings);

// A stored integer within [low, high]; `fallback` for anything else.
int storedInt(const QSettings& settings, const QString& key, int low, int high, int fallback);

// A stored yes or no, as QSettings writes one ("true", "false"); `fallback` for anything else.
bool storedBool(const QSettings& settings, const QString& key, bool fallback);

// A stored folder: an absolute path to a folder that is there now; empty for anything else.
QString storedFolder(const QSettings& settings, const QString& key);

}  // namespace lupora::app
