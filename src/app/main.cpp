#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/StoredSettings.h"
#include "document/Document.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

// The document is made before the window and outlives it.
int main(int argc, char* argv[]) {
    lupora::document::Document document;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupora"));
    QGuiApplication::setDesktopFileName(QStringLiteral(LUPORA_APP_ID));
    // The settings are checked before any choice is read from them: a damaged file starts again
    // from the defaults, and the window says so once it is up.
    QString settingsReset;
    {
        QSettings settings = lupora::app::MainWindow::settings();
        settingsReset = lupora::app::resetDamagedSettings(settings);
        // French unless "Langue" says English; the windows are made in the language spoken.
        lupora::app::speak(lupora::app::storedLanguage(settings));
    }
    lupora::app::QtDialogs dialogs;
    lupora::app::MainWindow window(document, dialogs);
    // Every change is kept in the per-user data folder until the window closes normally.
    const QString recovery =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/recovery");
    window.keepRecoveryCopy(recovery);
    window.show();
    // Once the window is up: what became of a damaged settings file, the work of a run that
    // ended badly, then "lupora FILE", as a file manager starts it, as if chosen in the window.
    const QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &window, [&window, recovery, arguments, settingsReset] {
        if (!settingsReset.isEmpty()) {
            window.dialogs().showMessage(settingsReset);
        }
        window.offerRecovery(recovery);
        if (arguments.size() > 1) {
            window.openGiven(arguments.at(1));
        }
    });
    return app.exec();
}
