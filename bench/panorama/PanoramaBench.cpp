// A panorama (30000 x 16000 by default) through the main window, end to end, in one process:
//
//   panorama_bench make-photo PPM WIDTH HEIGHT
//       a photo-like picture (smooth shading, fine detail, grain) as a binary PPM, streamed row
//       by row; run.sh turns it into the JPEG with cjpeg
//   panorama_bench window PHOTO WORK REPAINTS
//       the main window, offscreen, with its view 1920 x 1080: "Ouvrir une image" on PHOTO, the
//       view at zoom 15 and at zoom 100, 20 pairs entered with presses at zoom 15, then
//       "Enregistrer l'image finale" (WORK/saved.jpg), "Exporter un fichier modifiable"
//       (WORK/ours.lup, the scratch folder below WORK/app) and "Importer un fichier modifiable"
//       of that archive. Then REPAINTS repaints of the view at zoom 15 next to as many plain
//       nearest-neighbour scalings of the same picture region.
//
// The window's commands are timed inside the process, each from the click to its end (the file
// dialogs answer at once), with the processor time they took, user and system. Every figure is
// printed as "name value" on its own line, among them the resident memory (VmRSS) and the
// highest resident memory so far (VmHWM) after each step, so that the step that raised it shows.
// Between export and import the files the export left in the scratch folder are linked into
// WORK/exported, since the import empties that folder: run.sh zips those.

#include "app/FileCommands.h"
#include "app/LongWork.h"
#include "app/MainWindow.h"
#include "app/PictureView.h"
#include "app/WindowDialogs.h"
#include "document/Document.h"
#include "messages/Messages.h"
#include "pictures/PictureCommands.h"
#include "platform/Dialogs.h"

#include "support/Figures.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lupora;
using bench::median;
using bench::millisecondsOf;
using bench::print;

constexpr QSize kView(1920, 1080);
constexpr int kPairs = 20;

// File dialogs that answer with the names queued, in turn; questions are answered OK, choices
// with the last, and the window's own dialogs are never shown. Every text shown is kept, so that
// a command that failed can be told apart from one that worked. Long work runs as the program
// runs it.
class QueuedDialogs final : public app::WindowDialogs {
  public:
    std::deque<QString> files;
    QStringList texts;

    bool executeOpen(platform::FileDialog& dialog) override { return answer(dialog); }
    bool executeSave(platform::FileDialog& dialog) override { return answer(dialog); }
    void showMessage(const QString& text) override { texts << text; }
    bool confirm(const QString& text) override {
        texts << text;
        return true;
    }
    int choose(const QString& text, const QStringList& choices) override {
        texts << text;
        return static_cast<int>(choices.size()) - 1;
    }
    void showError(const QString& text) override { texts << text; }
    void editCalloutPicture(QWidget*, document::Work&, std::size_t) override {}
    std::optional<app::OptionsChoice> chooseOptions(QWidget*, const app::PictureOptions&,
                                                    app::Language) override {
        return std::nullopt;
    }
    std::exception_ptr runLong(QWidget* parent, const QString& label, bool cancellable,
                               const std::function<void()>& work) override {
        return app::runLongWork(parent, label, cancellable, work);
    }

  private:
    bool answer(platform::FileDialog& dialog) {
        if (files.empty()) {
            return false;
        }
        dialog.fileName = files.front();
        files.pop_front();
        return true;
    }
};

// A memory figure of this process from /proc/self/status ("VmHWM:", the highest resident
// memory so far; "VmRSS:", the resident memory now), in bytes.
double memoryFigure(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read /proc/self/status");
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                       .trimmed()
                       .split(' ')
                       .front()
                       .toDouble() *
                   1024;
        }
    }
    throw std::runtime_error(std::string("no ") + key + " in /proc/self/status");
}

double peakResident() {
    return memoryFigure("VmHWM:");
}

// Milliseconds of processor time of the whole process, every thread, in user and in system
// (kernel) mode: the system part of a command is mostly the first writes into fresh memory.
struct ProcessorTime {
    double user = 0;
    double system = 0;

    static ProcessorTime now() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return {ms(usage.ru_utime), ms(usage.ru_stime)};
    }
};

// Smooth shading with grain, as in bench/support/Scene.cpp, in shades that split into a row
// part and a column part so that half a gigapixel takes seconds, not minutes.
void makePhoto(const QString& path, int width, int height) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(QFile::encodeName(path).constData(), "wb"), std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    std::fprintf(file.get(), "P6\n%d %d\n255\n", width, height);
    std::vector<float> sin6u(width), cos6u(width), sin3u(width), cos3u(width), sin9u(width);
    // Fine detail, as foliage or masonry gives: ripples of a few pixels whose strength drifts.
    std::vector<float> detailX(width);
    for (int x = 0; x < width; ++x) {
        detailX[x] = static_cast<float>(std::sin(0.9 * x) * (0.6 + 0.4 * std::sin(0.013 * x)) +
                                        0.5 * std::sin(0.23 * x));
        const double u = static_cast<double>(x) / width;
        sin6u[x] = static_cast<float>(std::sin(6 * u));
        cos6u[x] = static_cast<float>(std::cos(6 * u));
        sin3u[x] = static_cast<float>(std::sin(3 * u));
        cos3u[x] = static_cast<float>(std::cos(3 * u));
        sin9u[x] = static_cast<float>(std::sin(9 * u));
    }
    std::uint64_t state = 42;
    const auto grain = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % 21) - 10;
    };
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / height;
        const auto cos2v = static_cast<float>(std::cos(2 * v));
        const auto sin2v = static_cast<float>(std::sin(2 * v));
        const auto cos4v = static_cast<float>(std::cos(4 * v));
        const auto sin4v = static_cast<float>(std::sin(4 * v));
        const auto cos5v = static_cast<float>(std::cos(5 * v));
        const auto detailY =
            static_cast<float>(14 * (std::sin(0.7 * y) * (0.6 + 0.4 * std::sin(0.011 * y)) +
                                     0.5 * std::sin(0.19 * y)));
        for (int x = 0; x < width; ++x) {
            // sin(6u + 2v), cos(4v - 3u), and a ripple across both.
            const auto detail = detailX[x] * detailY;
            const int r =
                static_cast<int>(120 + 90 * (sin6u[x] * cos2v + cos6u[x] * sin2v) + detail);
            const int g =
                static_cast<int>(110 + 80 * (cos4v * cos3u[x] + sin4v * sin3u[x]) + detail);
            const int b = static_cast<int>(100 + 70 * sin9u[x] * cos5v + 0.7F * detail);
            row[3 * x] = static_cast<unsigned char>(std::clamp(r + grain(), 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(g + grain(), 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(b + grain(), 0, 255));
        }
        if (std::fwrite(row.data(), 1, row.size(), file.get()) != row.size()) {
            throw std::runtime_error("cannot write " + path.toStdString());
        }
    }
    if (std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

// A left press and release at device pixel (x, y) of the view, as the window system sends them.
void pressView(app::MainWindow& form, int x, int y) {
    app::PictureView& view = *form.ui.view;
    const QPointF local(x + 0.5, y + 0.5);
    const QPointF scene = local + QPointF(view.mapTo(&form, QPoint(0, 0)));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, local, scene, view.mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
}

// The main window as the program starts it, its view 1920 x 1080 device pixels.
struct Window {
    document::Document doc;
    QueuedDialogs dialogs;
    app::MainWindow form{doc, dialogs};

    explicit Window(const QString& work) {
        // The scratch folder goes beside an executable only in a folder that exists; otherwise
        // it would go to the per-user data folder.
        form.commands().scratchFolderBase = work + QStringLiteral("/app");
        if (!QDir().mkpath(form.commands().scratchFolderBase)) {
            throw std::runtime_error("cannot make " +
                                     form.commands().scratchFolderBase.toStdString());
        }
        form.setWindowState(Qt::WindowNoState);
        form.show();
        fitView();
    }

    // The window resized until the view's visible part is 1920 x 1080 device pixels, with the
    // scroll bars that the view's size at the zoom brings.
    void fitView() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QApplication::processEvents();
            const QSize shown = form.ui.scrollArea->viewport()->size();
            if (shown == kView) {
                return;
            }
            form.resize(form.size() + kView - shown);
        }
        const QSize shown = form.ui.scrollArea->viewport()->size();
        throw std::runtime_error("the view shows " + std::to_string(shown.width()) + " x " +
                                 std::to_string(shown.height()) + ", not 1920 x 1080");
    }

    // The zoom as the slider sets it: the view sized and repainted.
    void zoom(int percent) {
        form.ui.zoomSlider->setValue(percent);
        form.resizeView();
        QApplication::processEvents();
    }

    // The view scrolled to the middle of the picture.
    void scrollToMiddle() {
        for (QScrollBar* bar :
             {form.ui.scrollArea->horizontalScrollBar(), form.ui.scrollArea->verticalScrollBar()}) {
            bar->setValue(bar->maximum() / 2);
        }
        QApplication::processEvents();
    }

    // Runs a command and fails unless it showed `expected` (or nothing, when empty) and nothing
    // else. Prints its time, the processor time it took, and the memory after it.
    template <typename Command>
    void command(const std::string& name, const QString& expected, Command&& run) {
        dialogs.texts.clear();
        const ProcessorTime before = ProcessorTime::now();
        const double ms = millisecondsOf(run);
        const ProcessorTime after = ProcessorTime::now();
        const QStringList wanted = expected.isEmpty() ? QStringList{} : QStringList{expected};
        if (dialogs.texts != wanted || !dialogs.files.empty()) {
            throw std::runtime_error(name + ": " +
                                     dialogs.texts.join(QStringLiteral(" / ")).toStdString());
        }
        print((name + "_ms").c_str(), ms);
        print((name + "_user_ms").c_str(), after.user - before.user);
        print((name + "_system_ms").c_str(), after.system - before.system);
        print(("rss_after_" + name).c_str(), memoryFigure("VmRSS:"));
        print(("peak_after_" + name).c_str(), peakResident());
    }
};

// Hard links of every file below `from`, in the same tree below `to`.
void linkTree(const QString& from, const QString& to) {
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) !=
            0) {
            throw std::runtime_error("cannot link " + path.toStdString());
        }
    }
}

// The plain nearest-neighbour scaling of a picture region to the view's size on one core: a
// column table, then each view row copied through it from its picture row.
void scaleNearest(const QImage& picture, const QRect& source, QImage& target) {
    const int width = target.width();
    const int height = target.height();
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) {
        columns[x] = source.x() + static_cast<int>(std::int64_t{x} * source.width() / width);
    }
    for (int y = 0; y < height; ++y) {
        const int from = source.y() + static_cast<int>(std::int64_t{y} * source.height() / height);
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(from));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            out[x] = in[columns[x]];
        }
    }
}

int runWindow(const QString& photo, const QString& work, int repaints) {
    Window window(work);
    app::MainWindow& form = window.form;
    const double startPeak = peakResident();

    window.dialogs.files = {photo};
    window.command("open", {}, [&] { form.commands().openPicture(); });
    if (!window.doc.work.hasPicture()) {
        throw std::runtime_error("open: no picture in the document");
    }
    const QSize photoSize = window.doc.work.background.size();
    print("width", photoSize.width());
    print("height", photoSize.height());

    print("zoom15_ms", millisecondsOf([&] { window.zoom(15); }));
    window.fitView();
    window.scrollToMiddle();
    print("zoom100_ms", millisecondsOf([&] { window.zoom(100); }));
    window.scrollToMiddle();
    window.zoom(15);
    window.scrollToMiddle();
    print("peak_after_paints", peakResident());

    // Twenty pairs spread over the picture, entered with four presses each at zoom 15: small
    // centre, small radius, big centre, big radius.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> smallRadius(20, 120);
    std::uniform_int_distribution<int> bigRadius(150, 1500);
    std::uniform_int_distribution<int> xs(0, window.doc.work.background.width() - 1);
    std::uniform_int_distribution<int> ys(0, window.doc.work.background.height() - 1);
    const auto view = [](int picture) { return picture * 15 / 100; };
    const double pairsMs = millisecondsOf([&] {
        for (int i = 0; i < kPairs; ++i) {
            const int sx = xs(random), sy = ys(random), bx = xs(random), by = ys(random);
            const int r = smallRadius(random), R = bigRadius(random);
            // Each radius towards the side where the picture goes on, so that every press
            // falls inside the view.
            pressView(form, view(sx), view(sy));
            pressView(form, view(sx < window.doc.work.background.width() / 2 ? sx + r : sx - r),
                      view(sy));
            pressView(form, view(bx), view(by));
            pressView(form, view(bx),
                      view(by < window.doc.work.background.height() / 2 ? by + R : by - R));
        }
    });
    if (window.doc.work.callouts.size() != kPairs) {
        throw std::runtime_error("the presses made " +
                                 std::to_string(window.doc.work.callouts.size()) + " pairs");
    }
    print("pairs_ms", pairsMs);
    print("peak_after_pairs", peakResident());

    const QString saved = work + QStringLiteral("/saved.jpg");
    QFile::remove(saved);
    window.dialogs.files = {saved};
    window.command("save", messages::saved(), [&] { form.commands().saveFinalPicture(); });
    print("saved_bytes", static_cast<double>(QFileInfo(saved).size()));

    const QString archive = work + QStringLiteral("/ours.lup");
    QFile::remove(archive);
    window.dialogs.files = {archive};
    window.command("export", messages::exported(), [&] { form.commands().exportWork(); });
    print("archive_bytes", static_cast<double>(QFileInfo(archive).size()));
    const QString scratch = work + QStringLiteral("/app/export");
    if (!QFileInfo(scratch + QStringLiteral("/fond.bmp")).isFile()) {
        throw std::runtime_error("export: no scratch folder in " + scratch.toStdString());
    }
    linkTree(scratch, work + QStringLiteral("/exported"));

    window.dialogs.files = {archive};
    window.command("import", messages::imported(), [&] { form.commands().importWork(); });
    if (window.doc.work.background.size() != photoSize ||
        window.doc.work.callouts.size() != kPairs) {
        throw std::runtime_error("import: the work did not come back");
    }

    // The repaint of the view at zoom 15, scrolled to the middle, next to the plain scaling of
    // the same region: the picture rectangle under the view's 1920 x 1080 device pixels.
    window.zoom(15);
    window.fitView();
    window.scrollToMiddle();
    const QPoint corner = -form.ui.view->pos();
    const QRect source(corner.x() * 100 / 15, corner.y() * 100 / 15, kView.width() * 100 / 15,
                       kView.height() * 100 / 15);
    const QImage& picture = window.doc.work.background;
    if (!picture.rect().contains(source)) {
        throw std::runtime_error("the view's region lies outside the picture");
    }
    // The rectangle as a picture of its own, sharing the background's pixels.
    const QImage region(picture.constScanLine(source.y()) + std::size_t{4} * source.x(),
                        source.width(), source.height(), picture.bytesPerLine(), picture.format());
    QImage scaled(kView, QImage::Format_RGB32);
    std::vector<double> repaint, loop, qt;
    for (int i = 0; i < repaints; ++i) {
        repaint.push_back(millisecondsOf([&] { form.ui.view->paintNow(); }));
        loop.push_back(millisecondsOf([&] { scaleNearest(picture, source, scaled); }));
        qt.push_back(millisecondsOf([&] {
            const QImage fast = region.scaled(kView, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (fast.size() != kView) {
                throw std::runtime_error("QImage::scaled gave another size");
            }
        }));
    }
    print("repaint_ms", median(repaint));
    print("nearest_loop_ms", median(loop));
    print("nearest_qt_ms", median(qt));

    print("peak_start", startPeak);
    print("peak", peakResident());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::string(argv[1]) == "make-photo") {
            makePhoto(QString::fromLocal8Bit(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]));
            return 0;
        }
        if (argc == 5 && std::string(argv[1]) == "window" && std::stoi(argv[4]) > 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            QApplication app(argc, argv);
            // The window as it starts with no settings, whatever this user chose in the program.
            const QTemporaryDir settings;
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
            return runWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             std::stoi(argv[4]));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: %s make-photo PPM WIDTH HEIGHT\n       %s window PHOTO WORK REPAINTS\n",
                 argv[0], argv[0]);
    return 2;
}
