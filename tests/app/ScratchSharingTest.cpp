// Two copies of the program at once, each exporting and importing its own work through the
// scratch place: the first copy keeps the usual folder, the second gets one of its own, and
// neither ever reads the other's files.

#include "FormFixture.h"
#include "support/ChildRun.h"
#include "support/Pixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

const char* const kChildVariable = "LUPORA_SCRATCH_CHILD";

// One copy's work: a background and pairs of its own size, so that a mix-up shows.
void makeWork(document::Document& doc, int copy) {
    doc.replaceBackground(positionCoded(300 + copy, 200));
    doc.work.callouts.clear();
    for (int i = 0; i < 5 + copy; ++i) {
        document::Callout pair;
        pair.detail = {5, {20 + i, 20}};
        pair.lens = {15 + copy, {100, 50 + i}};
        pair.picture = positionCoded(4 + copy, 4 + copy);
        doc.work.callouts.push_back(pair);
    }
}

// Run only inside the processes that the test below starts, with "copy|base" in the variable.
TEST(ScratchChild, ExportsAndImportsItsOwnWorkAgainAndAgain) {
    const auto orders = childOrders(kChildVariable);
    if (!orders) {
        GTEST_SKIP() << "started by ScratchSharing only";
    }
    const int copy = orders->role.toInt();
    const QString base = orders->argument;
    document::Document doc;
    ScriptedWindowDialogs dialogs;
    app::MainWindow form(doc, dialogs);
    form.commands().scratchFolderBase = base;
    for (int round = 0; round < 15; ++round) {
        makeWork(doc, copy);
        const QString archive = QStringLiteral("%1/copy%2-%3.lup").arg(base).arg(copy).arg(round);
        dialogs.queueFile(archive);
        form.commands().exportWork();
        ASSERT_EQ(dialogs.messages.last(), QString::fromUtf8("Exporté !")) << round;
        doc.replaceBackground(positionCoded(1, 1));
        dialogs.queueChoice(1);  // Continuer sans exporter
        dialogs.queueFile(archive);
        form.commands().importWork();
        ASSERT_EQ(dialogs.messages.last(), QString::fromUtf8("Importé !")) << round;
        ASSERT_EQ(doc.work.background.width(), 300 + copy) << round;
        ASSERT_EQ(doc.work.callouts.size(), static_cast<std::size_t>(5 + copy)) << round;
        ASSERT_EQ(doc.work.callouts.back().picture.width(), 4 + copy) << round;
    }
}

TEST(ScratchSharing, TwoCopiesExportAndImportAtTheSameTimeEachWithItsOwnWork) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QProcess copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy].setProcessChannelMode(QProcess::MergedChannels);
        startChild(copies[copy], kChildVariable, QString::number(copy), base.path(),
                   QStringLiteral("ScratchChild.*"));
    }
    for (QProcess& copy : copies) {
        ASSERT_TRUE(copy.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
    // What is left is the first copy's place and the archives: the second copy's own folder
    // went with it.
    QStringList left = QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.removeIf([](const QString& name) { return name.startsWith(QLatin1String("copy")); });
    EXPECT_EQ(left, (QStringList{QStringLiteral("export"), QStringLiteral("export.lup")}));
}

}  // namespace
}  // namespace lupora::testing
