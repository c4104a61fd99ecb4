// One export or one import of the editable archive, as the window runs it, timed from the
// document in memory to the copied archive (or from the archive to the document). run.sh runs
// one process per figure, interleaved with zip and unzip.
//
//   archive_commands export <executable folder> <target.lup>
//   archive_commands import <executable folder> <archive.lup>

#include "archive/EditableArchive.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

#include "support/Scene.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace lupora;

namespace {

// 20 pairs over a 6000 x 4000 photo; every other pair has its own 1000 x 1000 picture.
document::Document benchDocument() {
    document::Document doc = bench::photoScene(6000, 4000, 20);
    const document::Bitmap picture = bench::photoScene(1000, 1000, 0).bb;
    for (std::size_t i = 0; i < doc.cercles.size(); i += 2) {
        *doc.cercles[i].image = picture.copy();
    }
    return doc;
}

int fail(const testing::ScriptedDialogs& dialogs) {
    std::fprintf(stderr, "%s\n", qPrintable(dialogs.messages.join(QLatin1Char('\n'))));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s export|import <folder> <archive>\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const platform::ScratchPlace place = platform::scratchPlace(QString::fromLocal8Bit(argv[2]));
    const QString archive = QString::fromLocal8Bit(argv[3]);
    testing::ScriptedDialogs dialogs;
    platform::FileDialog fileDialog{QString(), QStringLiteral("lup"), QStringLiteral("export.lup"),
                                    QString()};
    dialogs.queueFile(archive);
    QElapsedTimer timer;
    if (mode == QLatin1String("export")) {
        const document::Document doc = benchDocument();
        timer.start();
        if (!archive::exportEditable(doc, 3, platform::clRed, dialogs, fileDialog, place)) {
            return fail(dialogs);
        }
    } else {
        document::Document doc;
        timer.start();
        if (!archive::importEditable(doc, dialogs, fileDialog, place, {})) {
            return fail(dialogs);
        }
    }
    std::printf("%.1f %lld\n", static_cast<double>(timer.nsecsElapsed()) / 1e6,
                static_cast<long long>(QFileInfo(archive).size()));
    return 0;
}
