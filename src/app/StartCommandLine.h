#pragma once

#include <QString>
#include <QStringList>

namespace lupora::app {

// What `lupora` was started to do, read from its arguments before any window system is needed,
// so that --help and --version answer without a display.
struct StartRequest {
    enum class Wanted {
        Windows,  // the window, with the files given
        Help,     // the usage on standard output, exit 0
        Version,  // the version on standard output, exit 0
        Wrong,    // `text` (what was wrong, then the usage) on standard error, exit 2
    };
    Wanted wanted = Wanted::Windows;
    // The photos and archives to open: the first in the window, each other in a window of its
    // own.
    QStringList files;
    // --series: the first file opens, and the others go to "Appliquer à d'autres photos...".
    bool series = false;
    // Qt's own options, as Qt reads them ("-platform", "offscreen", "-reverse"), for the
    // application that shows the windows; the files never reach it, even one named like an
    // option.
    QStringList qtArguments;
    // The usage, the version, or what was wrong followed by the usage.
    QString text;
};

// Reads the arguments as the program got them (the first is the program itself). Qt's own
// options (-platform, -style, -reverse and the others Qt reads) are taken with one dash or two,
// their value after a space or an equals sign, and kept in `qtArguments` for Qt.
StartRequest readStartCommandLine(const QStringList& arguments);

}  // namespace lupora::app
