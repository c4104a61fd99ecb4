#include "FuzzSupport.h"

#include "platform/PictureSize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lupora::fuzz {

namespace {

// Qt's warnings about odd pictures ("QImage::setColor: Index out of bound") would fill the log
// and slow every run down; a fatal message still stops the run.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        broken(qPrintable(text));
    }
}

}  // namespace

void startQt() {
    qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "lupora-fuzz";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QCoreApplication>(argc, argv);
}

QString workFolder() {
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/lupora-fuzz-XXXXXX"));
    if (!folder.isValid()) {
        broken("no temporary folder");
    }
    return folder.path();
}

QString writeInput(const QString& name, const std::uint8_t* data, std::size_t size) {
    const QString path = workFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        broken("cannot write the input file");
    }
    return path;
}

void broken(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace lupora::fuzz

// Every target links this file for its helpers, so the one start-up they share lives here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lupora::fuzz::startQt();
    // Pictures are taken as large as the machine's free memory allows; the fuzzer's memory
    // limit (scripts/fuzz) is far below that, so the targets see a machine of 1 GiB.
    lupora::platform::capAvailableMemory(std::int64_t{1} << 30);
    return 0;
}
