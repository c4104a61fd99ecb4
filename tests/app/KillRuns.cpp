/*
 * Runs programs in child processes, in folders and an environment of their own, and reads back
 * what they leave on disk. The log a run writes goes through readKillLog to killPointsAmong, and a
 * number chosen there fits the point argument of killEnvironment, which hands it on as
 * LUPORA_KILL_AT. runPool drives the processes from the calling thread with blocking waits, so it
 * needs no event loop. The functions share no state, and a file that cannot be opened comes back
 * as an empty result or a marker.
 */
#include "KillRuns.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>

namespace lupora::testing {

std::vector<LoggedCall> readKillLog(const QString& path) {
    std::vector<LoggedCall> calls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return calls;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // The empty piece after the last newline has one part and is dropped here.
        if (parts.size() >= 3) {
            // The path is the rest of the line, not parts[2], as it may hold spaces: for "12
            // rename a b" it starts at 2 + 6 + 2 = 10, giving "a b".
            calls.push_back({parts[0].toLongLong(), QString::fromLatin1(parts[1]),
                             QFile::decodeName(line.mid(parts[0].size() + parts[1].size() + 2))});
        }
    }
    return calls;
}

std::vector<long long> killPointsAmong(const std::vector<LoggedCall>& calls, std::size_t total) {
    std::set<long long> points;
    std::vector<long long> writes;
    for (const LoggedCall& call : calls) {
        if (call.call == QLatin1String("write")) {
            writes.push_back(call.number);
        } else {
            points.insert(call.number);
        }
    }
    // Calls other than writes are kept even when they alone exceed `total`; the test keeps the
    // unsigned subtraction from wrapping.
    const std::size_t room = total > points.size() ? total - points.size() : 0;
    if (writes.size() <= room) {
        points.insert(writes.begin(), writes.end());
    } else if (room > 0) {
        // The first and last writes, and others evenly between.
        for (std::size_t i = 0; i < room; ++i) {
            // With 10 writes and room for 4, i * 9 / 3 picks indexes 0, 3, 6 and 9. A room of 1 is
            // apart because it would divide by zero.
            const std::size_t at = room == 1 ? 0 : i * (writes.size() - 1) / (room - 1);
            points.insert(writes[at]);
        }
    }
    return {points.begin(), points.end()};
}

// `parallel` must be at least 1, or nothing starts and the loop never ends. `running` points into
// `runs`, so the callbacks must not resize that vector.
void runPool(std::vector<PoolRun>& runs, int parallel) {
    std::vector<std::pair<PoolRun*, std::unique_ptr<QProcess>>> running;
    std::size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < parallel) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::MergedChannels);
            runs[next].start(*process);
            process->waitForStarted(30000);
            running.emplace_back(&runs[next], std::move(process));
            ++next;
        }
        for (auto it = running.begin(); it != running.end();) {
            QProcess& process = *it->second;
            // This short wait paces the loop and lets QProcess notice output and exit without an
            // event loop.
            process.waitForFinished(5);
            if (process.state() == QProcess::Running && it->first->poll(process)) {
                process.kill();
                process.waitForFinished(30000);
            }
            // A process that failed to start is in this state too, so `ended` is called for it as
            // well. The QProcess lives until the erase after that call.
            if (process.state() == QProcess::NotRunning) {
                it->first->ended(process);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
}

QProcessEnvironment killEnvironment(const QString& root, const QString& under, long long point,
                                    const QString& log) {
    const QDir dir(root);
    for (const char* folder : {"home", "data", "config", "tmp", "run"}) {
        dir.mkpath(QLatin1String(folder));
    }
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(dir.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", dir.filePath("home"));
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    environment.insert("TMPDIR", dir.filePath("tmp"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LUPORA_KILL_UNDER", under);
    // Values inherited from the calling process are dropped first, so a run with point 0 or no log
    // does not pick up someone else's.
    environment.remove("LUPORA_KILL_AT");
    environment.remove("LUPORA_KILL_LOG");
    if (point > 0) {
        environment.insert("LUPORA_KILL_AT", QString::number(point));
    }
    if (!log.isEmpty()) {
        environment.insert("LUPORA_KILL_LOG", log);
    }
    return environment;
}

QStringList temporariesBelow(const QString& root) {
    QStringList found;
    const QDir dir(root);
    // Without Hidden, the names that begin with a dot would be passed over.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if ((name.startsWith('.') && name.endsWith(QLatin1String(".tmp"))) ||
            name.startsWith(QLatin1String(".lupora-")) || name.contains(QLatin1String(".old.")) ||
            name.endsWith(QLatin1String(".journal"))) {
            found << dir.relativeFilePath(path);
        }
    }
    return found;
}

std::map<QString, QByteArray> zipEntries(const QString& path) {
    std::map<QString, QByteArray> entries;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) {
        return entries;
    }
    bool whole = true;
    for (zip_int64_t i = 0; whole && i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_file_t* file = nullptr;
        // `file` stays null when either call fails, which the closing step below relies on.
        whole = zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
                (file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0)) != nullptr;
        QByteArray bytes(static_cast<qsizetype>(whole ? st.size : 0), '\0');
        whole =
            whole && zip_fread(file, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
        // `whole` comes last so that an opened entry is closed even after a short read.
        whole = file != nullptr && zip_fclose(file) == 0 && whole;
        if (whole) {
            entries[QString::fromUtf8(st.name)] = bytes;
        }
    }
    zip_close(zip);
    if (!whole) {
        // One bad entry discards those already read, so a caller never gets part of an archive.
        entries.clear();
    }
    return entries;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

}  // namespace lupora::testing
