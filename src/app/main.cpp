#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/QtDialogs.h"
#include "app/StartCommandLine.h"
#include "app/StoredSettings.h"
#include "platform/Files.h"

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <vector>

namespace {

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace lupora;
    // The command line is read before any window system is asked for: --help and --version
    // answer without a display. Qt's own options stay in argv for the application below.
    app::StartRequest start;
    {
        const QCoreApplication reading(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Lupora"));
        app::speak(app::storedLanguage(app::MainWindow::settings()));
        start = app::readStartCommandLine(QCoreApplication::arguments());
    }
    switch (start.wanted) {
        case app::StartRequest::Wanted::Help:
        case app::StartRequest::Wanted::Version:
            print(stdout, start.text);
            return 0;
        case app::StartRequest::Wanted::Wrong:
            print(stderr, start.text);
            return 2;
        case app::StartRequest::Wanted::Windows:
            break;
    }
    // The application gets the program's name and Qt's options only, in the form Qt reads.
    std::vector<QByteArray> qtWords{QByteArray(argv[0])};
    for (const QString& word : start.qtArguments) {
        qtWords.push_back(word.toLocal8Bit());
    }
    std::vector<char*> qtArgv;
    for (QByteArray& word : qtWords) {
        qtArgv.push_back(word.data());
    }
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtWords.size());
    QApplication application(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Lupora"));
    // What a run killed while writing left beside the files it wrote goes first.
    lupora::platform::keepTemporariesJournal(lupora::platform::temporariesJournalFolder());
    QGuiApplication::setDesktopFileName(QStringLiteral(LUPORA_APP_ID));
    // The settings are checked before any choice is read from them: a damaged file starts again
    // from the defaults, and the first window says so once it is up.
    QString settingsReset;
    {
        QSettings settings = app::MainWindow::settings();
        settingsReset = app::resetDamagedSettings(settings);
        // French unless "Langue" says English; the windows are made in the language spoken.
        app::speak(app::storedLanguage(settings));
    }
    // Every change is kept in the per-user data folder until its window closes normally.
    const QString recovery =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/recovery");
    app::ProgramWindows windows([] { return std::make_unique<app::QtDialogs>(); }, recovery);
    windows.start(start.files, settingsReset, start.series);
    return application.exec();
}
