#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Windows need a widget application; like the other test binaries this one runs on the
// offscreen platform unless the environment asks for another.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Per-user folders are Qt's test ones (~/.qttest), never the user's own Lupora data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
