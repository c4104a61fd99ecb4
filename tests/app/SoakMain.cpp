// lupora_soak: random sessions through the real window for as long as asked, each in a process
// of its own; a failing session is shortened and printed. Run by scripts/soak.
//
//   lupora_soak SECONDS [SEED]               sessions with successive seeds from SEED
//   lupora_soak --replay SEED COUNT [I,J,..] one session: the first COUNT actions of SEED, or
//                                            only those numbered; exit status 1 when it fails
//   lupora_soak --memory [CYCLES] [WxH]      the memory cycles, 300 on 6000x4000 by default
#include "MemoryCycles.h"
#include "RandomSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <random>

namespace {

using lupora::testing::SessionAction;

// Each process the soak starts gets this same count, so an index in a shortened list names the
// same action in the search, in the printed description and in the replay command.
constexpr int kActionsPerSession = 250;

// An empty `kept` means the whole session, not an empty one. Otherwise the full list is made first
// and the indices, counted from 0, pick from it, so dropping some actions leaves the others as
// they were.
std::vector<SessionAction> chosen(std::uint32_t seed, int count, const std::vector<int>& kept) {
    const std::vector<SessionAction> all = lupora::testing::randomActions(seed, count);
    if (kept.empty()) {
        return all;
    }
    std::vector<SessionAction> some;
    for (const int i : kept) {
        // `at` throws on an index outside the list; a negative one becomes a huge size_t and
        // throws too.
        some.push_back(all.at(static_cast<std::size_t>(i)));
    }
    return some;
}

int replay(std::uint32_t seed, int count, const std::vector<int>& kept) {
    const std::vector<SessionAction> actions = chosen(seed, count, kept);
    if (const auto failure = lupora::testing::runSession(actions)) {
        // replayApart reads this line back with a regular expression, so the wording here and the
        // pattern there must change together.
        std::cout << "FAILED at action " << failure->action << ": " << failure->what << std::endl;
        return 1;
    }
    return 0;
}

struct Outcome {
    bool failed = false;
    QString what;  // the failure's line, or how the process ended
    // Stays -1 when the process crashed or printed no line the pattern recognises.
    int action = -1;
    QString errors;  // the end of what the process wrote to its error output
};

// Runs a replay in a process of its own, so that a crash is a failure like any other.
Outcome replayApart(std::uint32_t seed, int count, const std::vector<int>& kept) {
    QStringList arguments{QStringLiteral("--replay"), QString::number(seed),
                          QString::number(count)};
    // Without indices the argument is left out, and main then hands replay an empty list, which
    // plays every action.
    if (!kept.empty()) {
        QStringList indices;
        for (const int i : kept) {
            indices << QString::number(i);
        }
        arguments << indices.join(QLatin1Char(','));
    }
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // -1 lifts QProcess's default limit of 30 seconds, which a long session could outlast.
    process.waitForFinished(-1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    Outcome outcome;
    // Qt's own chatter on the offscreen platform is left out; what a crash said is kept.
    outcome.errors = QString::fromUtf8(process.readAllStandardError()).right(2000);
    // Looked at before the exit code, which means nothing after a crash. soak compares with this
    // exact word to decide whether to print the error output.
    if (process.exitStatus() != QProcess::NormalExit) {
        outcome.failed = true;
        outcome.what = QStringLiteral("crashed");
    } else if (process.exitCode() != 0) {
        // The dot stops at the end of a line, so the second capture is the rest of the failure's
        // line only. A non-zero exit without such a line reports all of the output instead.
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("FAILED at action (\\d+): (.*)")).match(out);
        outcome.failed = true;
        outcome.what = line.hasMatch() ? line.captured(2) : out.trimmed();
        outcome.action = line.hasMatch() ? line.captured(1).toInt() : -1;
    }
    return outcome;
}

// The kind of a failure, its numbers left out, so that shortening keeps to the same fault.
QString kindOf(const QString& what) {
    // Works on a copy because `remove` edits in place. "at 12 of 40" and "at 3 of 7" both become
    // "at  of "; the cut to 60 characters comes after the digits are gone.
    QString kind = what;
    return kind.remove(QRegularExpression(QStringLiteral("[0-9]+"))).left(60);
}

// Plays one seed after another and stops at the first failure, which it shortens, prints and
// returns as 1. The time is checked only between sessions, so the last session and any shortening
// may run past it.
int soak(int seconds, std::uint32_t seed) {
    QElapsedTimer clock;
    clock.start();
    long actions = 0;
    int sessions = 0;
    const std::uint32_t first = seed;
    std::cout << "Sessions of " << kActionsPerSession << " actions from seed " << first
              << std::endl;
    // The LL makes the product 64-bit; as an int it would overflow from 2147484 seconds on.
    while (clock.elapsed() < seconds * 1000LL) {
        const Outcome outcome = replayApart(seed, kActionsPerSession, {});
        if (outcome.failed) {
            std::cout << "Seed " << seed << " FAILED at action " << outcome.action << ": "
                      << outcome.what.toStdString() << std::endl;
            if (outcome.what == QLatin1String("crashed")) {
                std::cout << outcome.errors.toStdString() << std::endl;
            }
            std::vector<int> kept;
            // The search starts from the actions up to the failing one: a failure at action 17
            // keeps 0 to 17, eighteen indices. When no action is known, as after a crash, all of 0
            // to 249 are kept.
            const int last = outcome.action >= 0 ? outcome.action : kActionsPerSession - 1;
            for (int i = 0; i <= last; ++i) {
                kept.push_back(i);
            }
            const QString kind = kindOf(outcome.what);
            int tries = 0;
            // Tells shortenFailing whether a shorter list still fails. One that fails in another
            // way counts as passing, or the search could drift to a different fault. Every try
            // costs a whole process.
            kept = lupora::testing::shortenFailing(kept, [&](const std::vector<int>& some) {
                ++tries;
                const Outcome o = replayApart(seed, kActionsPerSession, some);
                return o.failed && kindOf(o.what) == kind;
            });
            // The search returns only indices, so one more run, not counted in `tries`, gets the
            // message of the final list; its numbers may differ from those of the first failure.
            const Outcome shortest = replayApart(seed, kActionsPerSession, kept);
            std::cout << "Shortened in " << tries << " replays to " << kept.size()
                      << " actions, failing with: " << shortest.what.toStdString() << "\n";
            const std::vector<SessionAction> list = chosen(seed, kActionsPerSession, kept);
            std::cout << lupora::testing::describe(list);
            QStringList indices;
            for (const int i : kept) {
                indices << QString::number(i);
            }
            std::cout << "Replay: scripts/soak --replay " << seed << ' ' << kActionsPerSession
                      << ' ' << indices.join(QLatin1Char(',')).toStdString() << std::endl;
            // Both totals grow only after a session passes, so the failing one is not in them.
            std::cout << actions << " actions in " << sessions << " sessions passed before it"
                      << std::endl;
            return 1;
        }
        actions += kActionsPerSession;
        ++sessions;
        ++seed;
    }
    // `seed` already stands one past the last session. main lets only positive durations through,
    // so at least one session has run and `seed - 1` is a seed that passed.
    std::cout << actions << " actions in " << sessions << " sessions passed, seeds " << first
              << " to " << seed - 1 << ", in " << clock.elapsed() / 1000 << " s" << std::endl;
    return 0;
}

int memory(int cycles, QSize photo) {
    std::cout << cycles << " cycles on a " << photo.width() << "x" << photo.height()
              << " photo; resident memory:" << std::endl;
    const auto figures = lupora::testing::runMemoryCycles(cycles, photo, [](int cycle, long rss) {
        // The first five cycles show the early growth; after them one line in 25 is enough.
        if (cycle <= 5 || cycle % 25 == 0) {
            std::cout << "  cycle " << cycle << ": " << rss / 1024 << " MiB" << std::endl;
        }
    });
    std::cout << "after the first cycle " << figures.rssAfterFirstKiB / 1024 << " MiB, after "
              << lupora::testing::kWarmUpCycles << " " << figures.rssAfterWarmUpKiB / 1024
              << " MiB, at the end " << figures.rssAtEndKiB / 1024 << " MiB, largest "
              << figures.rssLargestKiB / 1024 << " MiB; open files " << figures.fdsAfterFirst
              << " then " << figures.fdsAtEnd << std::endl;
    // Memory may end up to a tenth above the figure after warm-up: 200000 KiB allows 220000. The
    // multiplication must come first, since 11 / 10 alone is 1 in integers. Open files get no such
    // margin and must equal the count after the first cycle.
    bool ok = figures.rssAtEndKiB <= figures.rssAfterWarmUpKiB * 11 / 10 &&
              figures.fdsAtEnd == figures.fdsAfterFirst && figures.leftovers.isEmpty() &&
              figures.unexpectedMessages.isEmpty();
    for (const QString& left : figures.leftovers) {
        std::cout << "left behind: " << left.toStdString() << std::endl;
    }
    for (const QString& text : figures.unexpectedMessages) {
        std::cout << "told: " << text.toStdString() << std::endl;
    }
    std::cout << (ok ? "flat" : "NOT FLAT") << std::endl;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, which is when Qt picks its platform. A platform already
    // chosen is kept, so a session can also be watched on a display, and replay processes inherit
    // the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Per-user folders and settings of this process's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Lives until main returns, then is deleted. Each replay process runs main too and so gets a
    // folder of its own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--replay") && args.size() >= 3) {
        std::vector<int> kept;
        // `value(3)` is empty when no indices were given, and skipping empty parts then leaves
        // `kept` empty: the whole session.
        for (const QString& i : args.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            kept.push_back(i.toInt());
        }
        return replay(args[1].toUInt(), args[2].toInt(), kept);
    }
    if (args.value(0) == QLatin1String("--memory")) {
        QSize photo(6000, 4000);
        if (args.size() > 2) {
            // "800x600" gives a width of 800 and a height of 600.
            const QStringList wh = args[2].split(QLatin1Char('x'));
            photo = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        }
        return memory(args.size() > 1 ? args[1].toInt() : 300, photo);
    }
    bool ok = false;
    // Fails for no argument at all, and also for --replay with fewer than two values, which falls
    // through to here; both end in the usage and status 2.
    const int seconds = args.value(0).toInt(&ok);
    if (!ok || seconds <= 0) {
        std::cerr << "usage: lupora_soak SECONDS [SEED] | --replay SEED COUNT [I,J,...] | "
                     "--memory [CYCLES] [WxH]"
                  << std::endl;
        return 2;
    }
    std::uint32_t seed = 0;
    if (args.size() > 1) {
        seed = args[1].toUInt();
    } else {
        // A seed from 0 to 999999; soak prints it first, so an unseeded run can be repeated.
        seed = std::random_device{}() % 1000000;
    }
    return soak(seconds, seed);
}
