/*
 * Drives one real window through repeated rounds of work and samples the process after each round,
 * so that a caller can compare early figures with late ones. The two probes read the process's own
 * entries under /proc, so they need Linux. A run builds a private folder tree, points TMPDIR into
 * it, then queues dialog answers before each click that will ask for them. Messages are checked
 * after each command, memory at the end of each cycle, and descriptors and stray files once the
 * cycles are over but the window still lives.
 */
#include "MemoryCycles.h"

#include "FormFixture.h"
#include "ViewEvents.h"
#include "archive/ArchiveFixtures.h"
#include "archive/Recovery.h"
#include "messages/Messages.h"
#include "support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <unistd.h>

namespace lupora::testing {

// The second field of statm counts resident pages, hence the conversion: with 4096-byte pages,
// 12000 pages give 12000 * 4 = 48000 KiB. A file that can't be opened or split gives 0.
long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// QDir::System is needed because descriptors on sockets and pipes appear as links with no existing
// target, which QDir otherwise leaves out. Listing the folder opens a descriptor too, so compare
// these counts only with each other.
int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                .size());
}

namespace {

// What the scratch folder holds once an archive went through it: its own entries only.
bool scratchEntry(const QString& entry) {
    static const QStringList kKnown = {QStringLiteral("export"),
                                       QStringLiteral("export.lup"),
                                       QStringLiteral("export.lock"),
                                       QStringLiteral("export/fond.bmp"),
                                       QStringLiteral("export/cercles.txt"),
                                       QStringLiteral("export/params.txt"),
                                       QStringLiteral("export/images")};
    // Pictures below export/images vary in name and number, so they are matched by folder and
    // extension.
    return kKnown.contains(entry) || (entry.startsWith(QLatin1String("export/images/")) &&
                                      entry.endsWith(QLatin1String(".bmp")));
}

}  // namespace

MemoryFigures runMemoryCycles(int cycles, QSize photo,
                              const std::function<void(int, long)>& progress,
                              const QString& under) {
    MemoryFigures figures;
    QTemporaryDir root(under.isEmpty() ? QDir::tempPath() + QStringLiteral("/lupora-memory-XXXXXX")
                                       : under + QStringLiteral("/lupora-memory-XXXXXX"));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    for (const char* folder : {"in", "out", "program", "recovery", "tmp"}) {
        QDir(root.path()).mkpath(QString::fromLatin1(folder));
    }
    // Set after root is made, since QDir::tempPath() reads TMPDIR, and before the window exists.
    // The change holds for the whole process until the end of the run.
    qputenv("TMPDIR", QFile::encodeName(root.filePath("tmp")));
    const QString source = root.filePath("in/photo.jpg");
    positionCoded(photo.width(), photo.height()).save(source, "JPEG", 90);
    const QString archive = root.filePath("out/travail.lup");
    const QString final = root.filePath("out/finale.jpg");
    {
        // The inner scope destroys the window while its folders still exist and before TMPDIR is
        // put back.
        ShownForm shown;
        app::MainWindow& form = *shown.form;
        form.commands().scratchFolderBase = root.filePath("program");
        form.keepRecoveryCopy(root.filePath("recovery"));
        // The history keeps the pictures of past steps up to a gibibyte by design, which would
        // be growth by intent: here it keeps none beyond the work's own, and still forgets its
        // oldest steps at every change, so that anything else that grows shows.
        form.history().setLimit(0);
        // Called after each command with the one text allowed. With an empty text, as after
        // opening, whatever was said is recorded. Clearing both lists keeps one command's messages
        // from counting against the next.
        const auto expect = [&](const QString& told) {
            for (const QString& text : shown.dialogs.messages + shown.dialogs.errors) {
                if (text != told) {
                    figures.unexpectedMessages << text;
                }
            }
            shown.dialogs.messages.clear();
            shown.dialogs.errors.clear();
        };
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            shown.dialogs.queueFile(source);
            form.ui.openButton->click();
            expect({});
            // Aims at a view about 300 pixels wide: a width of 640 gives 30000 / 640 = 46. A width
            // of 6000 gives 5, which the slider raises to its minimum of 15, so the zoom is read
            // back from it.
            form.ui.zoomSlider->setValue(100 * 300 / std::max(photo.width(), 300));
            const int zoom = form.ui.zoomSlider->value();
            const auto at = [&](double fx, double fy) {
                return QPoint(static_cast<int>(fx * photo.width() * zoom / 100),
                              static_cast<int>(fy * photo.height() * zoom / 100));
            };
            // Each pair takes four presses, two for the small circle and then two for the big one.
            for (const auto& [small, big] : {std::pair{0.2, 0.6}, std::pair{0.5, 0.3}}) {
                for (const QPoint p : {at(small, small), at(small + 0.05, small), at(big, big),
                                       at(big + 0.15, big)}) {
                    pressView(form, p.x(), p.y());
                }
            }
            // From the second cycle on the archive already exists, so a yes is queued for the
            // question about replacing it.
            if (QFile::exists(archive)) {
                shown.dialogs.queueConfirm(true);
            }
            shown.dialogs.queueFile(archive);
            form.ui.exportButton->click();
            expect(messages::exported());
            shown.dialogs.queueFile(archive);
            form.ui.importButton->click();
            expect(messages::imported());
            if (QFile::exists(final)) {
                shown.dialogs.queueConfirm(true);
            }
            shown.dialogs.queueFile(final);
            form.ui.saveButton->click();
            expect(messages::saved());
            form.recoveryCopy()->flush();
            const long rss = residentKiB();
            figures.rssLargestKiB = std::max(figures.rssLargestKiB, rss);
            if (cycle == 1) {
                figures.rssAfterFirstKiB = rss;
                figures.fdsAfterFirst = openDescriptors();
            }
            if (cycle <= kWarmUpCycles) {
                figures.rssAfterWarmUpKiB = std::max(figures.rssAfterWarmUpKiB, rss);
            }
            // With 300 cycles this takes in cycles 291 to 300; with ten or fewer, every cycle. A
            // figure of 0 means no sample yet, so the first is taken as it stands.
            if (cycle > cycles - kLastCycles) {
                figures.rssAtEndKiB =
                    figures.rssAtEndKiB == 0 ? rss : std::min(figures.rssAtEndKiB, rss);
            }
            if (progress) {
                progress(cycle, rss);
            }
        }
        // Counted with the window still open, as after the first cycle, so both counts include
        // what the window itself holds.
        figures.fdsAtEnd = openDescriptors();
        for (const QString& entry : treeBelow(root.filePath("program"))) {
            if (!scratchEntry(entry)) {
                figures.leftovers << QStringLiteral("program/") + entry;
            }
        }
        for (const QString& entry : treeBelow(root.filePath("out"))) {
            if (entry != QLatin1String("travail.lup") && entry != QLatin1String("finale.jpg")) {
                figures.leftovers << QStringLiteral("out/") + entry;
            }
        }
        for (const QString& entry : treeBelow(root.filePath("tmp"))) {
            figures.leftovers << QStringLiteral("tmp/") + entry;
        }
    }
    // A null value means TMPDIR was not set at all, which differs from set but empty.
    if (oldTmp.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", oldTmp);
    }
    return figures;
}

}  // namespace lupora::testing
