// One export or one import of the editable archive, as the window runs it, timed from the
// document in memory to the copied archive (or from the archive to the document). run.sh runs
// one process per figure, interleaved with zip and unzip.
//
//   archive_commands export <executable folder> <target.lup>
//   archive_commands export-pairs <executable folder> <target.lup>
//   archive_commands export-pictures <executable folder> <target.lup>
//   archive_commands import <executable folder> <archive.lup>

#include "platform/Files.h"

#include "support/ArchiveSteps.h"
#include "support/Scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace lupora;

namespace {

// 20 pairs over a 6000 x 4000 photo; every other pair has its own 1000 x 1000 picture.
document::Document benchDocument() {
    document::Document doc = bench::photoScene(6000, 4000, 20);
    const document::Picture picture = bench::photoScene(1000, 1000, 0).work.background;
    for (std::size_t i = 0; i < doc.work.callouts.size(); i += 2) {
        doc.work.callouts[i].picture = picture.copy();
    }
    return doc;
}

// 10,000 pairs, every tenth (or every one) with its own 4 x 4 picture: a file per picture to
// write, compress and store. The photo is small (600 x 400) so that the figure is the pairs' and
// not the photo's.
document::Document manyPairsDocument(std::size_t every) {
    document::Document doc = bench::photoScene(600, 400, 10000);
    const document::Picture picture = bench::photoScene(4, 4, 0).work.background;
    for (std::size_t i = 0; i < doc.work.callouts.size(); i += every) {
        doc.work.callouts[i].picture = picture.copy();
    }
    return doc;
}

int fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: %s export|export-pairs|export-pictures|import <folder> <archive>\n",
                     argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const platform::ScratchPlace place = platform::scratchPlace(QString::fromLocal8Bit(argv[2]));
    const QString archive = QString::fromLocal8Bit(argv[3]);
    QElapsedTimer timer;
    if (mode.startsWith(QLatin1String("export"))) {
        document::Work work = (mode == QLatin1String("export")         ? benchDocument()
                               : mode == QLatin1String("export-pairs") ? manyPairsDocument(10)
                                                                       : manyPairsDocument(1))
                                  .work;
        work.outline = {3, platform::clRed};
        timer.start();
        if (const auto failure = bench::exportAsWindow(work, place, archive)) {
            return fail(*failure);
        }
    } else {
        document::Document doc;
        timer.start();
        if (const auto failure = bench::importAsWindow(archive, place, doc)) {
            return fail(*failure);
        }
    }
    std::printf("%.1f %lld\n", static_cast<double>(timer.nsecsElapsed()) / 1e6,
                static_cast<long long>(QFileInfo(archive).size()));
    return 0;
}
