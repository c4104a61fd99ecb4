#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Windows need a widget application; like the other test binaries this one runs on the
// offscreen platform unless the environment asks for another.
namespace {

// Each test starts with no remembered settings (they live in Qt's test folders).
class FreshSettings final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings(QStringLiteral("Lupora"), QStringLiteral("Lupora")).clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Per-user folders are Qt's test ones (~/.qttest), never the user's own Lupora data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Settings of this process's own, so that test processes run side by side never share them.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
