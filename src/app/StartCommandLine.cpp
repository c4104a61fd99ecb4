/*
 * Turns the program's arguments into a StartRequest without acting on them: nothing is printed,
 * opened or exited here. One parser knows the program's own options and those of Qt, so that a Qt
 * option's value is not mistaken for a file. After parsing, the outcome is an error, the help, the
 * version, or the files with Qt's options rewritten for the application object.
 */
#include "app/StartCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace lupora::app {
namespace {

// The options QGuiApplication, QApplication and the X11 platform read themselves, with a value
// or without one. They are accepted here in every form the parser knows ("-style Fusion",
// "--style=Fusion") and handed to Qt in the one it reads.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "session",
                                           "display",
                                           "geometry",
                                           "style",
                                           "stylesheet",
                                           "name",
                                           "title",
                                           "visual",
                                           "ncols",
                                           "cmap"};
// These take no value. Listed among the options with one, "-reverse a.jpg" would swallow the file
// name.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

StartRequest readStartCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // As Qt writes its own options: "-platform xcb", "-reverse".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "StartCommandLine",
        "Place des loupes sur des photographies.\n"
        "Les options de Qt (-platform, -style, -reverse...) sont acceptées."));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("StartCommandLine", "Affiche cette aide."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("StartCommandLine", "Affiche la version."));
    const QCommandLineOption series(
        QStringLiteral("series"),
        QCoreApplication::translate("StartCommandLine",
                                    "Ouvre le premier fichier et propose les autres à "
                                    "« Appliquer à d'autres photos... »."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(series);
    // Each must be declared, or parse() would refuse it as unknown; hidden, it stays out of the
    // usage text.
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option{QString::fromLatin1(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QCoreApplication::translate("StartCommandLine", "fichiers"),
        QCoreApplication::translate(
            "StartCommandLine",
            "Photos (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF, AVIF) ou fichiers "
            "modifiables (.lup) : le premier s'ouvre dans la fenêtre, chacun des autres "
            "dans une fenêtre à lui."),
        QCoreApplication::translate("StartCommandLine", "[fichiers...]"));

    StartRequest request;
    // parse() only reports a failure, where process() would show the message and end the program
    // itself. An unknown option or a missing value ends here, even beside --help.
    if (!parser.parse(arguments)) {
        request.wanted = StartRequest::Wanted::Wrong;
        request.text =
            QStringLiteral("lupora : %1\n\n%2").arg(parser.errorText(), parser.helpText());
        return request;
    }
    // Help wins over the version when both are given, and in either case the files are left
    // unread.
    if (parser.isSet(help)) {
        request.wanted = StartRequest::Wanted::Help;
        request.text = parser.helpText();
    } else if (parser.isSet(version)) {
        request.wanted = StartRequest::Wanted::Version;
        request.text = QStringLiteral("lupora " LUPORA_VERSION "\n");
    } else {
        request.files = parser.positionalArguments();
        request.series = parser.isSet(series);
        // Whatever form was typed, Qt gets one dash and a separate value: "--style=Fusion" becomes
        // "-style", "Fusion". An option given twice is passed on twice, in its order; different
        // options follow the table's order, not the command line's.
        for (const char* name : kQtOptionsWithValue) {
            for (const QString& value : parser.values(QString::fromLatin1(name))) {
                request.qtArguments << QLatin1Char('-') + QLatin1String(name) << value;
            }
        }
        for (const char* name : kQtFlags) {
            // A flag repeated on the command line is handed over once.
            if (parser.isSet(QString::fromLatin1(name))) {
                request.qtArguments << QLatin1Char('-') + QLatin1String(name);
            }
        }
    }
    return request;
}

}  // namespace lupora::app
