// lupora-render: the window's work from a command line, for scripts and series of photos.
#include "cli/CommandLine.h"
#include "cli/Render.h"
#include "cli/Series.h"
#include "messages/Messages.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

using namespace lupora;

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Every message on standard error is one line after the program's name, as shell tools write
// them, so that a script's log tells which program spoke. A control character that came from
// an input (an escape sequence in a JSON string) is written as \xHH, never sent to the
// terminal.
void printLine(const QString& text) {
    QString line;
    for (const QChar c : cli::oneLine(text)) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
            line += QStringLiteral("\\x") +
                    QString::number(unit, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        } else {
            line += c;
        }
    }
    print(stderr, QStringLiteral("lupora-render: ") + line + QLatin1Char('\n'));
}

// Qt's own messages (libpng's "Read Error" on a PNG cut short) would be lines without the
// program's name, saying again in English what the run's French message says: they are told
// with --verbose only, but for the critical ones.
bool tellQtMessages = false;

void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (tellQtMessages || type == QtCriticalMsg || type == QtFatalMsg) {
        printLine(QStringLiteral("Qt : ") + text);
    }
}

cli::Report reportFor(cli::Verbosity verbosity) {
    tellQtMessages = verbosity == cli::Verbosity::Verbose;
    cli::Report report;
    if (verbosity != cli::Verbosity::Quiet) {
        report.warn = [](const QString& text) {
            printLine(QString::fromUtf8("avertissement : ") + text);
        };
    }
    if (verbosity == cli::Verbosity::Verbose) {
        report.tell = printLine;
    }
    return report;
}

// A series tells each photo that failed and its summary like any message; on a terminal, a
// line of progress is redrawn in place after each photo, and ended before the next message.
cli::SeriesReport seriesReportFor(cli::Verbosity verbosity) {
    static bool progressShown = false;
    const auto endProgress = [] {
        if (std::exchange(progressShown, false)) {
            print(stderr, QStringLiteral("\n"));
        }
    };
    cli::SeriesReport report;
    report.report = reportFor(verbosity);
    for (auto* told : {&report.report.warn, &report.report.tell}) {
        if (*told) {
            *told = [endProgress, say = *told](const QString& text) {
                endProgress();
                say(text);
            };
        }
    }
    report.failed = [endProgress](const QString& text) {
        endProgress();
        printLine(text);
    };
    if (verbosity != cli::Verbosity::Quiet) {
        report.summary = report.failed;
        if (::isatty(STDERR_FILENO) == 1) {
            report.progress = [](const QString& text) {
                progressShown = true;
                print(stderr, QStringLiteral("\rlupora-render: ") + cli::oneLine(text) +
                                  QStringLiteral("\x1b[K"));
            };
        }
    }
    return report;
}

int run(const QStringList& arguments) {
    try {
        const cli::CommandLine line = cli::parseCommandLine(arguments);
        if (line.wanted != cli::Wanted::Render) {
            print(stdout, line.wanted == cli::Wanted::Help ? cli::helpText() : cli::versionText());
            return 0;
        }
        // What a run killed while writing left beside its outputs goes first.
        platform::keepTemporariesJournal(platform::temporariesJournalFolder());
        if (line.request.series) {
            return cli::renderSeries(line.request, seriesReportFor(line.request.verbosity)) ? 0 : 1;
        }
        cli::render(line.request, reportFor(line.request.verbosity));
        return 0;
    } catch (const cli::CommandLineError& error) {
        printLine(error.text());
        return 2;
    } catch (...) {
        printLine(messages::errorText(std::current_exception()));
    }
    return 1;
}

}  // namespace

// No widgets and no display: the core application object is all the commands need, so the
// program runs on servers and in build jobs.
int main(int argc, char* argv[]) {
    // A reader of standard output that goes away early is a failure told like any other, not a
    // signal that ends the run before the staged files are cleared.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(qtMessage);
    // A comparison sheet names its photos, which takes fonts: an application of the window
    // system's, with no display (offscreen).
    bool sheet = false;
    for (int i = 1; i < argc; ++i) {
        sheet = sheet || std::strncmp(argv[i], "--sheet", 7) == 0;
    }
    if (sheet) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> app =
        sheet ? std::make_unique<QGuiApplication>(argc, argv)
              : std::make_unique<QCoreApplication>(argc, argv);
    return run(QCoreApplication::arguments().mid(1));
}
