#pragma once

// What the crash tests share: the programs run with the kill points of a test build
// (src/platform/KillPoints.h), a few at a time, in folders of their own.

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace lupora::testing {

// One call that a run made below its folder, as LUPORA_KILL_LOG lists them.
struct LoggedCall {
    long long number = 0;
    QString call;  // write, sync, rename, link, remove, mkdir, truncate
    QString path;
};

std::vector<LoggedCall> readKillLog(const QString& path);

// The points to kill at among `calls`: every call that is no write (the renames, syncs and
// removals where a write changes state), and writes spread evenly over the rest up to `total`
// points in all.
std::vector<long long> killPointsAmong(const std::vector<LoggedCall>& calls, std::size_t total);

// One run of a program in a pool: started by `start`, watched by `poll` while it runs (which
// returns true to have it killed: a run that has done all it was to do), then given to `ended`.
struct PoolRun {
    std::function<void(QProcess&)> start;
    std::function<bool(QProcess&)> poll = [](QProcess&) { return false; };
    std::function<void(QProcess&)> ended;
};

// Runs them all, `parallel` at a time.
void runPool(std::vector<PoolRun>& runs, int parallel);

// The environment of a run below `root` killed at `point` (0: never) of the calls below
// `under`, with its own home, data and temporary folders below `root`; `log` lists the calls.
QProcessEnvironment killEnvironment(const QString& root, const QString& under, long long point,
                                    const QString& log = {});

// Every file and folder below `root` whose name is one of our temporary files' (".NAME.X.tmp",
// ".lupora-...", a folder set aside to be deleted "NAME.old.X"), or a journal of temporaries, as
// paths below `root`.
QStringList temporariesBelow(const QString& root);

// The entries of a zip archive by name, with their bytes; empty when it does not open whole.
std::map<QString, QByteArray> zipEntries(const QString& path);

QByteArray fileBytes(const QString& path);

}  // namespace lupora::testing
