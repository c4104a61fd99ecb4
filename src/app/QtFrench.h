#pragma once

class QCoreApplication;

namespace lupora::app {

// Qt's own texts in French: the file dialogs, the fields' context menus, the standard buttons.
// They come from Qt's translations as the system installs them (Debian's qt6-translations-l10n);
// without them Qt speaks English and the program still works. True when they were found.
bool speakQtInFrench(QCoreApplication& application);

}  // namespace lupora::app
