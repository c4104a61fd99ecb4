// The programs killed with SIGKILL at many points of their writes, as a crash or a kill would stop
// them: the kill points of the test build (src/platform/KillPoints.h) stop lupora-render inside
// the save of a JPEG and of a PNG and inside an export, and the window inside the import of an
// archive and inside the recovery copy's write. Whatever the point, the file written is its old
// self or the whole new one, the recovery copy is whole or refused with a message, and once the
// program has started again nothing temporary is left. A first run of each kind, never killed,
// lists its calls and gives the reference; each point then runs in a folder of its own, several
// at a time.

#include "FormFixture.h"
#include "KillRuns.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "pictures/FinalPicture.h"
#include "platform/Files.h"
#include "support/Pixels.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace lupora::testing {
namespace {

constexpr int kParallel = 4;

// A photo whose JPEG and PNG do not shrink to a few blocks: position-coded pixels with noise.
QImage noisyPhoto(int width, int height) {
    QImage photo = positionCoded(width, height);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] ^= (state >> 8) & 0x003F3F3Fu;
        }
    }
    return photo;
}

// Writes the bytes, making the folders on the way.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QString runOutput(QProcess& process) {
    return QString::fromLocal8Bit(process.readAll());
}

// ---- lupora-render: the final picture and the archive ----------------------------------

struct RenderRow {
    const char* name;
    const char* target;  // below out/
    const char* output;  // --save or --export
    std::size_t points;  // kill points wanted
};

void PrintTo(const RenderRow& row, std::ostream* os) {
    *os << row.name;
}

class KilledRender : public ::testing::TestWithParam<RenderRow> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        photo = folder.filePath("photo.png");
        ASSERT_TRUE(noisyPhoto(640, 480).save(photo, "PNG"));
        // The old file at the target: for an archive an older archive, for a picture a picture.
        const QString old = folder.filePath("old/") + GetParam().target;
        QDir().mkpath(folder.filePath("old"));
        QProcess older;
        older.setProcessChannelMode(QProcess::MergedChannels);
        older.start(QStringLiteral(LUPORA_RENDER),
                    {"--photo", photo, "--pair", "5/20/20|15/60/60", GetParam().output, old});
        ASSERT_TRUE(older.waitForFinished(60000));
        ASSERT_EQ(older.exitCode(), 0) << runOutput(older).toStdString();
        oldBytes = fileBytes(old);
    }

    QStringList arguments(const QString& root) const {
        return {"--photo",         photo,
                "--pair",          "10/50/50|40/200/150",
                "--pair",          "8/300/60|30/320/200",
                "--pen",           "3",
                GetParam().output, QDir(root).filePath(QStringLiteral("out/")) + GetParam().target};
    }

    // A fresh place for one run: the old file at its target.
    void prepare(const QString& root) const {
        writeBytes(QDir(root).filePath(QStringLiteral("out/")) + GetParam().target, oldBytes);
    }

    QString target(const QString& root) const {
        return QDir(root).filePath(QStringLiteral("out/")) + GetParam().target;
    }

    // The whole new file: a picture byte for byte; an archive entry for entry, as its entries
    // carry the times their files were written.
    bool isNew(const QString& path, const QByteArray& reference) const {
        if (QLatin1String(GetParam().output) == QLatin1String("--export")) {
            const std::map<QString, QByteArray> entries = zipEntries(path);
            return !entries.empty() && entries == referenceEntries;
        }
        return fileBytes(path) == reference;
    }

    QTemporaryDir folder;
    QString photo;
    QByteArray oldBytes;
    std::map<QString, QByteArray> referenceEntries;
};

TEST_P(KilledRender, LeavesTheOldFileOrTheNewOneAndTheNextStartLeavesNoTemporary) {
    const RenderRow& row = GetParam();
    // The reference, never killed, and the calls it makes below its folder.
    const QString first = folder.filePath("reference");
    prepare(first);
    QProcess reference;
    reference.setProcessEnvironment(
        killEnvironment(first, first, 0, folder.filePath("reference.log")));
    reference.setProcessChannelMode(QProcess::MergedChannels);
    reference.start(QStringLiteral(LUPORA_RENDER), arguments(first));
    ASSERT_TRUE(reference.waitForFinished(60000));
    ASSERT_EQ(reference.exitCode(), 0) << runOutput(reference).toStdString();
    const QByteArray newBytes = fileBytes(target(first));
    referenceEntries = zipEntries(target(first));
    ASSERT_NE(newBytes, oldBytes);
    const std::vector<LoggedCall> calls = readKillLog(folder.filePath("reference.log"));
    const std::vector<long long> points = killPointsAmong(calls, row.points);
    ASSERT_GE(points.size(), row.points) << calls.size() << " calls only";

    std::vector<PoolRun> killed;
    std::vector<PoolRun> again;
    int oldLeft = 0;
    int newLeft = 0;
    for (const long long point : points) {
        const QString root = folder.filePath(QStringLiteral("p%1").arg(point));
        prepare(root);
        killed.push_back({[=, this](QProcess& process) {
                              process.setProcessEnvironment(killEnvironment(root, root, point));
                              process.start(QStringLiteral(LUPORA_RENDER), arguments(root));
                          },
                          [](QProcess&) { return false; },
                          [&, root, point](QProcess& process) {
                              EXPECT_EQ(process.exitStatus(), QProcess::CrashExit)
                                  << "point " << point << " not reached";
                              const QString path = target(root);
                              const bool old = fileBytes(path) == oldBytes;
                              const bool whole = !old && isNew(path, newBytes);
                              EXPECT_TRUE(old || whole)
                                  << "killed at call " << point << ": "
                                  << calls[static_cast<std::size_t>(point - 1)].call.toStdString()
                                  << " "
                                  << calls[static_cast<std::size_t>(point - 1)].path.toStdString()
                                  << ", the target is neither the old file nor the new one";
                              oldLeft += old ? 1 : 0;
                              newLeft += whole ? 1 : 0;
                          }});
        // The next start: the same command, which removes what the killed run left, then does
        // the whole work.
        again.push_back({[=, this](QProcess& process) {
                             process.setProcessEnvironment(killEnvironment(root, root, 0));
                             process.start(QStringLiteral(LUPORA_RENDER), arguments(root));
                         },
                         [](QProcess&) { return false; },
                         [&, root, point](QProcess& process) {
                             EXPECT_EQ(process.exitCode(), 0) << "after call " << point << ": "
                                                              << runOutput(process).toStdString();
                             EXPECT_TRUE(isNew(target(root), newBytes)) << "after call " << point;
                             EXPECT_EQ(temporariesBelow(root), QStringList())
                                 << "after call " << point;
                         }});
    }
    runPool(killed, kParallel);
    runPool(again, kParallel);
    std::printf("%s: %zu kill points over %zu calls, %d left the old file, %d the new one\n",
                row.name, points.size(), calls.size(), oldLeft, newLeft);
    EXPECT_GT(oldLeft, 0);
    EXPECT_GT(newLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledRender,
                         ::testing::Values(RenderRow{"jpeg_save", "final.jpg", "--save", 40},
                                           RenderRow{"png_save", "final.png", "--save", 50},
                                           RenderRow{"export", "work.lup", "--export", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The window: the import and the recovery copy ---------------------------------------

struct WindowRow {
    const char* name;
    const char* under;  // the calls counted, below the run's folder
    std::size_t points;
};

void PrintTo(const WindowRow& row, std::ostream* os) {
    *os << row.name;
}

// The real program, its scratch folder beside its executable (a link to the build's), handed
// an archive of two pairs as a file manager hands it; it imports it, and its recovery copy then
// holds it.
class KilledWindow : public ::testing::TestWithParam<WindowRow> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        document::Document doc;
        doc.replaceBackground(noisyPhoto(300, 200));
        for (int i = 0; i < 2; ++i) {
            document::Callout pair;
            pair.detail = {8 + i, {30 + 100 * i, 30}};
            pair.lens = {25 + 5 * i, {80 + 120 * i, 120}};
            doc.work.callouts.push_back(pair);
        }
        doc.work.callouts[1].picture = positionCoded(40, 40);
        doc.work.outline.penWidth = 3;
        const QString scratch = folder.filePath("scratch");
        QDir().mkpath(scratch);
        archive::exportEditable(doc.work, {scratch, folder.filePath("work.lup")});
        archiveBytes = fileBytes(folder.filePath("work.lup"));
        expected = pictures::composeFinalPicture(doc.work);
    }

    void prepare(const QString& root) const {
        QDir().mkpath(QDir(root).filePath("bin"));
        const QString program = QDir(root).filePath("bin/lupora");
        // A hard link where the disk takes one (the program finds its folder past symbolic
        // links), else a copy.
        if (!QFileInfo::exists(program) &&
            ::link(LUPORA_EXECUTABLE, QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(LUPORA_EXECUTABLE), program));
        }
        writeBytes(QDir(root).filePath("work.lup"), archiveBytes);
        // The scratch folder of an earlier import, which this one replaces.
        for (const char* name : {"fond.bmp", "cercles.txt", "params.txt", "images/0.bmp"}) {
            writeBytes(QDir(root).filePath("bin/export/") + QLatin1String(name), "earlier");
        }
    }

    static QString under(const QString& root) {
        return QDir(root).filePath(QLatin1String(GetParam().under));
    }

    static QString recoveryBase(const QString& root) {
        return QDir(root).filePath("data/Lupora/recovery");
    }

    void start(QProcess& process, const QString& root, long long point,
               const QString& log = {}) const {
        process.setProcessEnvironment(killEnvironment(root, under(root), point, log));
        process.start(QDir(root).filePath("bin/lupora"), {QDir(root).filePath("work.lup")});
    }

    // True once the run's recovery copy holds the archive's work.
    static bool copyHoldsTheWork(const QString& root) {
        for (const QString& name :
             QDir(recoveryBase(root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const archive::ImportResult read =
                archive::readRecoveryCopy(QDir(recoveryBase(root)).filePath(name));
            if (!read.failure && read.work.callouts.size() == 2) {
                return true;
            }
        }
        return false;
    }

    QTemporaryDir folder;
    QByteArray archiveBytes;
    QImage expected;
};

TEST_P(KilledWindow, LeavesAWholeCopyOrNoneAndTheNextStartLeavesNoTemporary) {
    const WindowRow& row = GetParam();
    // The reference run, killed only once its copy holds the work and it has been quiet for a
    // second.
    const QString first = folder.filePath("reference");
    prepare(first);
    const QString log = folder.filePath("reference.log");
    {
        std::vector<PoolRun> reference{{[&](QProcess& process) { start(process, first, 0, log); },
                                        [&, quiet = std::make_shared<QElapsedTimer>(),
                                         size = std::make_shared<qint64>(-1)](QProcess&) {
                                            if (!copyHoldsTheWork(first) ||
                                                QFileInfo(log).size() != *size) {
                                                *size = QFileInfo(log).size();
                                                quiet->start();
                                                return false;
                                            }
                                            return quiet->elapsed() > 1000;
                                        },
                                        [](QProcess&) {}}};
        runPool(reference, 1);
    }
    const std::vector<LoggedCall> calls = readKillLog(log);
    const std::vector<long long> points = killPointsAmong(calls, row.points);
    ASSERT_GE(points.size(), row.points) << calls.size() << " calls only";

    std::vector<PoolRun> killed;
    for (const long long point : points) {
        const QString root = folder.filePath(QStringLiteral("p%1").arg(point));
        prepare(root);
        killed.push_back({[=, this](QProcess& process) { start(process, root, point); },
                          [deadline = std::make_shared<QDeadlineTimer>(60000)](QProcess&) {
                              return deadline->hasExpired();
                          },
                          [=](QProcess& process) {
                              EXPECT_EQ(process.exitStatus(), QProcess::CrashExit)
                                  << "call " << point
                                  << " not reached: " << runOutput(process).toStdString();
                          }});
    }
    runPool(killed, kParallel);

    // The next start of each, in this process as main() starts the program: the temporaries
    // of runs gone removed, the recovery copy offered and "Oui" answered.
    int restored = 0;
    int nothingOffered = 0;
    int refused = 0;
    for (const long long point : points) {
        SCOPED_TRACE(::testing::Message()
                     << "killed at call " << point << ": "
                     << calls[static_cast<std::size_t>(point - 1)].call.toStdString() << " "
                     << calls[static_cast<std::size_t>(point - 1)].path.toStdString());
        const QString root = folder.filePath(QStringLiteral("p%1").arg(point));
        EXPECT_EQ(fileBytes(QDir(root).filePath("work.lup")), archiveBytes)
            << "the archive imported is only read";
        platform::removeAbandonedTemporaries(QDir(root).filePath("data/Lupora/temporaries"));
        ShownForm next;
        next.form->keepRecoveryCopy(recoveryBase(root));
        next.dialogs.queueChoice(0);
        next.form->offerRecovery(recoveryBase(root));
        next.form->recoveryCopy()->flush();
        if (next.dialogs.questions.isEmpty()) {
            ++nothingOffered;
            EXPECT_TRUE(next.doc.work.callouts.empty());
        } else if (next.dialogs.errors.isEmpty()) {
            ++restored;
            EXPECT_EQ(next.doc.work.callouts.size(), 2u);
            EXPECT_EQ(firstDifference(pictures::composeFinalPicture(next.doc.work), expected),
                      QString());
        } else {
            ++refused;
        }
        EXPECT_EQ(temporariesBelow(root), QStringList());
        // The scratch folder a killed import left is no hindrance to the next import.
        const archive::ImportResult imported = archive::importEditable(
            QDir(root).filePath("work.lup"),
            {QDir(root).filePath("bin/export"), QDir(root).filePath("bin/export.lup")});
        ASSERT_FALSE(imported.failure);
        EXPECT_EQ(firstDifference(pictures::composeFinalPicture(imported.work), expected),
                  QString());
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath("bin/export.lup")));
        next.dialogs.queueChoice(1);  // Quitter sans exporter
        next.form->close();
    }
    std::printf(
        "%s: %zu kill points over %zu calls; at the next start %d copies restored, %d "
        "not offered (no work yet), %d refused with a message\n",
        row.name, points.size(), calls.size(), restored, nothingOffered, refused);
    EXPECT_EQ(refused, 0) << "a kill never damages the copy";
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledWindow,
                         ::testing::Values(WindowRow{"import", "bin", 45},
                                           WindowRow{"recovery", "data/Lupora/recovery", 55}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lupora::testing
