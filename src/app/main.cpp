#include "app/Form1.h"
#include "app/Language.h"
#include "app/QtDialogs.h"
#include "document/Document.h"
#include "editing/TForm2.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

// The document is made before the windows and outlives them: the main window's destruction
// releases the pictures of the pairs still listed, and the document goes after it.
int main(int argc, char* argv[]) {
    lupora::document::Document document;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupora"));
    QGuiApplication::setDesktopFileName(QStringLiteral(LUPORA_APP_ID));
    // French unless "Langue" says English; the windows are made in the language spoken.
    lupora::app::speak(lupora::app::storedLanguage(lupora::app::TForm1::settings()));
    lupora::app::QtDialogs dialogs;
    lupora::app::TForm1 Form1(document, dialogs);
    lupora::editing::TForm2 Form2(document, dialogs, &Form1);
    Form1.Form2 = &Form2;
    // Every change is kept in the per-user data folder until the window closes normally.
    const QString recovery =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/recovery");
    Form1.keepRecoveryCopy(recovery);
    Form1.show();
    // Once the window is up: the work of a run that ended badly, then "lupora FILE", as a file
    // manager starts it, as if chosen in the window.
    const QStringList arguments = QApplication::arguments();
    QTimer::singleShot(0, &Form1, [&Form1, recovery, arguments] {
        Form1.offerRecovery(recovery);
        if (arguments.size() > 1) {
            Form1.openGiven(arguments.at(1));
        }
    });
    return app.exec();
}
