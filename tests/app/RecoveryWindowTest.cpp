// The recovery copy through the window: every step reaches it, a clean close removes it, and a
// run of the real program killed with SIGKILL is offered again at the next start.

#include "FormFixture.h"
#include "ViewInput.h"
#include "archive/EditableArchive.h"
#include "archive/Recovery.h"
#include "pictures/FinalPicture.h"
#include "support/Pixels.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace lupora::testing {
namespace {

// The copy folders below a recovery base, without their lock files.
QStringList copiesIn(const QString& base) {
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// What a copy holds right now, once its writer has caught up.
archive::EditableState stateOf(app::TForm1& form) {
    form.recoveryCopy()->flush();
    archive::ImportResult read = archive::readRecoveryCopy(form.recoveryCopy()->folder());
    EXPECT_FALSE(read.failure);
    return std::move(read.state);
}

TEST(RecoveryInTheWindow, EveryStepUndoAndRedoReachTheCopyAndACleanCloseRemovesIt) {
    QTemporaryDir folder;
    const QString base = folder.filePath("recovery");
    ShownForm shown;
    shown.form->keepRecoveryCopy(base);
    shown.openPicture(positionCoded(120, 80), 100);
    shown.form->history().done(QStringLiteral("test"), {}, shown.form->currentWork());
    for (const QPoint p : {QPoint(20, 20), QPoint(25, 20), QPoint(80, 40), QPoint(95, 40)}) {
        pressView(*shown.form, p.x(), p.y());
    }
    shown.form->SpinEdit1->setValue(4);
    archive::EditableState state = stateOf(*shown.form);
    ASSERT_EQ(state.pairs.size(), 1u);
    EXPECT_EQ(state.pairs[0].grandcercle, (document::cercle{15, {80, 40}}));
    EXPECT_EQ(state.settings.penWidth, 4);
    EXPECT_EQ(state.background, shown.doc.bb);

    shown.form->undo();
    shown.form->undo();
    EXPECT_TRUE(stateOf(*shown.form).pairs.empty());
    shown.form->redo();
    EXPECT_EQ(stateOf(*shown.form).pairs.size(), 1u);

    shown.dialogs.queueChoice(1);  // Quitter sans exporter
    EXPECT_TRUE(shown.form->close());
    EXPECT_EQ(copiesIn(base), QStringList()) << "a clean close leaves nothing to offer";
}

TEST(RecoveryInTheWindow, NothingIsOfferedWhenTheLastRunEndedNormally) {
    QTemporaryDir folder;
    const QString base = folder.filePath("recovery");
    {
        ShownForm first;
        first.form->keepRecoveryCopy(base);
        first.openPicture(positionCoded(50, 40), 100);
        first.form->history().done(QStringLiteral("test"), {}, first.form->currentWork());
        first.dialogs.queueChoice(1);
        first.form->close();
    }
    ShownForm second;
    second.form->offerRecovery(base);
    EXPECT_TRUE(second.dialogs.questions.isEmpty());
}

// The real program, with the per-user data folder of a temporary home, imports an archive of
// two pairs and is killed once its recovery copy holds them.
class KilledRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        base = folder.filePath("data/Lupora/recovery");
        work.replaceBackground(positionCoded(160, 120));
        for (int i = 0; i < 2; ++i) {
            document::lupora pair;
            pair.petitcercle = {8 + i, {30 + 50 * i, 30}};
            pair.grandcercle = {20 + 5 * i, {50 + 60 * i, 80}};
            work.cercles.push_back(pair);
        }
        *work.cercles[1].image = positionCoded(10, 10);
        const QString scratch = folder.filePath("scratch");
        QDir().mkpath(scratch);
        const platform::ScratchPlace place{scratch, folder.filePath("work.lup")};
        archive::exportEditable(work, {kPen, kColour}, place);
        expected = pictures::composeFinalPicture(work, render::FixedOutline(kColour, kPen));
    }

    // Starts the program, waits until its copy holds both pairs, and kills it.
    void runAndKill() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(LUPORA_EXECUTABLE), {folder.filePath("work.lup")});
        ASSERT_TRUE(program.waitForStarted(30000));
        bool written = false;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && !written;) {
            for (const QString& copy : copiesIn(base)) {
                const archive::ImportResult read =
                    archive::readRecoveryCopy(QDir(base).filePath(copy));
                written = written || (!read.failure && read.state.pairs.size() == 2);
            }
            QThread::msleep(50);
        }
        program.kill();  // SIGKILL
        program.waitForFinished(30000);
        ASSERT_TRUE(written) << program.readAll().toStdString();
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    }

    static constexpr int kPen = 3;
    static constexpr platform::TColor kColour = 0x00336699;
    QTemporaryDir folder;
    QString base;
    document::Document work;
    QImage expected;
};

TEST_F(KilledRun, OuiAtTheNextStartGivesBackTheSameFinalPicture) {
    runAndKill();
    ShownForm next;
    next.form->keepRecoveryCopy(base);
    next.dialogs.queueChoice(0);
    next.form->offerRecovery(base);
    EXPECT_EQ(next.dialogs.questions, QStringList{"Reprendre le travail interrompu ?"});
    EXPECT_EQ(next.dialogs.offered.value(0),
              (QStringList{"Oui", "Non", QStringLiteral("Plus tard")}));
    EXPECT_TRUE(next.dialogs.errors.isEmpty()) << next.dialogs.errors.join('|').toStdString();
    EXPECT_EQ(next.form->SpinEdit1->Value(), kPen);
    EXPECT_EQ(
        firstDifference(pictures::composeFinalPicture(next.doc, next.form->outline()), expected),
        QString());
    EXPECT_TRUE(next.form->workUnsaved()) << "restored work is not exported work";
    EXPECT_EQ(copiesIn(base),
              QStringList{QFileInfo(next.form->recoveryCopy()->folder()).fileName()})
        << "the killed run's copy went once restored";
}

TEST_F(KilledRun, NonLeavesAnEmptyWorkAndNoCopy) {
    runAndKill();
    ShownForm next;
    next.dialogs.queueChoice(1);
    next.form->offerRecovery(base);
    EXPECT_TRUE(next.doc.bb.isNull());
    EXPECT_TRUE(next.doc.cercles.empty());
    EXPECT_EQ(copiesIn(base), QStringList());
}

TEST_F(KilledRun, ABoxClosedWithoutAnAnswerKeepsTheCopyForLater) {
    runAndKill();
    {
        ShownForm next;
        next.form->offerRecovery(base);  // nothing queued: the box closed
        EXPECT_TRUE(next.doc.cercles.empty());
    }
    ShownForm later;
    later.dialogs.queueChoice(0);
    later.form->offerRecovery(base);
    EXPECT_EQ(later.doc.cercles.size(), 2u);
}

}  // namespace
}  // namespace lupora::testing
