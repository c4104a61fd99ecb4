#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "document/Document.h"
#include "platform/Files.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

// The document is made before the window and outlives it.
int main(int argc, char* argv[]) {
    lupora::document::Document document;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupora"));
    // What a run killed while writing left beside the files it wrote goes first.
    lupora::platform::keepTemporariesJournal(lupora::platform::temporariesJournalFolder());
    QGuiApplication::setDesktopFileName(QStringLiteral(LUPORA_APP_ID));
    // French unless "Langue" says English; the windows are made in the language spoken.
    lupora::app::speak(lupora::app::storedLanguage(lupora::app::MainWindow::settings()));
    lupora::app::QtDialogs dialogs;
    lupora::app::MainWindow window(document, dialogs);
    // Every change is kept in the per-user data folder until the window closes normally.
    const QString recovery =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/recovery");
    window.keepRecoveryCopy(recovery);
    window.show();
    // Once the window is up: the work of a run that ended badly, then "lupora FILE", as a file
    // manager starts it, as if chosen in the window.
    const QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &window, [&window, recovery, arguments] {
        window.offerRecovery(recovery);
        if (arguments.size() > 1) {
            window.openGiven(arguments.at(1));
        }
    });
    return app.exec();
}
