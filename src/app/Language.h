#pragma once

class QSettings;

namespace lupora::app {

// The language the program speaks: French, its own, or English from its translation.
enum class Language { French, English };

// The "Langue" setting: "en" is English, anything else or nothing French.
Language storedLanguage(const QSettings& settings);
void storeLanguage(QSettings& settings, Language language);

// Makes the program speak `language` from now on. French: the program's own texts, and Qt's
// French translations when they are installed. English: the program's English translation,
// built into it, and Qt's own English texts. Every window is then sent QEvent::LanguageChange
// and says its texts again. False when the English translation could not be loaded: the
// program speaks French then.
bool speak(Language language);
// The language last asked of speak(), French before.
Language spokenLanguage();

}  // namespace lupora::app
