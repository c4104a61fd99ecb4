#pragma once

class QCoreApplication;

namespace lupora::app {

// Qt's own texts in French: the file dialogs, the fields' context menus, the standard buttons.
// They come from Qt's translations as the system installs them (Debian's qt6-translations-l10n);
// without them Qt speaks English and the program still works. True when they were found.
// Called again, it installs the same translations once more if they were taken away.
bool speakQtInFrench(QCoreApplication& application);
// Takes Qt's French texts away again: Qt speaks English, as it does without them.
void stopQtInFrench();
// Whether Qt's French texts are installed now.
bool qtSpeaksFrench();

}  // namespace lupora::app
