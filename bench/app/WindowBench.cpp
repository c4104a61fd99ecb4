// What the main window adds to a paint of its view: a full repaint of a 1920 x 1080 view
// region, next to the composition alone of the same region; and what a drag step and an undo
// or redo of each kind of step (a moved circle, an opened photo, an import, a deletion) cost
// next to that repaint.

#include "app/ClipboardCommands.h"
#include "app/FileCommands.h"
#include "app/History.h"
#include "app/LongWork.h"
#include "app/MainWindow.h"
#include "app/PictureView.h"
#include "app/RadioGroup.h"
#include "app/ViewInput.h"
#include "app/ViewZoom.h"
#include "app/WindowDialogs.h"
#include "archive/EditableArchive.h"
#include "pictures/PictureCommands.h"
#include "platform/Canvas.h"
#include "render/Composition.h"
#include "support/Scene.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The dialogs are never opened here; long work runs as the program runs it.
class NoDialogs : public lupora::app::WindowDialogs {
  public:
    bool executeOpen(lupora::platform::FileDialog&) override { return false; }
    bool executeSave(lupora::platform::FileDialog&) override { return false; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return yes; }
    int choose(const QString&, const QStringList& choices) override {
        return static_cast<int>(choices.size()) - 1;
    }
    void showError(const QString&) override {}
    void editCalloutPicture(QWidget*, lupora::document::Work&, std::size_t) override {}
    std::optional<lupora::app::OptionsChoice> chooseOptions(QWidget*,
                                                            const lupora::app::PictureOptions&,
                                                            lupora::app::Language) override {
        return std::nullopt;
    }
    std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) override {
        return lupora::app::runLongWork(parent, label, cancellable, work);
    }
    bool yes = false;  // the answer to "Supprimer ces cercles ?"
};

constexpr QSize kView(1920, 1080);
// The zoom "Ajuster à la fenêtre" chooses, for Window.
constexpr int kFitZoom = 0;

// The photo scene in a main window whose view shows 1920 x 1080 of it, scrolled away from the
// picture's corner but with the view filling the window; at the fitting zoom, the whole photo
// within that area.
struct Window {
    lupora::document::Document doc = lupora::bench::photoScene();
    NoDialogs dialogs;
    lupora::app::MainWindow form{doc, dialogs};

    explicit Window(int zoom) {
        form.setWindowState(Qt::WindowNoState);
        form.show();
        const QSize frame = form.ui.scrollArea->size() - form.ui.scrollArea->viewport()->size();
        form.resize(kView + frame + QSize(0, form.ui.band->height()));
        QApplication::processEvents();
        if (zoom == kFitZoom) {
            form.zoom().fitWindow();
        } else {
            form.zoom().zoomTo(zoom, QPoint());
        }
        form.resizeView();
        QApplication::processEvents();
        QScrollBar& across = *form.ui.scrollArea->horizontalScrollBar();
        QScrollBar& down = *form.ui.scrollArea->verticalScrollBar();
        across.setValue(std::min(form.ui.view->width() / 3, across.maximum()));
        down.setValue(std::min(form.ui.view->height() / 3, down.maximum()));
        QApplication::processEvents();
    }

    // The part of the view that the window shows: 1920 x 1080, or the whole view when smaller.
    QSize shown() const {
        return kView.boundedTo(QSize(form.ui.view->deviceWidth(), form.ui.view->deviceHeight()));
    }
};

void repaintView(benchmark::State& state, int zoom) {
    Window window(zoom);
    for (auto _ : state) {
        window.form.ui.view->paintNow();
    }
    state.counters["zoom"] = window.form.zoom().zoom();
}

void composeRegion(benchmark::State& state, int zoom) {
    Window window(zoom);
    QImage region(window.shown(), QImage::Format_RGB32);
    region.fill(0);
    const QPoint corner = -window.form.ui.view->pos();
    for (auto _ : state) {
        lupora::platform::Canvas canvas(region, corner.x(), corner.y());
        lupora::render::drawScene(window.doc, canvas, window.form.zoom().ratio(),
                                  window.doc.work.outline);
        benchmark::DoNotOptimize(region.constBits());
    }
}

// Yardsticks on one core for the same region of the view as the repaint: at zoom 100 a plain
// copy of its rows of the picture, at other zooms a plain nearest scaling with a column table
// made once.
void plainRegion(benchmark::State& state, int zoom) {
    Window window(zoom);
    const QImage& picture = window.doc.work.background;
    const QSize size = window.shown();
    QImage region(size, QImage::Format_RGB32);
    region.fill(0);
    const QPoint corner = -window.form.ui.view->pos();
    const qint64 across = window.form.ui.view->deviceWidth();
    const qint64 down = window.form.ui.view->deviceHeight();
    std::vector<int> columns(static_cast<std::size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x) {
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>((2 * (x + corner.x()) + 1) * picture.width() / (2 * across));
    }
    for (auto _ : state) {
        for (int y = 0; y < size.height(); ++y) {
            auto* to = reinterpret_cast<QRgb*>(region.scanLine(y));
            if (zoom == 100) {
                std::memcpy(to, picture.constScanLine(corner.y() + y) + corner.x() * 4,
                            static_cast<std::size_t>(size.width()) * 4);
                continue;
            }
            const int sy =
                static_cast<int>((2 * (y + corner.y()) + 1) * picture.height() / (2 * down));
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
            for (int x = 0; x < size.width(); ++x) {
                to[x] = from[columns[static_cast<std::size_t>(x)]];
            }
        }
        benchmark::DoNotOptimize(region.constBits());
    }
}

// One step of a drag in "Déplacer ou agrandir les cercles": the big circle of the first pair
// moved by a few pixels, then the view repainted, as the pointer's moves do.
// The first pair's big centre in device pixels of the view, with "Déplacer ou agrandir les
// cercles" chosen and a press there: a drag of that big circle begins.
QPoint grabFirstBigCircle(Window& window, int zoom) {
    window.form.ui.actionGroup->setIndex(3);
    const auto centre = window.doc.work.callouts.front().lens.centre;
    const QPoint at(static_cast<int>(centre.x * zoom / 100),
                    static_cast<int>(centre.y * zoom / 100));
    window.form.input().dragStart(Qt::NoModifier, at.x(), at.y());
    return at;
}

void dragStep(benchmark::State& state, int zoom) {
    Window window(zoom);
    lupora::app::MainWindow& form = window.form;
    const QPoint at = grabFirstBigCircle(window, zoom);
    const int x = at.x();
    const int y = at.y();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        form.input().dragMove(x + step, y + step);
        form.ui.view->paintNow();
    }
    form.input().dragEnd(x, y);
}

// Undo then redo of the step `act` makes; each puts the work back and repaints the view
// (the window shows the work restored, the view repainted at once).
void undoRedo(benchmark::State& state, int zoom, const std::function<bool(Window&)>& act) {
    const QTemporaryDir scratch;  // goes after the window, which holds a claim in it
    Window window(zoom);
    lupora::app::MainWindow& form = window.form;
    form.commands().scratchFolderBase = scratch.path();
    const int steps = form.history().stack().count();
    if (!act(window) || form.history().stack().count() != steps + 1) {
        state.SkipWithError("the step was not made");
        return;
    }
    // Kept at the zoom measured, whatever the step chose.
    form.ui.zoomSlider->setValue(zoom);
    form.resizeView();
    QApplication::processEvents();
    for (auto _ : state) {
        form.undo();
        form.redo();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// A step that moved the first pair's big circle.
bool moveBigCircle(Window& window, int zoom) {
    const QPoint at = grabFirstBigCircle(window, zoom);
    window.form.input().dragEnd(at.x() + 5, at.y() + 5);
    return true;
}

// "Ouvrir une image" of the run script's 24-megapixel photo: a new background.
bool openPhoto(Window& window) {
    const QString photo = qEnvironmentVariable("LUPORA_BENCH_PHOTO");
    if (photo.isEmpty()) {
        return false;
    }
    window.form.openGiven(photo);
    return true;
}

// An archive of a 6000 x 4000 scene with pairs of its own, made once for the whole run.
QString sceneArchive() {
    static const QTemporaryDir folder;
    static const QString path = [] {
        lupora::document::Work work = lupora::bench::photoScene(6000, 4000, 12).work;
        work.outline = {3, 0x00336699};
        const QString scratch = folder.filePath(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        const lupora::platform::ScratchPlace place{scratch,
                                                   folder.filePath(QStringLiteral("scene.lup"))};
        lupora::archive::exportEditable(work, place);
        return place.firstCopy;
    }();
    return path;
}

bool importArchive(Window& window) {
    window.form.openGiven(sceneArchive());
    return true;
}

// "Supprimer des cercles" pressed on the first pair's small centre, and OK.
bool deleteFirstPair(Window& window, int zoom) {
    window.form.ui.actionGroup->setIndex(1);
    window.dialogs.yes = true;
    const auto centre = window.doc.work.callouts.front().detail.centre;
    window.form.input().press(Qt::LeftButton, Qt::NoModifier,
                              static_cast<int>(centre.x * zoom / 100),
                              static_cast<int>(centre.y * zoom / 100));
    return true;
}

void BM_DragStepZoom100(benchmark::State& state) {
    dragStep(state, 100);
}
void BM_DragStepZoom35(benchmark::State& state) {
    dragStep(state, 35);
}
void BM_UndoRedoZoom100(benchmark::State& state) {
    undoRedo(state, 100, [](Window& window) { return moveBigCircle(window, 100); });
}
void BM_UndoRedoZoom35(benchmark::State& state) {
    undoRedo(state, 35, [](Window& window) { return moveBigCircle(window, 35); });
}
void BM_UndoRedoOpenZoom100(benchmark::State& state) {
    undoRedo(state, 100, openPhoto);
}
void BM_UndoRedoOpenZoom35(benchmark::State& state) {
    undoRedo(state, 35, openPhoto);
}
void BM_UndoRedoImportZoom100(benchmark::State& state) {
    undoRedo(state, 100, importArchive);
}
void BM_UndoRedoImportZoom35(benchmark::State& state) {
    undoRedo(state, 35, importArchive);
}
void BM_UndoRedoDeletionZoom100(benchmark::State& state) {
    undoRedo(state, 100, [](Window& window) { return deleteFirstPair(window, 100); });
}
void BM_UndoRedoDeletionZoom35(benchmark::State& state) {
    undoRedo(state, 35, [](Window& window) { return deleteFirstPair(window, 35); });
}

void BM_PlainCopyZoom100(benchmark::State& state) {
    plainRegion(state, 100);
}
void BM_PlainScaleZoom35(benchmark::State& state) {
    plainRegion(state, 35);
}

// Zoomed in beyond the slider, where each picture pixel is a square of view pixels, and at
// the zoom that fits the whole photo in the view.
void BM_PlainScaleZoom400(benchmark::State& state) {
    plainRegion(state, 400);
}
void BM_PlainScaleZoom1600(benchmark::State& state) {
    plainRegion(state, 1600);
}
void BM_PlainScaleZoomFit(benchmark::State& state) {
    plainRegion(state, kFitZoom);
}
void BM_WindowRepaintZoom400(benchmark::State& state) {
    repaintView(state, 400);
}
void BM_ComposeRegionZoom400(benchmark::State& state) {
    composeRegion(state, 400);
}
void BM_WindowRepaintZoom1600(benchmark::State& state) {
    repaintView(state, 1600);
}
void BM_ComposeRegionZoom1600(benchmark::State& state) {
    composeRegion(state, 1600);
}
void BM_WindowRepaintZoomFit(benchmark::State& state) {
    repaintView(state, kFitZoom);
}
void BM_ComposeRegionZoomFit(benchmark::State& state) {
    composeRegion(state, kFitZoom);
}

void BM_WindowRepaintZoom100(benchmark::State& state) {
    repaintView(state, 100);
}
void BM_ComposeRegionZoom100(benchmark::State& state) {
    composeRegion(state, 100);
}
void BM_WindowRepaintZoom35(benchmark::State& state) {
    repaintView(state, 35);
}
void BM_ComposeRegionZoom35(benchmark::State& state) {
    composeRegion(state, 35);
}

// A file chosen in every file dialog, and yes to every question.
class GivenFile final : public NoDialogs {
  public:
    explicit GivenFile(QString path) : path_(std::move(path)) {}
    bool executeOpen(lupora::platform::FileDialog& dialog) override { return give(dialog); }
    bool executeSave(lupora::platform::FileDialog& dialog) override { return give(dialog); }
    bool confirm(const QString&) override { return true; }

  private:
    bool give(lupora::platform::FileDialog& dialog) {
        dialog.fileName = path_;
        return true;
    }
    QString path_;
};

// The photo the run script made (LUPORA_BENCH_PHOTO): skipped without it.
QString benchPhoto(benchmark::State& state) {
    const QString photo = qEnvironmentVariable("LUPORA_BENCH_PHOTO");
    if (photo.isEmpty()) {
        state.SkipWithError("LUPORA_BENCH_PHOTO names no photo");
    }
    return photo;
}

// The window at the benchmark's size, shown and laid out.
void show(lupora::app::MainWindow& form) {
    form.setWindowState(Qt::WindowNoState);
    form.show();
    form.resize(kView);
    QApplication::processEvents();
}

// "Ouvrir une image" as a user waits for it: from the command to the picture painted in the
// view, the window fitting the photo's zoom as it does.
void BM_OpenToPaint(benchmark::State& state) {
    const QString photo = benchPhoto(state);
    if (photo.isEmpty()) {
        return;
    }
    lupora::document::Document doc;
    GivenFile dialogs(photo);
    lupora::app::MainWindow form(doc, dialogs);
    show(form);
    for (auto _ : state) {
        form.ui.openButton->click();
        form.ui.view->paintNow();
    }
    if (doc.work.background.width() == 0) {
        state.SkipWithError("the photo did not open");
    }
}

// "Enregistrer l'image finale" of the photo with 20 pairs as a user waits for it, from the
// command to the file written.
// The bench photo opened with the scene's 20 pairs over it, as the window's work.
bool photoWithPairs(benchmark::State& state, lupora::document::Document& doc) {
    const QString photo = benchPhoto(state);
    if (photo.isEmpty()) {
        return false;
    }
    lupora::pictures::openPicture(doc, photo);
    doc.work.callouts =
        lupora::bench::photoScene(doc.work.background.width(), doc.work.background.height())
            .work.callouts;
    return true;
}

// "Enregistrer l'image finale" of the photo with its pairs, under `name`.
void windowSave(benchmark::State& state, const char* name) {
    lupora::document::Document doc;
    if (!photoWithPairs(state, doc)) {
        return;
    }
    const QTemporaryDir out;
    GivenFile saving(out.filePath(QString::fromLatin1(name)));
    lupora::app::MainWindow form(doc, saving);
    show(form);
    for (auto _ : state) {
        form.ui.saveButton->click();
    }
    if (!QFileInfo(out.filePath(QString::fromLatin1(name))).isFile()) {
        state.SkipWithError("nothing was saved");
    }
}

void BM_WindowSave(benchmark::State& state) {
    windowSave(state, "finale.jpg");
}

void BM_WindowSavePng(benchmark::State& state) {
    windowSave(state, "finale.png");
}

// Ctrl+C of the same work: the final picture composed, encoded as PNG and put on the clipboard
// with the picture itself, against the save of the same PNG.
void BM_WindowCopy(benchmark::State& state) {
    lupora::document::Document doc;
    if (!photoWithPairs(state, doc)) {
        return;
    }
    NoDialogs dialogs;
    lupora::app::MainWindow form(doc, dialogs);
    show(form);
    for (auto _ : state) {
        form.clipboard().copyFinalPicture();
    }
    if (!QGuiApplication::clipboard()->mimeData()->hasImage()) {
        state.SkipWithError("nothing was copied");
    }
}

BENCHMARK(BM_OpenToPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_WindowSave)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_WindowSavePng)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_WindowCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);
BENCHMARK(BM_PlainCopyZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRepaintZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeRegionZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRepaintZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeRegionZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleZoom400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRepaintZoom400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeRegionZoom400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleZoom1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRepaintZoom1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeRegionZoom1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleZoomFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRepaintZoomFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeRegionZoomFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOpenZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoOpenZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoImportZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoImportZoom35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoDeletionZoom100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoDeletionZoom35)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The window as it starts with no settings, whatever this user chose in the program.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
