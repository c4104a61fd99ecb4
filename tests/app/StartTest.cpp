// The program's start: its command line read before any window system (run as the real program
// without a display), and the windows of the files given, each with a work of its own.

#include "FormFixture.h"
#include "ScriptedWindowDialogs.h"
#include "app/History.h"
#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/StartCommandLine.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "document/Document.h"
#include "support/Pixels.h"
#include "support/RowName.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

namespace lupora::testing {
namespace {

using Wanted = app::StartRequest::Wanted;

struct StartCase {
    const char* name;
    QStringList arguments;  // after the program's own name
    Wanted wanted;
    QStringList files;
    QStringList qt;  // what Qt's application gets after the program's name
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartLine : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartLine, IsReadAsQtReadsItsOwnOptions) {
    const StartCase& c = GetParam();
    const app::StartRequest read =
        app::readStartCommandLine(QStringList{QStringLiteral("lupora")} + c.arguments);
    EXPECT_EQ(read.wanted, c.wanted);
    EXPECT_EQ(read.files, c.files);
    EXPECT_EQ(read.qtArguments, c.qt);
    if (c.wanted == Wanted::Wrong) {
        EXPECT_TRUE(read.text.startsWith(QStringLiteral("lupora : "))) << read.text.toStdString();
        EXPECT_TRUE(read.text.contains(QStringLiteral("--help"))) << "the usage follows";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartLine,
    ::testing::Values(
        StartCase{"nothing", {}, Wanted::Windows, {}, {}},
        StartCase{"one_file", {"a.jpg"}, Wanted::Windows, {"a.jpg"}, {}},
        StartCase{"three_files",
                  {"a.jpg", "b.lup", "c d.png"},
                  Wanted::Windows,
                  {"a.jpg", "b.lup", "c d.png"},
                  {}},
        StartCase{"help", {"--help"}, Wanted::Help, {}, {}},
        StartCase{"short_help", {"-h"}, Wanted::Help, {}, {}},
        StartCase{"help_among_files", {"a.jpg", "--help"}, Wanted::Help, {}, {}},
        StartCase{"version", {"--version"}, Wanted::Version, {}, {}},
        StartCase{"short_version", {"-v"}, Wanted::Version, {}, {}},
        StartCase{"unknown_option", {"--no-such-option"}, Wanted::Wrong, {}, {}},
        StartCase{"unknown_single_dash_word", {"-nosuch", "a.jpg"}, Wanted::Wrong, {}, {}},
        StartCase{"qt_platform_and_style",
                  {"-platform", "offscreen", "-style", "Fusion", "a.jpg"},
                  Wanted::Windows,
                  {"a.jpg"},
                  {"-platform", "offscreen", "-style", "Fusion"}},
        StartCase{"qt_reverse_both_ways",
                  {"--reverse", "a.jpg", "-reverse"},
                  Wanted::Windows,
                  {"a.jpg"},
                  {"-reverse"}},
        StartCase{"qt_option_with_equals",
                  {"--platform=offscreen", "b.lup"},
                  Wanted::Windows,
                  {"b.lup"},
                  {"-platform", "offscreen"}},
        StartCase{"qt_option_missing_its_value", {"a.jpg", "-platform"}, Wanted::Wrong, {}, {}},
        StartCase{"file_named_like_an_option",
                  {"--", "-x.jpg", "-reverse"},
                  Wanted::Windows,
                  {"-x.jpg", "-reverse"},
                  {}}),
    RowName());

// The real program, with no display of any kind: it must not ask for one to answer these.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

ProgramRun runWithoutDisplay(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LUPORA_EXECUTABLE), arguments);
    EXPECT_TRUE(program.waitForFinished(30000));
    ProgramRun run;
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

TEST(StartWithoutDisplay, HelpPrintsTheUsageAndExitsZero) {
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun run = runWithoutDisplay({QLatin1String(option)});
        EXPECT_EQ(run.status, 0) << option << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("--version"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("[fichiers...]"))) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("platformtheme"))) << "Qt's are Qt's";
    }
}

TEST(StartWithoutDisplay, VersionPrintsTheVersionAndExitsZero) {
    const ProgramRun run = runWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("lupora " LUPORA_VERSION "\n"));
    // Qt's own options before it change nothing.
    EXPECT_EQ(runWithoutDisplay({QStringLiteral("-platform"), QStringLiteral("xcb"),
                                 QStringLiteral("-reverse"), QStringLiteral("--version")})
                  .out,
              run.out);
}

TEST(StartWithoutDisplay, UnknownOptionPrintsTheUsageOnStandardErrorAndExitsTwo) {
    const ProgramRun run = runWithoutDisplay({QStringLiteral("--no-such-option")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("no-such-option"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--help"))) << run.err.toStdString();
}

// The real program with no display, Qt's own options on its line: "-platform offscreen" reaches
// Qt (without it Qt finds no display and aborts), and each of the two files has its window and
// its recovery copy, an archive's callouts in one and a photo in the other.
TEST(StartWithoutDisplay, QtOptionsReachQtAndEachFileGetsItsWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photo = folder.filePath(QStringLiteral("-photo.png"));
    ASSERT_TRUE(positionCoded(70, 40).save(photo));
    const QString lup = folder.filePath(QStringLiteral("work.lup"));
    writeTwoCalloutArchive(lup, 90, 60);

    // A copy of the program of its own, so that its scratch folder is its own too.
    const QString copy = folder.filePath(QStringLiteral("bin/lupora"));
    QDir().mkpath(folder.filePath(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUPORA_EXECUTABLE), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(copy, {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                         QStringLiteral("--reverse"), QStringLiteral("-style=Fusion"), lup,
                         QStringLiteral("--"), photo});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QString base = folder.filePath(QStringLiteral("data/Lupora/recovery"));
    std::set<std::pair<int, std::size_t>> held;  // photo width, callouts
    const std::set<std::pair<int, std::size_t>> expected{{90, 2}, {70, 0}};
    for (QDeadlineTimer deadline(60000);
         !deadline.hasExpired() && held != expected && program.state() == QProcess::Running;) {
        held.clear();
        for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const archive::ImportResult read = archive::readRecoveryCopy(QDir(base).filePath(name));
            if (!read.failure && read.work.hasPicture()) {
                held.insert({read.work.background.width(), read.work.callouts.size()});
            }
        }
        QThread::msleep(50);
    }
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(30000);
    EXPECT_TRUE(running) << program.readAll().toStdString();
    EXPECT_EQ(held, expected);
}

// Several files: each in a window of its own, with its own work, history and recovery copy.
TEST(StartWindows, EachFileOpensInAWindowOfItsOwn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString recovery = folder.filePath(QStringLiteral("recovery"));
    QStringList files;
    for (const int width : {40, 50, 60}) {
        files << folder.filePath(QStringLiteral("photo%1.png").arg(width));
        ASSERT_TRUE(positionCoded(width, 30).save(files.back()));
    }
    std::vector<ScriptedWindowDialogs*> dialogs;
    {
        app::ProgramWindows windows(
            [&dialogs] {
                auto made = std::make_unique<ScriptedWindowDialogs>();
                dialogs.push_back(made.get());
                return made;
            },
            recovery);
        windows.start(files);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto shown = windows.windows();
            return shown.size() == 3 && shown.back()->document().work.hasPicture();
        }));
        const std::list<app::MainWindow*> made = windows.windows();
        const std::vector<app::MainWindow*> shown(made.begin(), made.end());
        QStringList copies;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i]->isVisible());
            EXPECT_EQ(shown[i]->document().work.background.width(), 40 + 10 * int(i));
            EXPECT_EQ(shown[i]->history().stack().count(), 1) << "its own history";
            ASSERT_NE(shown[i]->recoveryCopy(), nullptr);
            copies << shown[i]->recoveryCopy()->folder();
        }
        copies.removeDuplicates();
        EXPECT_EQ(copies.size(), 3) << "a recovery copy each";
        // Undo in one window leaves the others as they are.
        shown[1]->undo();
        EXPECT_FALSE(shown[1]->document().work.hasPicture());
        EXPECT_TRUE(shown[0]->document().work.hasPicture());
        EXPECT_TRUE(shown[2]->document().work.hasPicture());

        // Work in the second window: closing it asks there, and only there.
        document::Callout callout;
        callout.detail = {5, {10, 10}};
        callout.lens = {10, {30, 15}};
        shown[2]->history().change(QStringLiteral("ajout"),
                                   [&] { shown[2]->document().work.callouts.push_back(callout); });
        dialogs[2]->queueChoice(2);  // Annuler: it stays
        EXPECT_FALSE(shown[2]->close());
        EXPECT_EQ(dialogs[2]->questions.size(), 1);
        EXPECT_TRUE(shown[0]->close());
        EXPECT_TRUE(dialogs[0]->questions.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows.windows().size() == 2; }));
        EXPECT_EQ(windows.windows().front(), shown[1]);
        EXPECT_EQ(windows.windows().back(), shown[2]);
    }
}

// Work taken back from a run that ended badly keeps the first window; the file given goes to a
// window of its own rather than over it.
TEST(StartWindows, WorkTakenBackKeepsItsWindowAndTheFileGetsAnother) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.filePath(QStringLiteral("recovery"));
    {
        // A copy whose run is gone: this run's copy, written out, under a name no lock holds.
        archive::RecoveryCopy left(folder.filePath(QStringLiteral("elsewhere")), {});
        document::Work work;
        work.background = positionCoded(80, 20);
        left.record(work);
        left.flush();
        QDir().mkpath(base);
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-r"), left.folder(),
                                     QDir(base).filePath(QStringLiteral("copy-abcd1234"))}),
                  0);
    }
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(positionCoded(40, 30).save(photo));
    std::vector<ScriptedWindowDialogs*> dialogs;
    app::ProgramWindows windows(
        [&dialogs] {
            auto made = std::make_unique<ScriptedWindowDialogs>();
            made->queueChoice(0);  // Oui: the work is taken back
            dialogs.push_back(made.get());
            return made;
        },
        base);
    windows.start({photo});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto shown = windows.windows();
        return shown.size() == 2 && shown.back()->document().work.hasPicture();
    }));
    EXPECT_EQ(dialogs[0]->questions, QStringList{"Reprendre le travail interrompu ?"});
    EXPECT_EQ(windows.windows().front()->document().work.background.width(), 80);
    EXPECT_EQ(windows.windows().back()->document().work.background.width(), 40);
    EXPECT_TRUE(dialogs[1]->questions.isEmpty());
}

}  // namespace
}  // namespace lupora::testing

namespace lupora::testing {
namespace {

// `lupora WORK PHOTO... --series`: the work opens in the one window, and its other files are
// proposed to "Appliquer à d'autres photos...".
TEST(StartWindows, SeriesProposesTheOtherFilesToApplyTheWorkTo) {
    QTemporaryDir folder;
    const QStringList files{folder.filePath("travail.lup"), folder.filePath("a.png"),
                            folder.filePath("b.png")};
    writeTwoCalloutArchive(files[0], 80, 60);
    const app::StartRequest read =
        app::readStartCommandLine({"lupora", files[0], "--series", files[1], files[2]});
    EXPECT_TRUE(read.series);
    EXPECT_EQ(read.files, files);
    // The import's scratch folder goes beside the program, as the window's does: the test takes
    // away what it made there, which other tests' dialogs would find.
    const QDir beside(QCoreApplication::applicationDirPath());
    QStringList made;
    for (const char* name : {"export", "export.lup"}) {
        if (!beside.exists(QString::fromLatin1(name))) {
            made << beside.filePath(QString::fromLatin1(name));
        }
    }
    const auto takeAway = qScopeGuard([&] {
        for (const QString& path : made) {
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
    });
    QStringList proposed;
    int showings = 0;
    {
        app::ProgramWindows windows(
            [&] {
                auto made = std::make_unique<ScriptedWindowDialogs>();
                made->queueSeriesAnswer([&](app::SeriesDialog& dialog) {
                    ++showings;
                    proposed = dialog.chosen().photos;
                    dialog.reject();
                });
                return made;
            },
            {});
        windows.start(read.files, {}, read.series);
        ASSERT_TRUE(QTest::qWaitFor([&] { return showings == 1; }));
        EXPECT_EQ(windows.windows().size(), 1u);
        EXPECT_EQ(windows.windows().front()->document().work.callouts.size(), 2u);
    }
    EXPECT_EQ(proposed, files.mid(1));
}

}  // namespace
}  // namespace lupora::testing
