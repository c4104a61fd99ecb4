// lupora-render: the window's work from a command line, for scripts and series of photos.
#include "cli/CommandLine.h"
#include "cli/Render.h"
#include "messages/Messages.h"
#include "platform/Files.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using namespace lupora;

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

void printLine(const QString& text) {
    print(stderr, cli::oneLine(text) + QLatin1Char('\n'));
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
        cli::render(line.request, [](const QString& text) {
            printLine(QString::fromUtf8("Avertissement : ") + text);
        });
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
    QCoreApplication app(argc, argv);
    return run(QCoreApplication::arguments().mid(1));
}
