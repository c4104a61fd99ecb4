// The work at one point of the growth in callouts or in picture size, for run.sh:
//
//   growth_bench pairs WIDTH HEIGHT COUNT
//       COUNT pairs spread over a WIDTH x HEIGHT photo as the other benches spread them, their
//       radii scaled with the photo (times WIDTH / 6000), one line each as --pair takes them
//   growth_bench work PHOTO PAIRS FOLDER PAINTS
//       "Ouvrir une image" on PHOTO and the pairs of the file PAIRS with the outline of
//       lupora-render --pen 3, then, each timed on its own: the export of the editable archive
//       (FOLDER/work.lup, its scratch folder below FOLDER/app) and its import into a fresh
//       document, as the window runs them (bench/support/ArchiveSteps.h); and PAINTS paints of
//       the view, offscreen, at the largest ratio that shows the whole picture in 1600 x 1000
//       device pixels, the view sized to the picture at that ratio as the window sizes it,
//       composed in bands on every core as the window composes it.
//
// Figures are printed as "name value" lines: open_ms, export_ms, import_ms, paint_ms (the median
// of the paints), archive_bytes, view_width and view_height.

#include "app/PictureView.h"
#include "archive/CircleText.h"
#include "document/Document.h"
#include "pictures/PictureCommands.h"
#include "platform/Rounding.h"
#include "render/Composition.h"

#include "support/ArchiveSteps.h"
#include "support/Figures.h"
#include "support/Scene.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace lupora;
using bench::median;
using bench::millisecondsOf;
using bench::print;

constexpr QSize kWindow(1600, 1000);

int writePairs(int width, int height, int count) {
    std::mt19937 random(42);
    for (const document::Callout& pair :
         bench::spreadCallouts(random, width, height, count, width / 6000.0)) {
        std::printf("%s\n", qPrintable(archive::calloutText(pair)));
    }
    return 0;
}

std::vector<document::Callout> readPairs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    std::vector<document::Callout> pairs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        document::Callout pair;
        QStringList faults;
        if (!archive::readCalloutText(QString::fromUtf8(line), pair, faults) || !faults.empty()) {
            throw std::runtime_error("bad pair line " + line.toStdString());
        }
        pairs.push_back(pair);
    }
    return pairs;
}

int runWork(const QString& photo, const QString& pairsFile, const QString& folder, int paints) {
    document::Document doc;
    print("open_ms", millisecondsOf([&] { pictures::openPicture(doc, photo); }));
    doc.work.callouts = readPairs(pairsFile);
    doc.work.outline = {3, platform::clRed};

    // The scratch folder goes beside an executable only in a folder that exists.
    const QString executableDir = folder + QStringLiteral("/app");
    if (!QDir().mkpath(executableDir)) {
        throw std::runtime_error("cannot make " + executableDir.toStdString());
    }
    const platform::ScratchPlace place = platform::scratchPlace(executableDir);
    const QString archive = folder + QStringLiteral("/work.lup");
    print("export_ms", millisecondsOf([&] {
              if (const auto failure = bench::exportAsWindow(doc.work, place, archive)) {
                  throw std::runtime_error(failure->toStdString());
              }
          }));
    print("archive_bytes", static_cast<double>(QFileInfo(archive).size()));
    {
        document::Document imported;
        print("import_ms", millisecondsOf([&] {
                  if (const auto failure = bench::importAsWindow(archive, place, imported)) {
                      throw std::runtime_error(failure->toStdString());
                  }
              }));
        if (imported.work.callouts.size() != doc.work.callouts.size() ||
            imported.work.background.size() != doc.work.background.size()) {
            throw std::runtime_error("the import did not give the work back");
        }
    }

    // The view as the window paints it: the scene over the picture at the ratio, in bands.
    const QSize picture = doc.work.background.size();
    const double ratio = std::min(static_cast<double>(kWindow.width()) / picture.width(),
                                  static_cast<double>(kWindow.height()) / picture.height());
    const auto extent = [ratio](int length) {
        return static_cast<int>(platform::rnd(ratio * length));
    };
    app::PictureView view;
    view.setDeviceWidth(extent(picture.width()));
    view.setDeviceHeight(extent(picture.height()));
    view.onCompose = [&](platform::Canvas& canvas) {
        render::drawScene(doc, canvas, ratio, doc.work.outline);
    };
    view.onOpaqueArea = [&] {
        return QRect(0, 0, extent(picture.width()), extent(picture.height()));
    };
    std::exception_ptr failure;
    view.onPaintFailure = [&](std::exception_ptr error) { failure = error; };
    view.show();
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < paints; ++i) {
        times.push_back(millisecondsOf([&] { view.paintNow(); }));
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    if (!view.paintedInPlace()) {
        throw std::runtime_error("the view was not painted in the window's own pixels");
    }
    print("paint_ms", median(times));
    print("view_width", view.deviceWidth());
    print("view_height", view.deviceHeight());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "pairs" && argc == 5) {
            return writePairs(std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]));
        }
        if (mode == "work" && argc == 6) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            QApplication app(argc, argv);
            return runWork(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), std::stoi(argv[5]));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: growth_bench pairs WIDTH HEIGHT COUNT\n"
                 "       growth_bench work PHOTO PAIRS FOLDER PAINTS\n");
    return 2;
}
