// Each kind of save watched under strace: every rename that puts a file of ours in place follows
// an fsync of that very file, and is followed by an fsync of the folder it lands in, so that a
// power cut at any moment leaves the old file or the whole new one, never a name over missing
// data. lupora-render saves a JPEG, a PNG and an archive; the window writes its recovery copy.

#include "KillRuns.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "support/Pixels.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

namespace lupora::testing {
namespace {

struct TracedCall {
    QString name;  // fsync, fdatasync, rename, renameat, renameat2
    QStringList paths;
    bool failed = false;
};

// The calls strace wrote with -f -y: "PID name(args) = result", an fd given as "N</path>".
// A call cut by another thread's ("<unfinished ...>") is read from its first half.
std::vector<TracedCall> readTrace(const QString& path) {
    std::vector<TracedCall> calls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return calls;
    }
    static const QRegularExpression line(
        QStringLiteral("^(?:\\[pid\\s+)?\\d*\\]?\\s*(fsync|fdatasync|rename|renameat|renameat2)"
                       "\\((.*)$"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"|<([^>]*)>"));
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(bytes);
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        TracedCall call{match.captured(1), {}, false};
        for (auto it = quoted.globalMatch(match.captured(2)); it.hasNext();) {
            const QRegularExpressionMatch part = it.next();
            const QString value = part.captured(1).isEmpty() ? part.captured(2) : part.captured(1);
            if (value != QLatin1String("unfinished ...")) {
                call.paths << value;
            }
        }
        call.failed = text.contains(QRegularExpression(QStringLiteral("= -1 ")));
        calls.push_back(call);
    }
    return calls;
}

bool isSync(const TracedCall& call) {
    return call.name == QLatin1String("fsync") || call.name == QLatin1String("fdatasync");
}

// For every rename into `below`: the file synced before, its new folder after. Returns what is
// wrong, one line each, and the renames seen in `renames`.
QStringList orderFaults(const std::vector<TracedCall>& calls, const QString& below,
                        QStringList& renames) {
    QStringList faults;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const TracedCall& call = calls[i];
        if (isSync(call) || call.failed || call.paths.size() < 2) {
            continue;
        }
        const QString from = call.paths[0];
        const QString to = call.paths[1];
        if (!to.startsWith(below)) {
            continue;
        }
        renames << QDir(below).relativeFilePath(to);
        bool syncedBefore = false;
        for (std::size_t j = 0; j < i; ++j) {
            syncedBefore = syncedBefore || (isSync(calls[j]) && calls[j].paths.value(0) == from);
        }
        bool folderAfter = false;
        const QString folder = QFileInfo(to).absolutePath();
        for (std::size_t j = i + 1; j < calls.size(); ++j) {
            folderAfter = folderAfter || (isSync(calls[j]) && calls[j].paths.value(0) == folder);
        }
        if (!syncedBefore) {
            faults
                << QStringLiteral("%1 renamed to %2 without an fsync of it before").arg(from, to);
        }
        if (!folderAfter) {
            faults << QStringLiteral("%1 renamed into %2 without an fsync of the folder after")
                          .arg(to, folder);
        }
    }
    return faults;
}

class SyncOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            if (!qEnvironmentVariableIsEmpty("CI")) {
                FAIL() << "strace is missing: scripts/common.sh installs it for the tests";
            }
            GTEST_SKIP() << "strace is not installed (scripts/common.sh installs it); the order "
                            "of syncs and renames is not checked";
        }
        ASSERT_TRUE(folder.isValid());
        photo = folder.filePath("photo.png");
        ASSERT_TRUE(positionCoded(200, 150).save(photo, "PNG"));
    }

    // The environment of a traced run: the leak checker of a sanitizer build cannot work
    // under ptrace, and stops the program when it tries.
    static QProcessEnvironment tracedEnvironment(const QString& root) {
        QProcessEnvironment environment = killEnvironment(root, {}, 0);
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
        return environment;
    }

    QStringList traced(const QString& program, const QStringList& arguments) const {
        return QStringList{"-f",
                           "-y",
                           "-qq",
                           "-o",
                           folder.filePath("trace"),
                           "-e",
                           "trace=fsync,fdatasync,rename,renameat,renameat2",
                           program} +
               arguments;
    }

    // lupora-render under strace, making `output` (--save or --export) at `target`, twice: a
    // new file, then one replaced.
    void checkRender(const char* output, const QString& target) {
        const QString out = QFileInfo(target).absolutePath();
        QDir().mkpath(out);
        for (const char* round : {"new", "replaced"}) {
            SCOPED_TRACE(round);
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.setProcessEnvironment(tracedEnvironment(folder.filePath("render")));
            run.start(strace, traced(QStringLiteral(LUPORA_RENDER),
                                     {"--photo", photo, "--pair", "5/20/20|15/60/60",
                                      QLatin1String(output), target}));
            ASSERT_TRUE(run.waitForFinished(60000));
            ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
            QStringList renames;
            EXPECT_EQ(orderFaults(readTrace(folder.filePath("trace")), out, renames),
                      QStringList());
            EXPECT_TRUE(renames.contains(QFileInfo(target).fileName()))
                << renames.join(", ").toStdString();
        }
    }

    QString strace;
    QTemporaryDir folder;
    QString photo;
};

TEST_F(SyncOrder, JpegSave) {
    checkRender("--save", folder.filePath("out/final.jpg"));
}

TEST_F(SyncOrder, PngSave) {
    checkRender("--save", folder.filePath("out/final.png"));
}

TEST_F(SyncOrder, ArchiveExport) {
    checkRender("--export", folder.filePath("out/work.lup"));
}

// The window handed an archive, watched until its recovery copy holds the work, then killed.
TEST_F(SyncOrder, RecoveryWrite) {
    document::Work work;
    work.background = positionCoded(120, 90);
    work.callouts.push_back({{6, {20, 20}}, {20, {70, 50}}, positionCoded(16, 16)});
    QDir().mkpath(folder.filePath("scratch"));
    archive::exportEditable(work, {folder.filePath("scratch"), folder.filePath("work.lup")});
    const QString root = folder.filePath("window");
    const QString base = QDir(root).filePath("data/Lupora/recovery");
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setProcessEnvironment(tracedEnvironment(root));
    run.start(strace, traced(QStringLiteral(LUPORA_EXECUTABLE), {folder.filePath("work.lup")}));
    ASSERT_TRUE(run.waitForStarted(30000));
    bool written = false;
    for (QDeadlineTimer deadline(60000); !written && !deadline.hasExpired();) {
        for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const archive::ImportResult read = archive::readRecoveryCopy(QDir(base).filePath(name));
            written = written || (!read.failure && read.work.callouts.size() == 1);
        }
        run.waitForFinished(50);
    }
    // Its first traced line names the program's own process.
    QThread::msleep(1000);
    QFile trace(folder.filePath("trace"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const qint64 pid = trace.readLine().split(' ').value(0).toLongLong();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_TRUE(written) << run.readAll().toStdString();
    QStringList renames;
    EXPECT_EQ(orderFaults(readTrace(folder.filePath("trace")), base, renames), QStringList());
    EXPECT_GE(renames.filter(QRegularExpression(QStringLiteral("/current$"))).size(), 2)
        << renames.join(", ").toStdString();
    EXPECT_GE(renames.filter(QRegularExpression(QStringLiteral("/blobs/b[0-9]+\\.bmp$"))).size(), 2)
        << renames.join(", ").toStdString();
}

}  // namespace
}  // namespace lupora::testing
