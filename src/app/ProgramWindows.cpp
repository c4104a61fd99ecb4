#include "app/ProgramWindows.h"

#include "app/MainWindow.h"
#include "app/WindowDialogs.h"
#include "document/Document.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace lupora::app {

// The document is made before the window and outlives it, and so do its dialogs.
struct ProgramWindows::Open {
    document::Document document;
    std::unique_ptr<WindowDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

ProgramWindows::ProgramWindows(MakeDialogs makeDialogs, QString recoveryBase)
    : makeDialogs_(std::move(makeDialogs)), recoveryBase_(std::move(recoveryBase)) {}

ProgramWindows::~ProgramWindows() {
    // Windows first, each before its own document.
    for (const auto& open : open_) {
        open->window.reset();
    }
}

MainWindow& ProgramWindows::open() {
    auto made = std::make_unique<Open>();
    made->dialogs = makeDialogs_();
    made->window = std::make_unique<MainWindow>(made->document, *made->dialogs);
    made->dialogs->ownedBy(made->window.get());
    Open* const opened = made.get();
    open_.push_back(std::move(made));
    // A window closed goes once its close is over, with its work.
    opened->window->onClosed = [this, opened] {
        QTimer::singleShot(0, &context_, [this, opened] {
            const auto it = std::find_if(open_.begin(), open_.end(),
                                         [opened](const auto& o) { return o.get() == opened; });
            if (it != open_.end()) {
                (*it)->window.reset();
                open_.erase(it);
            }
        });
    };
    if (!recoveryBase_.isEmpty()) {
        opened->window->keepRecoveryCopy(recoveryBase_);
    }
    opened->window->show();
    return *opened->window;
}

void ProgramWindows::start(const QStringList& files, const QString& notice, bool series) {
    // Every window is up before any file is read, so that a box about one file (a failure, an
    // import's report) leaves the others to come.
    MainWindow& first = open();
    std::vector<MainWindow*> others;
    for (qsizetype i = 1; i < files.size() && !series; ++i) {
        others.push_back(&open());
    }
    // Once the first window is up: the work of a run that ended badly, then its file, as a
    // file manager starts the program with it. Work taken back keeps its window, and the file
    // gets one of its own.
    const QString firstFile = files.value(0);
    // By their whole path: the dialog shows them so, and the series reads them so.
    QStringList seriesPhotos;
    for (qsizetype i = 1; series && i < files.size(); ++i) {
        seriesPhotos << QFileInfo(files[i]).absoluteFilePath();
    }
    QTimer::singleShot(0, &first, [this, &first, firstFile, notice, seriesPhotos] {
        if (!notice.isEmpty()) {
            first.dialogs().showMessage(notice);
        }
        if (!recoveryBase_.isEmpty()) {
            first.offerRecovery(recoveryBase_);
        }
        const document::Work& taken = first.document().work;
        const bool takenBack = taken.hasPicture() || !taken.callouts.empty();
        MainWindow& shown = takenBack && !firstFile.isEmpty() ? open() : first;
        if (!firstFile.isEmpty()) {
            shown.openGiven(firstFile);
        }
        if (!seriesPhotos.isEmpty()) {
            shown.applyToOtherPhotos(seriesPhotos);
        }
    });
    for (std::size_t i = 0; i < others.size(); ++i) {
        MainWindow* const window = others[i];
        const QString file = files[static_cast<qsizetype>(i) + 1];
        QTimer::singleShot(0, window, [window, file] { window->openGiven(file); });
    }
}

std::list<MainWindow*> ProgramWindows::windows() const {
    std::list<MainWindow*> shown;
    for (const auto& open : open_) {
        shown.push_back(open->window.get());
    }
    return shown;
}

}  // namespace lupora::app
